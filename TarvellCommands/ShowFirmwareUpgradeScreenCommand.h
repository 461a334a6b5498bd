#pragma once

#include "Command.h"

// Shows the firmware upgrade screen.
class ShowFirmwareUpgradeScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowFirmwareUpgradeScreenCommand();
    ~ShowFirmwareUpgradeScreenCommand() override;

    void Execute() override;
};
