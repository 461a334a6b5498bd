#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Failure codes shared by every KLT platform library. 0 is success. */
enum KLT_ErrorCode
{
    KLT_OK = 0,
    KLT_ERROR_NULL_ARGUMENT = 1,
    KLT_ERROR_INVALID_ARGUMENT = 2,
    KLT_ERROR_OUT_OF_RANGE = 3,
    KLT_ERROR_NOT_FINITE = 4,
    KLT_ERROR_BUFFER_TOO_SMALL = 5,
    KLT_ERROR_IO = 6,
    KLT_ERROR_TIMEOUT = 7,
    KLT_ERROR_NOT_OPEN = 8,
    KLT_ERROR_ALREADY_OPEN = 9,
    KLT_ERROR_NO_CONVERGENCE = 10,
    KLT_ERROR_UNSUPPORTED = 11,
    KLT_ERROR_PROCESS = 12,
    KLT_ERROR_REFUSED = 13,            /* the device answered with a refusal */
    KLT_ERROR_BAD_REPLY = 14,          /* the device's answer could not be read */
    KLT_ERROR_MALFORMED_SENTENCE = 15, /* a sentence, or a field of it, could not be read */
    KLT_ERROR_FILE_UNREADABLE = 16,    /* a file could not be opened or read */
    KLT_ERROR_MALFORMED_FILE = 17,     /* a file's content is not what it should hold */
    KLT_ERROR_BUSY = 18                /* the record is in use by a call that has not returned */
};

/* A NUL-terminated description of a failure code; null for a code that has none. */
const char* KLT_Error_GetDescription(int code);

#ifdef __cplusplus
}
#endif
