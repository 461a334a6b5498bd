#include "SimulatedGpioControl.h"

#include "DevicePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

namespace
{
QString PinFile(int pin, const char* attribute)
{
    return QStringLiteral("/sys/class/gpio/gpio%1/%2").arg(pin).arg(QLatin1String(attribute));
}
}

bool SimulatedGpioControl::Export(int pin)
{
    return pin >= 0 && WriteFile(QStringLiteral("/sys/class/gpio/export"), QByteArray::number(pin));
}

bool SimulatedGpioControl::SetDirection(int pin, const QByteArray& direction)
{
    // The direction word and the level are not checked here, so SetValue(4, 2) records "2" and
    // writes it.
    return pin >= 0 && WriteFile(PinFile(pin, "direction"), direction);
}

bool SimulatedGpioControl::SetValue(int pin, int value)
{
    return pin >= 0 && WriteFile(PinFile(pin, "value"), QByteArray::number(value));
}

QList<SimulatedGpioControl::Write> SimulatedGpioControl::Writes() const
{
    QMutexLocker lock(&m_mutex);
    return m_writes;
}

bool SimulatedGpioControl::WriteFile(const QString& instrumentPath, const QByteArray& text)
{
    {
        QMutexLocker lock(&m_mutex);
        // The write is recorded before any file work and outside of it, so writes that fail, and
        // writes made without a root, still appear in Writes.
        m_writes.append(Write(instrumentPath, text));
    }
    // With an empty root, no file is touched and the write counts as a success.
    if (DevicePath::Root().isEmpty())
        return true;
    const QString path = DevicePath::Map(instrumentPath);
    // Makes any missing parent folders, for example the gpio17 folder under the mapped
    // "/sys/class/gpio", before the file is opened.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // Truncate replaces the previous contents, as a shell redirect with > does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray line = text + '\n';
    // Success needs the whole line, line end included, to be written.
    return file.write(line) == line.size();
}
