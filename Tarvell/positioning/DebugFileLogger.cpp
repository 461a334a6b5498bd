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

// Local date and time with milliseconds: "2026-12-09 12:34:56:078".
QByteArray timeStamp()
{
    struct timeval now = {};
    gettimeofday(&now, nullptr);
    struct tm local = {};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    char date[64] = {};
    strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    char stamp[96] = {};
    snprintf(stamp, sizeof stamp, "%s:%03d", date, int(now.tv_usec / 1000));
    return QByteArray(stamp);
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
    entry.append("\n[").append(timeStamp()).append("]: ").append(text.toUtf8());
    file.write(entry);
    file.close();
    return 0;
}
