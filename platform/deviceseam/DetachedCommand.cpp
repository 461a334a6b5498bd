#include "DetachedCommand.h"

#include "DeviceEffects.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
struct Completion
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

// Drains the output (a script that writes more than a pipe holds must not stall) and
// reaps the child. A daemon started by the script may keep the output open long after
// the script itself has ended, so the child is looked for between reads.
void Reap(pid_t pid, int outputFd, std::shared_ptr<Completion> completion)
{
    int fd = outputFd;
    for (;;) {
        if (fd >= 0) {
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 100) > 0) {
                char buffer[4096];
                const ssize_t n = read(fd, buffer, sizeof buffer);
                if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                    close(fd);
                    fd = -1;
                }
            }
        }
        const pid_t reaped = waitpid(pid, nullptr, fd >= 0 ? WNOHANG : 0);
        if (reaped == pid || (reaped < 0 && errno != EINTR))
            break;
    }
    {
        std::lock_guard<std::mutex> lock(completion->mutex);
        completion->done = true;
        completion->ended.notify_all();
    }
    // A daemon that the script left running may still write to the output: it is read
    // until the last writer has gone, so that such a daemon never meets a closed pipe.
    if (fd >= 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR))
                break;
        }
        close(fd);
    }
}
}

namespace DetachedCommand
{
bool Start(const QByteArray& command, int waitMs)
{
    LaunchedProcess process;
    if (DeviceEffects::Processes().Get().Launch(command, &process) != 0)
        return false;
    if (process.pid <= 0) {
        // Recorded, not run.
        if (process.outputFd >= 0)
            close(process.outputFd);
        return true;
    }
    auto completion = std::make_shared<Completion>();
    std::thread(Reap, pid_t(process.pid), process.outputFd, completion).detach();
    std::unique_lock<std::mutex> lock(completion->mutex);
    return completion->ended.wait_for(lock, std::chrono::milliseconds(qMax(0, waitMs)),
                                      [&completion] { return completion->done; });
}
}
