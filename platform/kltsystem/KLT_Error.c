/*
 * Maps each KLT_ErrorCode value to a fixed English description, and returns null for any other
 * integer so a caller can tell an unknown code from a known one.
 */
#include "KLT_Error.h"

const char* KLT_Error_GetDescription(int code)
{
    switch (code) {
    case KLT_OK: return "Success";
    case KLT_ERROR_NULL_ARGUMENT: return "Null argument";
    case KLT_ERROR_INVALID_ARGUMENT: return "Invalid argument";
    case KLT_ERROR_OUT_OF_RANGE: return "Value out of range";
    case KLT_ERROR_NOT_FINITE: return "Value is not a finite number";
    case KLT_ERROR_BUFFER_TOO_SMALL: return "Buffer too small";
    case KLT_ERROR_IO: return "Input/output error";
    case KLT_ERROR_TIMEOUT: return "Timed out";
    case KLT_ERROR_NOT_OPEN: return "Medium not open";
    case KLT_ERROR_ALREADY_OPEN: return "Medium already open";
    case KLT_ERROR_NO_CONVERGENCE: return "Calculation did not converge";
    case KLT_ERROR_UNSUPPORTED: return "Not supported";
    case KLT_ERROR_PROCESS: return "Process error";
    case KLT_ERROR_REFUSED: return "Refused by the device";
    case KLT_ERROR_BAD_REPLY: return "Unreadable reply from the device";
    case KLT_ERROR_MALFORMED_SENTENCE: return "Malformed sentence";
    case KLT_ERROR_FILE_UNREADABLE: return "File cannot be read";
    case KLT_ERROR_MALFORMED_FILE: return "Malformed file";
    case KLT_ERROR_BUSY: return "Busy with another call";
    /* Negative values and anything above KLT_ERROR_BUSY land here; every other result is a string
       literal, so callers must neither free nor modify it. */
    default: return 0;
    }
}
