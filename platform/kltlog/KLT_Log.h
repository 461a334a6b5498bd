#pragma once

#include "KLT_Error.h"

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A text log kept in a small ring of files that rotate by size.

   File naming: the current file is the base path followed by ".0"; when it has reached
   the size parameter it is closed and the files are shifted by one (".0" becomes ".1",
   ".1" becomes ".2", ...), the oldest beyond the file-count parameter is removed, and a
   new, empty ".0" is opened. So at most file-count files exist: base.0 (newest) to
   base.<count - 1> (oldest). An existing ".0" is appended to when the log is opened.

   The base path is used as given: the caller resolves it (its folder must exist). Every
   call reports its state changes through the callback, on the calling thread, before it
   returns. */

typedef enum KLT_LogStateChange_t
{
    KLT_LOG_FILE_OPENED = 0,  /* the current file was opened; the handle's stream is set */
    KLT_LOG_FILE_CLOSING = 1, /* the current file is about to close; the stream is still set */
    KLT_LOG_FILE_CLOSED = 2   /* the file was closed; the stream is null */
} KLT_LogStateChange_t;

typedef struct KLT_Log KLT_Log;

typedef void (*KLT_LogStateChangeCallback_t)(KLT_Log* log, KLT_LogStateChange_t change);

/* Zero-filled by the caller, then filled in. */
typedef struct KLT_LogSettings
{
    char basePath[256];    /* NUL-terminated absolute path of the files without their number */
    uint32_t maxFileSize;  /* bytes a file may reach before it is rotated (at least 1) */
    uint16_t maxFileCount; /* files kept, the current one included (at least 1) */
    uint8_t reserved[2];   /* zero */
} KLT_LogSettings;

typedef struct KLT_LogCallbacks
{
    KLT_LogStateChangeCallback_t stateChanged; /* may be null */
} KLT_LogCallbacks;

/* The handle belongs to the caller; zero-fill it before the first KLT_OpenLog. */
struct KLT_Log
{
    FILE* stream; /* the current file, null while none is open */
    KLT_LogSettings settings;
    KLT_LogCallbacks callbacks;
};

#ifdef __cplusplus
static_assert(sizeof(KLT_LogSettings) == 264, "the settings record is 264 bytes");
#else
_Static_assert(sizeof(KLT_LogSettings) == 264, "the settings record is 264 bytes");
#endif

/* Opens (appending) the current file base.0 and reports KLT_LOG_FILE_OPENED.
   KLT_ERROR_NULL_ARGUMENT for a null argument; KLT_ERROR_INVALID_ARGUMENT for an empty or
   unterminated base path, or a size or count of 0; KLT_ERROR_ALREADY_OPEN when the handle
   still has a stream; KLT_ERROR_IO when the file cannot be opened (the handle stays closed). */
int KLT_OpenLog(const KLT_LogSettings* settings, const KLT_LogCallbacks* callbacks, KLT_Log* log);

/* Rotates when the current file has reached the size parameter: reports closing, closes,
   reports closed, shifts the files and opens a new base.0, reporting opened. A file below
   the limit is left alone. KLT_ERROR_NOT_OPEN for a closed handle; KLT_ERROR_IO when the
   rotation fails (the handle is then closed). */
int KLT_LogUpdate(KLT_Log* log);

/* Reports closing, closes the current file and reports closed. KLT_ERROR_NOT_OPEN when no
   file is open. The handle may then be opened again. */
int KLT_CloseLog(KLT_Log* log);

#ifdef __cplusplus
}
#endif
