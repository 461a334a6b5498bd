/*
 * Incrementally parses a multipart body whose parts are separated by the delimiter given at init,
 * without copying it. The body may arrive in any number of chunks: multipart_parser_execute keeps
 * its position in the grammar, and how much of a delimiter it has matched, in the parser between
 * calls. As it goes it hands header names, header values and runs of part data to the data
 * callbacks, and part begin, headers complete, part end and body end to the notification
 * callbacks. Call order is init, optionally set_data, execute once per chunk in order, then free.
 */
#include "multipart_parser.h"

#include <stdlib.h>
#include <string.h>

enum
{
    CR = 13,
    LF = 10
};

/* Where the parser stands in the body's grammar. */
enum multipart_state
{
    s_boundary_start = 2,
    s_opening_boundary = 3,
    s_header_name_start = 4,
    s_header_name = 5,
    s_header_block_end = 6,
    s_header_value_start = 7,
    s_header_value = 8,
    s_header_line_end = 9,
    s_body_start = 10,
    s_body = 11,
    s_body_carriage_return = 12,
    s_delimiter_match = 13,
    s_after_delimiter = 14,
    s_delimiter_line_end = 15,
    s_closing_hyphen = 16,
    s_done = 17
};

struct multipart_parser
{
    void* data;
    size_t index;            /* delimiter bytes matched so far in this state */
    size_t delimiter_length;
    unsigned char state;
    const multipart_parser_callbacks* callbacks;
    /* CR, LF and the delimiter bytes matched so far: what must be handed back as part
     * data when a line that began like a delimiter turns out not to be one. */
    char* lookbehind;
    char delimiter[]; /* zero-terminated; the look-behind follows it in the same block */
};

multipart_parser* multipart_parser_init(const char* delimiter, const multipart_parser_callbacks* callbacks)
{
    if (!delimiter || !delimiter[0])
        return NULL;
    const size_t length = strlen(delimiter);
    /* One block holds the struct, the delimiter with its terminator (length + 1), and the
       look-behind that follows it (CR, LF and up to length matched bytes, so length + 2), with
       bytes to spare. */
    multipart_parser* parser = malloc(sizeof(multipart_parser) + 2 * length + 9);
    if (!parser)
        return NULL;
    memcpy(parser->delimiter, delimiter, length + 1);
    parser->data = NULL;
    parser->index = 0;
    parser->delimiter_length = length;
    parser->state = s_boundary_start;
    parser->callbacks = callbacks;
    parser->lookbehind = parser->delimiter + length + 1;
    return parser;
}

void multipart_parser_free(multipart_parser* parser)
{
    free(parser);
}

void multipart_parser_set_data(multipart_parser* parser, void* data)
{
    parser->data = data;
}

void* multipart_parser_get_data(multipart_parser* parser)
{
    return parser->data;
}

/* Maps a callback number to its slot: 1 header name, 2 header value, anything else part data. With
   no table it returns NULL, and emit_data then calls nothing and reports no stop. */
static multipart_data_callback data_callback(const multipart_parser* parser, int which)
{
    const multipart_parser_callbacks* table = parser->callbacks;
    if (!table)
        return NULL;
    switch (which) {
    case 1: return table->on_header_name;
    case 2: return table->on_header_value;
    default: return table->on_part_data;
    }
}

/* 4 part begin, 5 headers complete, 6 part end, anything else (7 is used) body end. */
static multipart_notify_callback notify_callback(const multipart_parser* parser, int which)
{
    const multipart_parser_callbacks* table = parser->callbacks;
    if (!table)
        return NULL;
    switch (which) {
    case 4: return table->on_part_begin;
    case 5: return table->on_headers_complete;
    case 6: return table->on_part_end;
    default: return table->on_body_end;
    }
}

/* Non-zero when the callback asks to stop. */
static int emit_data(multipart_parser* parser, int which, const char* at, size_t length)
{
    multipart_data_callback callback = data_callback(parser, which);
    return callback ? callback(parser, at, length) : 0;
}

static int emit_notification(multipart_parser* parser, int which)
{
    multipart_notify_callback callback = notify_callback(parser, which);
    return callback ? callback(parser) : 0;
}

