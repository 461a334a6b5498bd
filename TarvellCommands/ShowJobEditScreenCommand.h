#pragma once

#include "Command.h"

// Shows the screen that adds the current target to a job.
class ShowJobEditScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowJobEditScreenCommand();
    ~ShowJobEditScreenCommand() override;

    void Execute() override;
};
