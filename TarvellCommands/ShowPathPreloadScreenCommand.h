#pragma once

#include "Command.h"

// Shows the list of preloaded microwave paths.
class ShowPathPreloadScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowPathPreloadScreenCommand();
    ~ShowPathPreloadScreenCommand() override;

    void Execute() override;
    // Whether there is a preloaded path to choose; the enabled flag is not consulted
    // (Execute still acts on the flag alone, whatever the list holds).
    bool IsEnabled() override;
};
