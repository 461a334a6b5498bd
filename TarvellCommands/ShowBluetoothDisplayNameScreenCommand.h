#pragma once

#include "Command.h"

// Shows the Bluetooth display name screen.
class ShowBluetoothDisplayNameScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowBluetoothDisplayNameScreenCommand();
    ~ShowBluetoothDisplayNameScreenCommand() override;

    void Execute() override;
};
