#include "DebugFileLogger.h"

#include "DevicePath.h"

#include <QFile>

#include <sys/time.h>
#include <time.h>

#include <cstdio>

namespace
{
QString hostPath(const QByteArray& instrumentPath)
{
    return DevicePath::Map(QString::fromLocal8Bit(instrumentPath));
}
}

DebugFileLogger::DebugFileLogger()
    : m_path("/root/debuggerOutput.txt")
{
    QFile file(hostPath(m_path));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.close();
}

DebugFileLogger::DebugFileLogger(const QByteArray& path)
    : m_path(path)
{
}

int DebugFileLogger::log(const QString& text)
{
    QFile file(hostPath(m_path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return 0;
    QByteArray entry;
    struct timeval now = {};
    gettimeofday(&now, nullptr);
    const qint64 milliseconds = qint64(now.tv_sec) * 1000 + now.tv_usec / 1000;
    entry.append("\n[").append(TimeStamp(milliseconds)).append("]: ").append(text.toUtf8());
    file.write(entry);
    file.close();
    return 0;
}

QByteArray DebugFileLogger::TimeStamp(qint64 millisecondsSinceEpoch)
{
    const time_t seconds = time_t(millisecondsSinceEpoch / 1000);
    struct tm local = {};
    localtime_r(&seconds, &local);
    char date[64] = {};
    strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    char stamp[96] = {};
    snprintf(stamp, sizeof stamp, "%s:%03d", date, int(millisecondsSinceEpoch % 1000));
    return QByteArray(stamp);
}
