/*
 * Keeps a text log in a ring of size-rotated files, base.0 (newest) to base.<count-1>, inside a
 * caller-owned handle. KLT_OpenLog checks the settings and copies them and the callbacks into the
 * handle before opening base.0. KLT_LogUpdate flushes, reads the size through fstat and, at or
 * over the limit, closes, shifts and reopens. Within this file, OpenCurrentFile and
 * CloseCurrentFile are the only code that sets or clears the stream, and they report through the
 * callback so that an observer finds the stream set on opened and closing and null on closed.
 */
#include "KLT_Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// With base "tvllog" and number 2 this gives "tvllog.2".
std::string NumberedPath(const KLT_Log* log, unsigned number)
{
    return std::string(log->settings.basePath) + '.' + std::to_string(number);
}

void Report(KLT_Log* log, KLT_LogStateChange_t change)
{
    // A null callback is skipped.
    if (log->callbacks.stateChanged)
        log->callbacks.stateChanged(log, change);
}

// Opens base.0 for appending and announces it.
int OpenCurrentFile(KLT_Log* log)
{
    // "a" creates the file or appends to it, and "e" is the glibc flag for close-on-exec. On
    // failure the handle's stream is left as it was and no event is reported.
    FILE* stream = std::fopen(NumberedPath(log, 0).c_str(), "ae");
    if (!stream)
        return KLT_ERROR_IO;
    log->stream = stream;
    Report(log, KLT_LOG_FILE_OPENED);
    return KLT_OK;
}

// Announces the close, closes, and announces that the stream is gone.
int CloseCurrentFile(KLT_Log* log)
{
    // Reported while the stream is still set, so an observer can still find it, for example to
    // take it out of a splitter.
    Report(log, KLT_LOG_FILE_CLOSING);
    const int result = std::fclose(log->stream);
    // Cleared whether or not fclose succeeded, since after fclose the stream may not be used in
    // either case.
    log->stream = nullptr;
    Report(log, KLT_LOG_FILE_CLOSED);
    return result == 0 ? KLT_OK : KLT_ERROR_IO;
}

// Shifts base.N to base.N+1, dropping the oldest so that at most the configured count
// of files remains once the new base.0 is opened.
bool ShiftFiles(const KLT_Log* log)
{
    bool ok = true;
    const unsigned count = log->settings.maxFileCount;
    // Removes the oldest file; ENOENT is accepted because the ring may not be full yet. With a
    // count of 1 this deletes the base.0 that was just closed and the loop does not run, so each
    // rotation starts an empty file.
    if (std::remove(NumberedPath(log, count - 1).c_str()) != 0 && errno != ENOENT)
        ok = false;
    // Works from the highest number down so that no file is overwritten before it has moved: with
    // a count of 4 it renames .2 to .3, then .1 to .2, then .0 to .1.
    for (unsigned number = count - 1; number > 0; --number) {
        const std::string from = NumberedPath(log, number - 1);
        if (std::rename(from.c_str(), NumberedPath(log, number).c_str()) != 0 && errno != ENOENT)
            ok = false;
    }
    return ok;
}
}

extern "C" {

int KLT_OpenLog(const KLT_LogSettings* settings, const KLT_LogCallbacks* callbacks, KLT_Log* log)
{
    if (!settings || !callbacks || !log)
        return KLT_ERROR_NULL_ARGUMENT;
    // Checked before anything is copied, so an open handle keeps its settings.
    if (log->stream)
        return KLT_ERROR_ALREADY_OPEN;
    // Searching only the array's 256 bytes finds the terminator without reading past it; a
    // terminator at the first byte means the path is empty.
    const void* end = std::memchr(settings->basePath, '\0', sizeof settings->basePath);
    if (!end || end == settings->basePath || settings->maxFileSize == 0 || settings->maxFileCount == 0)
        return KLT_ERROR_INVALID_ARGUMENT;
    log->settings = *settings;
    log->callbacks = *callbacks;
    return OpenCurrentFile(log);
}

int KLT_LogUpdate(KLT_Log* log)
{
    if (!log)
        return KLT_ERROR_NULL_ARGUMENT;
    if (!log->stream)
        return KLT_ERROR_NOT_OPEN;
    // Flushing first makes the size from fstat include text still held in the stream's buffer.
    if (std::fflush(log->stream) != 0)
        return KLT_ERROR_IO;
    struct stat status;
    if (fstat(fileno(log->stream), &status) != 0)
        return KLT_ERROR_IO;
    // Rotation happens at the limit and above: with a limit of 10, exactly 10 bytes rotates.
    if (status.st_size < static_cast<off_t>(log->settings.maxFileSize))
        return KLT_OK;

    // All three steps run even when an earlier one fails, and any failure gives KLT_ERROR_IO. If
    // the open fails the stream stays null, so later calls return KLT_ERROR_NOT_OPEN.
    const int closed = CloseCurrentFile(log);
    const bool shifted = ShiftFiles(log);
    const int opened = OpenCurrentFile(log);
    return closed == KLT_OK && shifted && opened == KLT_OK ? KLT_OK : KLT_ERROR_IO;
}

int KLT_CloseLog(KLT_Log* log)
{
    if (!log)
        return KLT_ERROR_NULL_ARGUMENT;
    if (!log->stream)
        return KLT_ERROR_NOT_OPEN;
    return CloseCurrentFile(log);
}
}
