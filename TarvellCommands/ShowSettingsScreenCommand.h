/*
 * Overrides only Execute; IsEnabled is inherited from Command as is.
 */
#pragma once

#include "Command.h"

// Shows the settings menu.
class ShowSettingsScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowSettingsScreenCommand();
    ~ShowSettingsScreenCommand() override;

    void Execute() override;
};
