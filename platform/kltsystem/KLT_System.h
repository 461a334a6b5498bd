#pragma once

#include "KLT_Error.h"

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Serial port. The record belongs to the caller; KLT_COM_Initialize prepares it. */
typedef struct KLT_COM_t
{
    int fd;          /* -1 while closed */
    unsigned speed;  /* termios speed code, e.g. 0x1002 (B115200) */
    char path[256];  /* device path as opened (after the instrument-root mapping) */
} KLT_COM_t;

int KLT_COM_Initialize(KLT_COM_t* com);
/* Opens a serial device raw (8N1, no flow control, non-blocking) at the termios speed code.
   The path is an instrument path (mapped under TARVELL_ROOT off the instrument). A record
   that is already open is KLT_ERROR_ALREADY_OPEN; a device that cannot be opened as a
   terminal is KLT_ERROR_IO. */
int KLT_UART_OpenMedium(const char* devicePath, unsigned speedCode, KLT_COM_t* com);
/* Reads what is pending, at most bufferSize bytes; *bytesRead is 0 when nothing is pending.
   A device that went away (peer hung up, unplugged) is KLT_ERROR_IO. */
int KLT_COM_Read(KLT_COM_t* com, void* buffer, size_t bufferSize, size_t* bytesRead);
/* Writes all bytes (waiting for the port as needed, at most one second). */
int KLT_COM_Write(KLT_COM_t* com, const void* data, size_t length);
int KLT_COM_Close(KLT_COM_t* com);

/* Child process started as "sh -c <command>" through the instrument's process effect. */
typedef struct KLT_Process_t
{
    int pid;      /* -1 when nothing runs for real */
    int outputFd; /* read end of the command's standard output, -1 when none */
    int exited;   /* 1 once the output has ended and the child was reaped */
    int exitStatus;
} KLT_Process_t;

int KLT_Process_Initialize(KLT_Process_t* process);
int KLT_Process_Open(const char* command, KLT_Process_t* process);
/* Reads up to bufferSize - 1 bytes of output, NUL-terminated. *dataRead tells whether any
   bytes came; *finished whether the output has ended (the output is then closed and the child
   reaped, and further reads report the end again). Blocks until output or its end arrives. */
int KLT_Process_Read(KLT_Process_t* process, char* buffer, size_t bufferSize, bool* dataRead, bool* finished);
/* Closes the output and reaps the child when it has ended. */
int KLT_Process_Close(KLT_Process_t* process);

/* Stopwatch on the monotonic clock. */
typedef struct KLT_Stopwatch_t
{
    int64_t startMs;
} KLT_Stopwatch_t;

int KLT_Stopwatch_Initialize(KLT_Stopwatch_t* stopwatch);
int KLT_Stopwatch_Restart(KLT_Stopwatch_t* stopwatch);
/* Milliseconds since the last Initialize or Restart; -1 for a null record. */
int64_t KLT_Stopwatch_ElapsedMs(const KLT_Stopwatch_t* stopwatch);

/* Monotonic time in milliseconds, handed to the link library as its clock. */
uint32_t KLT_GetSystemTimeMs(void);

#ifdef __cplusplus
}
#endif
