#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

// The system calls on files that the program's own file code makes (AtomicFile,
// PartitionFiles, the REST server's uploads), each carried through an interrupting signal
// and through short reads and writes.
namespace PosixFile
{
// open(2), closed on exec; the descriptor, or -1 with errno set.
inline int Open(const QByteArray& path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(path.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Whether every byte was written.
inline bool WriteAll(int fd, const char* data, qint64 left)
{
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

inline bool WriteAll(int fd, const QByteArray& bytes)
{
    return WriteAll(fd, bytes.constData(), bytes.size());
}

// Reads into the buffer from the file's offset until it is full or the file ends; the
// bytes read, or -1.
inline qint64 ReadAt(int fd, char* buffer, qint64 length, qint64 offset)
{
    qint64 total = 0;
    while (total < length) {
        const ssize_t got = ::pread(fd, buffer + total, size_t(length - total), off_t(offset + total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += got;
    }
    return total;
}
}
