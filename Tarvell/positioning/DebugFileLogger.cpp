/*
 * Appends time-stamped text entries to a debug file, mapping the instrument path to the host path
 * through DevicePath before each write. Each entry starts with a newline followed by a local-time
 * stamp with milliseconds.
 */
#include "DebugFileLogger.h"

#include "DevicePath.h"
#include "PartitionFiles.h"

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
    // The default logger appends an empty entry once at construction, with an empty partition
    // root.
    PartitionFiles::Append(QString(), hostPath(m_path), QByteArray());
}

DebugFileLogger::DebugFileLogger(const QByteArray& path)
    : m_path(path)
{
}

int DebugFileLogger::log(const QString& text)
{
    QByteArray entry;
    struct timeval now = {};
    gettimeofday(&now, nullptr);
    const qint64 milliseconds = qint64(now.tv_sec) * 1000 + now.tv_usec / 1000;
    entry.append("\n[").append(TimeStamp(milliseconds)).append("]: ").append(text.toUtf8());
    PartitionFiles::Append(m_partitionRoot, hostPath(m_path), entry);
    // Returns 0 whatever the append did.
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
    // The milliseconds come from the remainder and are zero-padded: 1005 ms gives second 1 and the
    // suffix :005.
    snprintf(stamp, sizeof stamp, "%s:%03d", date, int(millisecondsSinceEpoch % 1000));
    return QByteArray(stamp);
}
