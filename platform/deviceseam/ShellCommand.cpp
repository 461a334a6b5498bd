#include "ShellCommand.h"

#include "DeviceEffects.h"

#include <QElapsedTimer>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
qint64 Remaining(const QElapsedTimer& timer, int timeoutMs)
{
    return qMax<qint64>(0, timeoutMs - timer.elapsed());
}

// Reads the output until it ends or the time is up; true when it ended.
bool ReadOutput(int fd, const QElapsedTimer& timer, int timeoutMs, QByteArray* output)
{
    for (;;) {
        const qint64 left = Remaining(timer, timeoutMs);
        if (left == 0)
            return false;
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, int(left));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        output->append(buffer, int(n));
    }
}

// Waits for the child within the time left; kills it when the time is up. True when it
// exited by itself.
bool Reap(pid_t pid, const QElapsedTimer& timer, int timeoutMs)
{
    for (;;) {
        const pid_t reaped = waitpid(pid, nullptr, WNOHANG);
        if (reaped == pid || (reaped < 0 && errno != EINTR))
            return true; // exited, or not ours to wait for
        if (reaped == 0 && Remaining(timer, timeoutMs) == 0)
            break;
        if (reaped == 0)
            usleep(2000);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return false;
}
}

namespace ShellCommand
{
QByteArray Run(const QByteArray& command, int timeoutMs, bool* finished)
{
    if (finished)
        *finished = false;
    LaunchedProcess process;
    if (DeviceEffects::Processes().Get().Launch(command, &process) != 0)
        return QByteArray();

    QElapsedTimer timer;
    timer.start();
    QByteArray output;
    bool ended = true;
    if (process.outputFd >= 0) {
        ended = ReadOutput(process.outputFd, timer, timeoutMs, &output);
        close(process.outputFd);
    }
    if (process.pid > 0)
        ended = Reap(process.pid, timer, ended ? timeoutMs : 0) && ended;
    if (finished)
        *finished = ended;
    return output;
}
}
