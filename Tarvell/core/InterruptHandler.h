#pragma once

#include <QObject>

class IApplicationModel;
class QSocketNotifier;

// Ends the program on an interrupt (SIGINT, Ctrl-C). The signal handler only writes its
// line to standard output and wakes the GUI thread through a pipe; the orderly shutdown
// then runs on the GUI thread from the event loop, never inside the handler.
class InterruptHandler : public QObject
{
public:
    // Installs the handler for SIGINT; the shutdown goes to the application model.
    explicit InterruptHandler(IApplicationModel* applicationModel);
    ~InterruptHandler() override;
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

    bool IsInstalled() const { return m_notifier != nullptr; }

private:
    static void QuitOnSignal(int signalNumber);
    void OnWakeUp();

    IApplicationModel* m_applicationModel;
    QSocketNotifier* m_notifier = nullptr;
};
