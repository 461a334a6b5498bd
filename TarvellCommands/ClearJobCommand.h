#pragma once

#include "Command.h"

// "Clear Job" on the task manager: forgets the selected job and goes back one screen.
// It always reports itself enabled, so that the button never looks greyed out; a
// disabled command still does nothing when executed.
class ClearJobCommand : public Command
{
    Q_OBJECT

public:
    ClearJobCommand();
    ~ClearJobCommand() override;

    bool IsEnabled() override;
    void Execute() override;
};
