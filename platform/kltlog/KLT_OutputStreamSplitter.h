#pragma once

#include "KLT_Error.h"

#include <stdarg.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KLT_OUTPUT_STREAM_SPLITTER_MAX_STREAMS 8

/* Writes the same formatted text to every stream it holds (a log file and, say, the
   console). The record belongs to the caller; the streams are not owned. */
typedef struct KLT_OutputStreamSplitter
{
    FILE* streams[KLT_OUTPUT_STREAM_SPLITTER_MAX_STREAMS];
    int count;
} KLT_OutputStreamSplitter;

/* Empties the splitter. */
int KLT_OutputStreamSplitterInitialize(KLT_OutputStreamSplitter* splitter);
/* KLT_ERROR_ALREADY_OPEN for a stream already held; KLT_ERROR_BUFFER_TOO_SMALL when full. */
int KLT_OutputStreamSplitterAdd(KLT_OutputStreamSplitter* splitter, FILE* stream);
/* KLT_ERROR_NOT_OPEN for a stream that is not held. */
int KLT_OutputStreamSplitterRemove(KLT_OutputStreamSplitter* splitter, FILE* stream);
/* Formats once per stream. KLT_ERROR_NOT_OPEN when no stream is held (the text would go
   nowhere); KLT_ERROR_IO when any stream fails (the others are still written). */
int KLT_OutputStreamSplitterVfPrintf(KLT_OutputStreamSplitter* splitter, const char* format, va_list arguments);
/* Flushes every stream; KLT_ERROR_IO when any fails. */
int KLT_OutputStreamSplitterFlush(KLT_OutputStreamSplitter* splitter);

#ifdef __cplusplus
}
#endif
