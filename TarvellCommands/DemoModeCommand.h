#pragma once

#include "Command.h"

#include <QDateTime>

class QTimer;

// Puts the instrument into a demonstration state for showing it indoors: the GNSS model
// stops publishing, and a second later one fixed fix, heading, height, satellite status
// and date are injected and the system clock is set to that date.
class DemoModeCommand : public Command
{
    Q_OBJECT

public:
    DemoModeCommand();
    ~DemoModeCommand() override;

    // Suspends the GNSS updates and arms the one-second timer; a second execution before
    // it fires only restarts it, so the values are applied once.
    void Execute() override;
    // Sets the system clock to the UTC date and time given. A clock that cannot be read or
    // set is reported on the debug output and left as it is.
    static void UpdateSystemTime(const QDateTime& dateTime);
    // The date of the next demonstration: 17 February 2017, one day later for each use
    // so far in this run.
    static QDate NextDemoDate();

public slots:
    void TimerTimeout();

private:
    QTimer* m_timer;
};
