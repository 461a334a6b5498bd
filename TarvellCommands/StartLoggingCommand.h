#pragma once

#include "Command.h"

// The main menu's logging button: the switch is made by the button's own controller, the
// command only announces the press.
class StartLoggingCommand : public Command
{
    Q_OBJECT

public:
    StartLoggingCommand();
    ~StartLoggingCommand() override;

    void Execute() override;
};
