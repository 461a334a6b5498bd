#pragma once

// The program's files on the instrument's storage as the operating system sees them, from
// inside a test program: the system calls that write, flush, rename and remove files under
// a folder are recorded in their order, and the card can be given a number of free bytes:
// writes take from them, a file removed or replaced gives its bytes back, and a write for
// which none are left fails, as on a card that is full. Neither strace nor a small
// partition is needed (CI may forbid both).
//
// The calls are interposed: StorageCalls.cpp defines write, writev, pwrite, fsync,
// fdatasync, rename, unlink and rmdir (and read and pread, which it only counts) in the
// test program itself, so that every library of
// the program (Qt's files, the PDF library's streams, SQLite, our own) reaches them first;
// each hands the call on to the C library's own. Link StorageCalls.cpp into the test
// program that uses this header, and into no other.

#include <QString>
#include <QVector>
#include <QtGlobal>

namespace StorageCalls
{
struct Call
{
    enum class Kind
    {
        // Bytes went into a file; writes that follow each other into one file are one call.
        Write,
        // fsync or fdatasync of a file or of a folder.
        Sync,
        Rename,
        // A file (unlink) or a folder (rmdir) removed.
        Remove
    };

    Kind kind;
    // The file or folder; for a rename its old name.
    QString path;
    // The new name of a rename.
    QString target;
    // The bytes of a write; the bytes a removal or a rename over a file gave back.
    qint64 bytes = 0;
    // Whether the call did what was asked (a write that was cut short did not).
    bool succeeded = true;
};

// Records the calls on files under the folder (canonical or not) from now on, after
// forgetting those recorded before.
void Record(const QString& folder);
// What was recorded, in order; recording goes on.
QVector<Call> Recorded();
// How many bytes were read (read, pread) from files under the folder since Record.
qint64 BytesRead();
void StopRecording();

// From now on the card that holds the folder has `bytes` free: writes into files under it
// take from them, a file under it removed (or replaced by a rename) gives its size back,
// and the write for which too few are left is cut short, every later one failing with
// ENOSPC until bytes are given back. A negative number lifts the limit.
void LimitWrites(const QString& folder, qint64 bytes);
// The bytes still free; negative without a limit.
qint64 WritesLeft();
// How many writes the limit cut short or refused since it was set.
int RefusedWrites();
// From now on every write into a file whose path ends with the text fails with ENOSPC, as
// when the card fills up at that file alone; an empty text ends it.
void FailWritesInto(const QString& pathEnd);
// From now on every removal (unlink, rmdir) and every rename of an entry whose path ends
// with the text fails with EIO, as on a card that fails at that entry alone; an empty text
// ends it.
void FailRemovalsOf(const QString& pathEnd);

// Fails the writes into a file (FailWritesInto) while it lives.
class FailingWrites
{
public:
    explicit FailingWrites(const QString& pathEnd) { FailWritesInto(pathEnd); }
    ~FailingWrites() { FailWritesInto(QString()); }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;
};

// Fails the removals of an entry (FailRemovalsOf) while it lives.
class FailingRemovals
{
public:
    explicit FailingRemovals(const QString& pathEnd) { FailRemovalsOf(pathEnd); }
    ~FailingRemovals() { FailRemovalsOf(QString()); }
    FailingRemovals(const FailingRemovals&) = delete;
    FailingRemovals& operator=(const FailingRemovals&) = delete;
};
}
