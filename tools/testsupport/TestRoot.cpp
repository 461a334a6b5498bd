/*
 * Makes a temporary directory, points TARVELL_ROOT at it while the object lives, and maps
 * instrument paths into it by putting the directory's path in front. The file helpers create
 * folders as needed and report a short write as a failure.
 */
#include "TestRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestRoot::TestRoot()
    : m_dir(QDir::tempPath() + QStringLiteral("/tarvell-root-XXXXXX")),
      m_previous(qgetenv("TARVELL_ROOT")),
      m_hadPrevious(qEnvironmentVariableIsSet("TARVELL_ROOT"))
{
    // Set in the constructor, after the old value was saved by the initialisers, so only code that
    // runs while the object lives sees the temporary root.
    qputenv("TARVELL_ROOT", m_dir.path().toLocal8Bit());
}

TestRoot::~TestRoot()
{
    // m_hadPrevious tells an unset variable from one set to an empty value, so each comes back as
    // it was.
    if (m_hadPrevious)
        qputenv("TARVELL_ROOT", m_previous);
    else
        qunsetenv("TARVELL_ROOT");
}

QString TestRoot::HostPath(const QString& instrumentPath) const
{
    // Plain concatenation: the instrument path needs its leading slash, as "/etc/x" under
    // "/tmp/tarvell-root-ab12cd" gives "/tmp/tarvell-root-ab12cd/etc/x".
    return m_dir.path() + instrumentPath;
}

bool TestRoot::WriteFile(const QString& instrumentPath, const QByteArray& contents) const
{
    const QString path = HostPath(instrumentPath);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(contents) == contents.size();
}

QByteArray TestRoot::ReadFile(const QString& instrumentPath) const
{
    QFile file(HostPath(instrumentPath));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
