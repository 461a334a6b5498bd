#pragma once

#include "Command.h"

// Starts connecting the rangefinder selected in the Bluetooth device list. Success means
// that an attempt has started; how it ends shows in the Bluetooth controller's state.
class BluetoothConnectCommand : public Command
{
    Q_OBJECT

public:
    BluetoothConnectCommand();
    ~BluetoothConnectCommand() override;

    void Execute() override;
    // Constructed, enabled, and at least one rangefinder has been found.
    bool IsEnabled() override;
};