/* Digits, underscores and the like are rejected, so a header name that holds one stops the parse. */
static int is_header_name_byte(char c)
{
    return c == '-' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

size_t multipart_parser_execute(multipart_parser* parser, const char* bytes, size_t length)
{
    /* Returns the number of bytes consumed. Any count below length means the input broke the
       grammar or a callback asked to stop at that byte. */
    if (!parser || !bytes || length == 0)
        return 0;
    /* A parser whose state is outside the enum consumes nothing. */
    if (parser->state < s_boundary_start || parser->state > s_done)
        return 0;

    const size_t delimiter_length = parser->delimiter_length;
    /* mark restarts at 0 on each call. A name, value or data run carried over from the previous
       chunk therefore resumes at the start of this one. */
    size_t mark = 0; /* start of the current name, value or data run within this input */
    size_t i = 0;
    while (i < length) {
        const char c = bytes[i];
        /* A header name or value that reaches the end of the chunk is emitted as it stands,
           because mark cannot span calls. Example: "Cont|ent-Type:" gives "Cont", then "ent-Type". */
        const int last = i == length - 1;
        switch (parser->state) {
        /* A continue skips i++, so the same byte is looked at again in the new state. The body
           must open with the delimiter exactly as given, followed by CR LF. */
        case s_boundary_start:
            parser->index = 0;
            parser->state = s_opening_boundary;
            continue;

        case s_opening_boundary:
            if (parser->index == delimiter_length) {
                if (c != CR)
                    return i;
                parser->index++;
            } else if (parser->index == delimiter_length + 1) {
                if (c != LF)
                    return i;
                if (emit_notification(parser, 4))
                    return i;
                parser->index = 0;
                parser->state = s_header_name_start;
            } else {
                if (c != parser->delimiter[parser->index])
                    return i;
                parser->index++;
            }
            break;

        case s_header_name_start:
            mark = i;
            parser->state = s_header_name;
            continue;

        case s_header_name:
            /* A CR seen here ends the header block; after a blank line it is the first byte of the
               name. */
            if (c == CR) {
                parser->state = s_header_block_end;
            } else if (c == ':') {
                if (emit_data(parser, 1, bytes + mark, i - mark))
                    return i;
                parser->state = s_header_value_start;
            } else {
                /* Only letters and hyphens: anything else is not a header line. */
                if (!is_header_name_byte(c))
                    return i;
                if (last && emit_data(parser, 1, bytes + mark, i - mark + 1))
                    return i;
            }
            break;

        case s_header_block_end:
            if (c != LF)
                return i;
            parser->state = s_body_start;
            break;

        case s_header_value_start:
            /* Spaces between the colon and the value are skipped. */
            if (c == ' ')
                break;
            mark = i;
            parser->state = s_header_value;
            continue;

        case s_header_value:
            if (c == CR) {
                if (emit_data(parser, 2, bytes + mark, i - mark))
                    return i;
                parser->state = s_header_line_end;
            } else if (last && emit_data(parser, 2, bytes + mark, i - mark + 1)) {
                return i;
            }
            break;

        case s_header_line_end:
            if (c != LF)
                return i;
            parser->state = s_header_name_start;
            break;

        case s_body_start:
            if (emit_notification(parser, 5))
                return i;
            mark = i;
            parser->state = s_body;
            continue;

        case s_body: {
            /* Only a carriage return can begin a delimiter: the part's bytes up to the
               next one go out as one run, found without looking at each byte here. */
            const char* cr = c == CR ? bytes + i : (const char*)memchr(bytes + i, CR, length - i);
            /* Without a further CR in the chunk, the whole rest is part data. If the callback asks
               to stop, the return is one byte short of length. */
            if (!cr) {
                if (emit_data(parser, 3, bytes + mark, length - mark))
                    return length - 1;
                return length;
            }
            i = (size_t)(cr - bytes);
            if (emit_data(parser, 3, bytes + mark, i - mark))
                return i;
            mark = i;
            parser->state = s_body_carriage_return;
            /* The CR is held back rather than emitted, since it may begin CR LF delimiter. */
            parser->lookbehind[0] = CR;
            break;
        }

        case s_body_carriage_return:
            if (c == LF) {
                parser->state = s_delimiter_match;
                parser->lookbehind[1] = LF;
                parser->index = 0;
                break;
            }
            /* A lone CR is part data. */
            if (emit_data(parser, 3, parser->lookbehind, 1))
                return i;
            parser->state = s_body;
            mark = i;
            continue;

        case s_delimiter_match:
            /* Example with delimiter "--b": after CR LF, the bytes '-', '-', 'b' raise index to 3.
               Part end fires on the 'b', before it is known whether this is the closing delimiter. */
            if (parser->index < delimiter_length && c == parser->delimiter[parser->index]) {
                if (parser->index + 1 == delimiter_length) {
                    if (emit_notification(parser, 6))
                        return i;
                    parser->state = s_after_delimiter;
                }
                parser->lookbehind[parser->index + 2] = c;
                parser->index++;
                break;
            }
            /* What looked like the start of a delimiter was part data. */
            if (emit_data(parser, 3, parser->lookbehind, parser->index + 2))
                return i;
            parser->state = s_body;
            mark = i;
            continue;

        case s_after_delimiter:
            /* Two hyphens after the delimiter close the body; CR LF begins the next part's
               headers. */
            if (c == '-')
                parser->state = s_closing_hyphen;
            else if (c == CR)
                parser->state = s_delimiter_line_end;
            else
                return i;
            break;

        case s_delimiter_line_end:
            if (c != LF)
                return i;
            parser->state = s_header_name_start;
            if (emit_notification(parser, 4))
                return i;
            break;

        case s_closing_hyphen:
            if (c != '-')
                return i;
            /* Body end fires only after both closing hyphens. Part end has already fired on the
               delimiter. */
            if (emit_notification(parser, 7))
                return i;
            parser->state = s_done;
            break;

        case s_done:
            /* Whatever follows the closing delimiter is not ours. */
            break;

        default:
            return i;
        }
        i++;
    }
    return length;
}
