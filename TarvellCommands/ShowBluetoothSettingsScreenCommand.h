/*
 * Declares only a constructor, destructor and Execute override, so IsEnabled is inherited from
 * Command.
 */
#pragma once

#include "Command.h"

// Shows the Bluetooth settings screen.
class ShowBluetoothSettingsScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowBluetoothSettingsScreenCommand();
    ~ShowBluetoothSettingsScreenCommand() override;

    void Execute() override;
};
