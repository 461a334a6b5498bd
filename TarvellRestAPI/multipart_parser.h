#ifndef TARVELL_MULTIPART_PARSER_H
#define TARVELL_MULTIPART_PARSER_H

/* A streaming parser for multipart bodies (file uploads). It is fed a body in pieces of
 * any size, keeps its place between calls and reports header names, header values, part
 * data and the part and body boundaries through callbacks, without buffering part data.
 * The caller names the delimiter line (two hyphens and the boundary text); the body is
 * that line, parts separated by CR LF and the delimiter, and a final delimiter followed
 * by two hyphens. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct multipart_parser multipart_parser;

/* Data callbacks receive the bytes of the current item that this input holds; one item
 * may come in several calls (at every end of input the parser reports what it has).
 * A non-zero return from any callback stops the current multipart_parser_execute at
 * the byte being handled. */
typedef int (*multipart_data_callback)(multipart_parser* parser, const char* at, size_t length);
typedef int (*multipart_notify_callback)(multipart_parser* parser);

/* Any entry may be null. */
typedef struct multipart_parser_callbacks
{
    multipart_data_callback on_header_name;
    multipart_data_callback on_header_value;
    multipart_data_callback on_part_data;
    multipart_notify_callback on_part_begin;       /* after a delimiter line */
    multipart_notify_callback on_headers_complete; /* the empty line after a part's headers */
    multipart_notify_callback on_part_end;         /* a full delimiter followed the part's data */
    multipart_notify_callback on_body_end;         /* the closing delimiter */
} multipart_parser_callbacks;

/* A parser for one body. The delimiter is copied; the callback table is not and must
 * outlive the parser. Returns null for a missing or empty delimiter (nothing could ever
 * match it) or when memory runs out. */
multipart_parser* multipart_parser_init(const char* delimiter, const multipart_parser_callbacks* callbacks);
void multipart_parser_free(multipart_parser* parser);

void multipart_parser_set_data(multipart_parser* parser, void* data);
void* multipart_parser_get_data(multipart_parser* parser);

/* Parses the next piece of the body. Returns length when every byte was taken, else the
 * offset of the byte at which it stopped (a byte that breaks the grammar, or a callback
 * that asked to stop); the parser then stays where it was. Returns 0 for an empty
 * input. */
size_t multipart_parser_execute(multipart_parser* parser, const char* bytes, size_t length);

#ifdef __cplusplus
}
#endif

#endif
