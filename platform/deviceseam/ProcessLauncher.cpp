/*
 * Starts a shell command in one of two ways. The real launcher forks "sh -c" with its standard
 * output on a close-on-exec pipe. The recording launcher logs the command and returns a pipe that
 * already holds the preset output. In both cases the caller gets the pipe's read end to drain and
 * close. Only the real launcher returns a child pid to reap.
 */
#include "ProcessLauncher.h"

#include <QMutexLocker>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int ShellProcessLauncher::Launch(const QByteArray& command, LaunchedProcess* process)
{
    if (!process)
        return EINVAL;
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the executed shell. The stdout copy made by dup2 is
    // the exception, since a descriptor made by dup2 does not inherit close-on-exec.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return errno;
    const pid_t pid = fork();
    if (pid < 0) {
        const int error = errno;
        close(pipeFds[0]);
        close(pipeFds[1]);
        return error;
    }
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        execl("/bin/sh", "sh", "-c", command.constData(), static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the atexit handlers and stdio buffers that the
        // child shares with the parent, and 127 is the shell's usual exit status for a command it
        // could not find.
        _exit(127);
    }
    // Once the parent has closed its write end, the reader sees end of file when the child's
    // stdout closes.
    close(pipeFds[1]);
    process->pid = pid;
    process->outputFd = pipeFds[0];
    return 0;
}

int RecordingProcessLauncher::Launch(const QByteArray& command, LaunchedProcess* process)
{
    if (!process)
        return EINVAL;
    QMutexLocker lock(&m_mutex);
    m_commands.append(command);
    // A preset failure is returned after the command has been logged, so Commands still shows the
    // attempt.
    if (m_failure != 0)
        return m_failure;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return errno;
    // The canned output is small; it fits the pipe without blocking.
    ssize_t written = 0;
    // Short writes are resumed. A write error ends the loop early and leaves only part of the
    // output in the pipe.
    while (written < m_output.size()) {
        const ssize_t n = write(pipeFds[1], m_output.constData() + written, size_t(m_output.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    // The write end is closed before returning, so the reader gets the output and then end of
    // file.
    close(pipeFds[1]);
    // pid -1 tells the caller that there is no child to reap.
    process->pid = -1;
    process->outputFd = pipeFds[0];
    return 0;
}

QByteArrayList RecordingProcessLauncher::Commands() const
{
    QMutexLocker lock(&m_mutex);
    return m_commands;
}

void RecordingProcessLauncher::SetOutput(const QByteArray& output)
{
    QMutexLocker lock(&m_mutex);
    m_output = output;
}

void RecordingProcessLauncher::SetFailure(int errorNumber)
{
    QMutexLocker lock(&m_mutex);
    m_failure = errorNumber;
}
