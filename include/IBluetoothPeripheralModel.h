#pragma once

// The status view of the Bluetooth peripheral link (a phone or tablet connected to the
// instrument). The object behind it is also an application sub-model.
class IBluetoothPeripheralModel
{
public:
    // A Bluetooth peripheral connection is active.
    virtual bool IsConnected() = 0;
};
