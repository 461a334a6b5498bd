#pragma once

#include "Command.h"

// Switches on the preference "Job Manager Enable", which puts the job manager's button
// on the main menu.
class ShowJobManagerCommand : public Command
{
    Q_OBJECT

public:
    ShowJobManagerCommand();
    ~ShowJobManagerCommand() override;

    void Execute() override;
};
