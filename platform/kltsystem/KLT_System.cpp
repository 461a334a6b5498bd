// The system library of the instrument: serial ports to the MCU and the GNSS receiver,
// child processes (power-off, reboot), a stopwatch and the link library's clock.

#include "KLT_System.h"

#include "DeviceEffects.h"
#include "DevicePath.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace
{
// Longest wait of KLT_COM_Write for a port that does not take bytes.
constexpr int64_t kWriteTimeoutMs = 1000;

int64_t MonotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool SetRaw(int fd, unsigned speedCode)
{
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        return false;
    cfmakeraw(&settings);
    settings.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    // Reads return at once with whatever is pending.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (cfsetispeed(&settings, speed_t(speedCode)) != 0 || cfsetospeed(&settings, speed_t(speedCode)) != 0)
        return false;
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

bool IsKnownSpeed(unsigned speedCode)
{
    termios probe{};
    return cfsetospeed(&probe, speed_t(speedCode)) == 0;
}

void ClosePort(KLT_COM_t* com)
{
    close(com->fd);
    com->fd = -1;
    com->speed = 0;
    com->path[0] = '\0';
}

void Reap(KLT_Process_t* process, bool wait)
{
    if (process->pid <= 0) {
        process->exited = 1;
        process->exitStatus = 0;
        return;
    }
    int status = 0;
    pid_t reaped;
    do {
        reaped = waitpid(process->pid, &status, wait ? 0 : WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == process->pid) {
        process->exited = 1;
        process->exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (reaped < 0) {
        // Not our child (any more): nothing is left to reap.
        process->exited = 1;
        process->exitStatus = -1;
    }
}
}

extern "C" {

int KLT_COM_Initialize(KLT_COM_t* com)
{
    if (!com)
        return KLT_ERROR_NULL_ARGUMENT;
    com->fd = -1;
    com->speed = 0;
    std::memset(com->path, 0, sizeof com->path);
    return KLT_OK;
}

int KLT_UART_OpenMedium(const char* devicePath, unsigned speedCode, KLT_COM_t* com)
{
    if (!devicePath || !com)
        return KLT_ERROR_NULL_ARGUMENT;
    if (com->fd >= 0)
        return KLT_ERROR_ALREADY_OPEN;
    if (devicePath[0] == '\0' || !IsKnownSpeed(speedCode))
        return KLT_ERROR_INVALID_ARGUMENT;
    const QByteArray path = DevicePath::Map(devicePath);
    if (size_t(path.size()) >= sizeof com->path)
        return KLT_ERROR_INVALID_ARGUMENT;

    int fd;
    do {
        fd = open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return KLT_ERROR_IO;
    if (!SetRaw(fd, speedCode)) {
        close(fd);
        return KLT_ERROR_IO;
    }
    com->fd = fd;
    com->speed = speedCode;
    std::memcpy(com->path, path.constData(), size_t(path.size()) + 1);
    return KLT_OK;
}

int KLT_COM_Read(KLT_COM_t* com, void* buffer, size_t bufferSize, size_t* bytesRead)
{
    if (!com || !buffer || !bytesRead)
        return KLT_ERROR_NULL_ARGUMENT;
    *bytesRead = 0;
    if (com->fd < 0)
        return KLT_ERROR_NOT_OPEN;
    if (bufferSize == 0)
        return KLT_OK;
    ssize_t n;
    do {
        n = read(com->fd, buffer, bufferSize);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        *bytesRead = size_t(n);
        return KLT_OK;
    }
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? int(KLT_OK) : int(KLT_ERROR_IO);
    // A raw port answers an empty read both when nothing is pending and when the device
    // went away (receiver unplugged, peer closed); only the second is a failure.
    pollfd state{com->fd, POLLIN, 0};
    if (poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR | POLLNVAL)))
        return KLT_ERROR_IO;
    return KLT_OK;
}

int KLT_COM_Write(KLT_COM_t* com, const void* data, size_t length)
{
    if (!com || (!data && length > 0))
        return KLT_ERROR_NULL_ARGUMENT;
    if (com->fd < 0)
        return KLT_ERROR_NOT_OPEN;
    const char* bytes = static_cast<const char*>(data);
    const int64_t deadline = MonotonicMs() + kWriteTimeoutMs;
    size_t written = 0;
    while (written < length) {
        const ssize_t n = write(com->fd, bytes + written, length - written);
        if (n > 0) {
            written += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return KLT_ERROR_IO;
        const int64_t left = deadline - MonotonicMs();
        if (left <= 0)
            return KLT_ERROR_TIMEOUT;
        pollfd state{com->fd, POLLOUT, 0};
        if (poll(&state, 1, int(left)) < 0 && errno != EINTR)
            return KLT_ERROR_IO;
    }
    return KLT_OK;
}

int KLT_COM_Close(KLT_COM_t* com)
{
    if (!com)
        return KLT_ERROR_NULL_ARGUMENT;
    if (com->fd < 0)
        return KLT_ERROR_NOT_OPEN;
    ClosePort(com);
    return KLT_OK;
}

int KLT_Process_Initialize(KLT_Process_t* process)
{
    if (!process)
        return KLT_ERROR_NULL_ARGUMENT;
    process->pid = -1;
    process->outputFd = -1;
    process->exited = 0;
    process->exitStatus = 0;
    return KLT_OK;
}

int KLT_Process_Open(const char* command, KLT_Process_t* process)
{
    if (!command || !process)
        return KLT_ERROR_NULL_ARGUMENT;
    if (command[0] == '\0')
        return KLT_ERROR_INVALID_ARGUMENT;
    if (process->pid > 0 && !process->exited)
        Reap(process, false);
    if (process->outputFd >= 0 || (process->pid > 0 && !process->exited))
        return KLT_ERROR_ALREADY_OPEN;

    // Starting a command is an effect of the instrument: a development host records it.
    LaunchedProcess launched;
    if (DeviceEffects::Processes().Get().Launch(QByteArray(command), &launched) != 0)
        return KLT_ERROR_PROCESS;
    process->pid = launched.pid;
    process->outputFd = launched.outputFd;
    process->exited = 0;
    process->exitStatus = 0;
    if (process->outputFd < 0) // no output to wait for: collect the child if it is done
        Reap(process, false);
    return KLT_OK;
}

int KLT_Process_Read(KLT_Process_t* process, char* buffer, size_t bufferSize, bool* dataRead, bool* finished)
{
    if (!process || !buffer || !dataRead || !finished)
        return KLT_ERROR_NULL_ARGUMENT;
    *dataRead = false;
    *finished = false;
    if (bufferSize < 2) // room for one byte and the NUL
        return KLT_ERROR_INVALID_ARGUMENT;
    buffer[0] = '\0';
    if (process->outputFd < 0) {
        if (process->pid > 0 && !process->exited)
            Reap(process, false);
        if (!process->exited)
            return KLT_ERROR_NOT_OPEN;
        *finished = true;
        return KLT_OK;
    }
    ssize_t n;
    do {
        n = read(process->outputFd, buffer, bufferSize - 1);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return KLT_ERROR_IO;
    if (n > 0) {
        buffer[n] = '\0';
        *dataRead = true;
        return KLT_OK;
    }
    // The output has ended: release the pipe and collect the child.
    close(process->outputFd);
    process->outputFd = -1;
    Reap(process, true);
    *finished = true;
    return KLT_OK;
}

int KLT_Process_Close(KLT_Process_t* process)
{
    if (!process)
        return KLT_ERROR_NULL_ARGUMENT;
    if (process->outputFd >= 0) {
        close(process->outputFd);
        process->outputFd = -1;
    }
    // A child still running is not waited for; the next Open of the record collects it.
    if (process->pid > 0 && !process->exited)
        Reap(process, false);
    return KLT_OK;
}

int KLT_Stopwatch_Initialize(KLT_Stopwatch_t* stopwatch)
{
    return KLT_Stopwatch_Restart(stopwatch);
}

int KLT_Stopwatch_Restart(KLT_Stopwatch_t* stopwatch)
{
    if (!stopwatch)
        return KLT_ERROR_NULL_ARGUMENT;
    stopwatch->startMs = MonotonicMs();
    return KLT_OK;
}

int64_t KLT_Stopwatch_ElapsedMs(const KLT_Stopwatch_t* stopwatch)
{
    if (!stopwatch)
        return -1;
    return MonotonicMs() - stopwatch->startMs;
}

uint32_t KLT_GetSystemTimeMs(void)
{
    // Wraps after 49 days; the link library only takes differences.
    return uint32_t(uint64_t(MonotonicMs()));
}
}
