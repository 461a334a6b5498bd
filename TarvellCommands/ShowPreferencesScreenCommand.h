/*
 * Overrides only Execute, so IsEnabled comes unchanged from Command.
 */
#pragma once

#include "Command.h"

// Shows the options screen.
class ShowPreferencesScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowPreferencesScreenCommand();
    ~ShowPreferencesScreenCommand() override;

    void Execute() override;
};
