#pragma once

// How much an operation raises the peak of resident memory: the kernel's high-water mark,
// reset just before the operation, over the resident memory then. Freed heap is given
// back to the system first, so that an operation cannot hide its growth in memory that
// earlier work freed.

#include <QByteArray>
#include <QFile>

#include <malloc.h>

namespace PeakMemory
{
// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline long StatusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Starts a measurement: gives freed heap back and resets the high-water mark to what is
// resident now. That amount in kB, or -1 when the kernel offers no reset.
inline long Reset()
{
    malloc_trim(0);
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return -1;
    reset.close();
    return StatusKb("VmRSS");
}

// The growth in MB since Reset gave `startKb`; -1 when either was not measured.
inline double GrowthMb(long startKb)
{
    const long peak = StatusKb("VmHWM");
    return startKb < 0 || peak < 0 ? -1.0 : double(peak - startKb) / 1024.0;
}
}
