#pragma once

#include "Command.h"

// Shows the power and display settings screen.
class ShowDisplaySettingsScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowDisplaySettingsScreenCommand();
    ~ShowDisplaySettingsScreenCommand() override;

    void Execute() override;
};
