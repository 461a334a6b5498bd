#pragma once

#include "Command.h"

// Goes back to the screen below the current one in the history (the main menu when
// there is none).
class GoBackToPreviousScreenCommand : public Command
{
    Q_OBJECT

public:
    GoBackToPreviousScreenCommand();
    ~GoBackToPreviousScreenCommand() override;

    void Execute() override;
};
