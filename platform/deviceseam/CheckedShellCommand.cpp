#include "CheckedShellCommand.h"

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

int StatusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return -1;
}

// Waits for the child within the time left and takes its exit status; kills it when
// the time is up. True when it exited by itself.
bool Reap(pid_t pid, const QElapsedTimer& timer, int timeoutMs, int* exitStatus)
{
    for (;;) {
        int status = 0;
        const pid_t reaped = waitpid(pid, &status, WNOHANG);
        if (reaped == pid) {
            *exitStatus = StatusOf(status);
            return true;
        }
        if (reaped < 0 && errno != EINTR) {
            // Not ours to wait for: how it ended is unknown.
            *exitStatus = -1;
            return true;
        }
        if (reaped == 0 && Remaining(timer, timeoutMs) == 0)
            break;
        if (reaped == 0)
            usleep(2000);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    *exitStatus = -1;
    return false;
}
}

namespace CheckedShellCommand
{
Outcome Run(const QByteArray& command, int timeoutMs)
{
    Outcome outcome;
    LaunchedProcess process;
    if (DeviceEffects::Processes().Get().Launch(command, &process) != 0)
        return outcome;
    outcome.started = true;

    QElapsedTimer timer;
    timer.start();
    bool ended = true;
    if (process.outputFd >= 0) {
        ended = ReadOutput(process.outputFd, timer, timeoutMs, &outcome.output);
        close(process.outputFd);
    }
    if (process.pid > 0) {
        ended = Reap(process.pid, timer, ended ? timeoutMs : 0, &outcome.exitStatus) && ended;
    } else {
        // Recorded, not run: nothing can have failed.
        outcome.exitStatus = 0;
    }
    outcome.finished = ended;
    if (!ended)
        outcome.exitStatus = -1;
    return outcome;
}
}
