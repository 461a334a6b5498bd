#pragma once

#include "Command.h"

// Shows the job manager screen.
class ShowJobManagerScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowJobManagerScreenCommand();
    ~ShowJobManagerScreenCommand() override;

    void Execute() override;
};
