/*
 * Writes one printf-style call to up to eight caller-owned FILE streams, which are kept packed at
 * the front of a fixed array with count giving how many are in use. Add appends a stream, Remove
 * closes the gap it leaves, and printing and flushing walk the entries in use. Every call except
 * Initialize first checks that count lies between 0 and the maximum, so an out-of-range count is
 * refused rather than used as a loop bound.
 */
#include "KLT_OutputStreamSplitter.h"

#include <cstdarg>
#include <cstdio>

namespace
{
// A linear search that returns -1 when the stream is absent; it serves the duplicate check and
// Remove.
int IndexOf(const KLT_OutputStreamSplitter* splitter, const FILE* stream)
{
    for (int i = 0; i < splitter->count; ++i) {
        if (splitter->streams[i] == stream)
            return i;
    }
    return -1;
}

bool IsSane(const KLT_OutputStreamSplitter* splitter)
{
    // Only the count is checked, not the entries.
    return splitter->count >= 0 && splitter->count <= KLT_OUTPUT_STREAM_SPLITTER_MAX_STREAMS;
}
}

extern "C" {

int KLT_OutputStreamSplitterInitialize(KLT_OutputStreamSplitter* splitter)
{
    if (!splitter)
        return KLT_ERROR_NULL_ARGUMENT;
    // Clears every slot, not just those in use, so unused slots are null.
    for (FILE*& stream : splitter->streams)
        stream = nullptr;
    splitter->count = 0;
    return KLT_OK;
}

int KLT_OutputStreamSplitterAdd(KLT_OutputStreamSplitter* splitter, FILE* stream)
{
    if (!splitter || !stream)
        return KLT_ERROR_NULL_ARGUMENT;
    if (!IsSane(splitter))
        return KLT_ERROR_INVALID_ARGUMENT;
    // This comes before the capacity check, so adding a stream that is already held to a full
    // splitter gives KLT_ERROR_ALREADY_OPEN.
    if (IndexOf(splitter, stream) >= 0)
        return KLT_ERROR_ALREADY_OPEN;
    if (splitter->count == KLT_OUTPUT_STREAM_SPLITTER_MAX_STREAMS)
        return KLT_ERROR_BUFFER_TOO_SMALL;
    splitter->streams[splitter->count++] = stream;
    return KLT_OK;
}

int KLT_OutputStreamSplitterRemove(KLT_OutputStreamSplitter* splitter, FILE* stream)
{
    if (!splitter || !stream)
        return KLT_ERROR_NULL_ARGUMENT;
    if (!IsSane(splitter))
        return KLT_ERROR_INVALID_ARGUMENT;
    const int index = IndexOf(splitter, stream);
    if (index < 0)
        return KLT_ERROR_NOT_OPEN;
    // Later entries move down by one, keeping their order: removing the middle stream of three
    // leaves the other two in slots 0 and 1, and the freed last slot is set to null.
    for (int i = index + 1; i < splitter->count; ++i)
        splitter->streams[i - 1] = splitter->streams[i];
    splitter->streams[--splitter->count] = nullptr;
    return KLT_OK;
}

int KLT_OutputStreamSplitterVfPrintf(KLT_OutputStreamSplitter* splitter, const char* format, va_list arguments)
{
    if (!splitter || !format)
        return KLT_ERROR_NULL_ARGUMENT;
    if (!IsSane(splitter))
        return KLT_ERROR_INVALID_ARGUMENT;
    if (splitter->count == 0)
        return KLT_ERROR_NOT_OPEN;
    int result = KLT_OK;
    for (int i = 0; i < splitter->count; ++i) {
        va_list copy;
        // A fresh copy for each stream, because vfprintf consumes the list it is given. The
        // caller's own list is left for its va_end.
        va_copy(copy, arguments);
        // A failure is recorded, but the remaining streams are still written.
        if (std::vfprintf(splitter->streams[i], format, copy) < 0)
            result = KLT_ERROR_IO;
        va_end(copy);
    }
    return result;
}

int KLT_OutputStreamSplitterFlush(KLT_OutputStreamSplitter* splitter)
{
    if (!splitter)
        return KLT_ERROR_NULL_ARGUMENT;
    if (!IsSane(splitter))
        return KLT_ERROR_INVALID_ARGUMENT;
    // An empty splitter flushes nothing and returns KLT_OK, unlike printing, which refuses it.
    int result = KLT_OK;
    for (int i = 0; i < splitter->count; ++i) {
        if (std::fflush(splitter->streams[i]) != 0)
            result = KLT_ERROR_IO;
    }
    return result;
}
}
