/*
 * Maps instrument paths under the directory named by TARVELL_ROOT and tells whether the code runs
 * on the instrument itself.
 */
#include "DevicePath.h"

#include <QFileInfo>

namespace DevicePath
{
QString Root()
{
    QString root = qEnvironmentVariable("TARVELL_ROOT");
    // Trailing slashes are dropped: "/tmp/r/" becomes "/tmp/r", and "///" becomes "/", which then
    // counts as no root.
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root == QLatin1String("/") ? QString() : root;
}

QString Map(const QString& absolutePath)
{
    const QString root = Root();
    if (root.isEmpty() || !absolutePath.startsWith(QLatin1Char('/')))
        return absolutePath;
    // The added slash keeps a root of "/tmp/r" from claiming "/tmp/rx", which becomes
    // "/tmp/r/tmp/rx" instead.
    if (absolutePath == root || absolutePath.startsWith(root + QLatin1Char('/')))
        return absolutePath;
    return root + absolutePath;
}

QByteArray Map(const char* absolutePath)
{
    if (!absolutePath)
        return QByteArray();
    return Map(QString::fromLocal8Bit(absolutePath)).toLocal8Bit();
}

bool IsInstrument()
{
    return Root().isEmpty() && QFileInfo::exists(QStringLiteral("/proc/device-tree/hardware,revision"));
}
}
