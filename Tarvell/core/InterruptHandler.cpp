/*
 * Turns SIGINT into an orderly shutdown: the constructor opens a non-blocking pipe and installs
 * QuitOnSignal, which prints a notice and writes one byte; the socket notifier then runs OnWakeUp
 * on the GUI thread, which drains the pipe and asks the application model to shut down.
 */
#include "InterruptHandler.h"

#include "IApplicationModel.h"

#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// The pipe from the signal handler to the GUI thread: [0] read, [1] write.
int wakeUpPipe[2] = {-1, -1};

// write(2) until done; the only output a signal handler may make.
void writeAll(int descriptor, const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(descriptor, text, length);
        // EINTR retries the same write; any other error or a zero-byte write ends the loop
        // silently, as a handler cannot report it.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}
}

InterruptHandler::InterruptHandler(IApplicationModel* applicationModel) : m_applicationModel(applicationModel)
{
    // O_NONBLOCK keeps the handler's write from blocking on a full pipe and ends the drain loop on
    // an empty one.
    if (pipe2(wakeUpPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("No interrupt handler: %s", std::strerror(errno));
        return;
    }
    m_notifier = new QSocketNotifier(wakeUpPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InterruptHandler::OnWakeUp);

    struct sigaction action {};
    action.sa_handler = &InterruptHandler::QuitOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

InterruptHandler::~InterruptHandler()
{
    // The default action returns before the pipe closes, so a later SIGINT no longer reaches
    // QuitOnSignal.
    signal(SIGINT, SIG_DFL);
    delete m_notifier;
    for (int& descriptor : wakeUpPipe) {
        if (descriptor >= 0)
            close(descriptor);
        descriptor = -1;
    }
}

void InterruptHandler::QuitOnSignal(int signalNumber)
{
    const int savedErrno = errno;
    // "\nquit the application (user request signal = %d).\n", without printf.
    char line[80] = "\nquit the application (user request signal = ";
    size_t length = std::strlen(line);
    char digits[12];
    size_t count = 0;
    unsigned value = signalNumber < 0 ? 0u : unsigned(signalNumber);
    // Digits come out lowest first (15 gives '5' then '1') and are copied back reversed.
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < sizeof digits);
    while (count > 0)
        line[length++] = digits[--count];
    for (const char* end = ").\n"; *end; ++end)
        line[length++] = *end;
    writeAll(STDOUT_FILENO, line, length);
    if (wakeUpPipe[1] >= 0)
        writeAll(wakeUpPipe[1], "x", 1);
    errno = savedErrno;
}

void InterruptHandler::OnWakeUp()
{
    char drained[16];
    // Reading until empty lets several queued signals lead to a single shutdown request.
    while (read(wakeUpPipe[0], drained, sizeof drained) > 0) {
    }
    // A second interrupt finds the shutdown done; the application object ignores it.
    if (m_applicationModel)
        m_applicationModel->ShutdownApplication();
}
