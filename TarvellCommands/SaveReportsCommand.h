#pragma once

#include "Command.h"

class QTimer;

// The Save button of the alignment screen. A save runs in two timed stages so that the
// screen can show what is being stored: 500 ms after Execute the alignment screen is
// repainted, the measured values and a screenshot are captured and the free space is
// checked; 500 ms later the report manager stores the measurement. Subscribers hear the
// start, progress 50 after the screenshot, and the outcome; the report manager's save
// status follows (3 while running, then 0 success, 1 failure, 2 no space), always after
// the outcome is announced.
//
// The application object disables the command after start-up; the alignment screen
// enables it once it has shown for a while and disables it when it leaves.
class SaveReportsCommand : public Command
{
    Q_OBJECT

public:
    SaveReportsCommand();
    ~SaveReportsCommand() override;

    // True when a target, valid tilt and roll, and (unless the azimuth indicator is off) a
    // valid azimuth and position are there, the partition is available, the command is
    // enabled and no save is under way. The height does not count.
    bool IsEnabled() override;
    void Execute() override;

public slots:
    // Runs the pending stage.
    void TimeoutCallback();

private:
    void RunCaptureStage();
    void RunSaveStage();
    void Finish(Tarvell_ExecuteResult result, int saveStatus);

    QTimer* m_timer;
    // 0 idle, 1 capture pending, 2 save pending.
    int m_stage = 0;
};
