#pragma once

#include "Command.h"

// Shows the height input settings screen.
class ShowHeightSettingsScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowHeightSettingsScreenCommand();
    ~ShowHeightSettingsScreenCommand() override;

    void Execute() override;
};
