#pragma once

#include "IBluetoothPeripheralModel.h"

// The companion-application link as the test sets it.
class FakeBluetoothPeripheralModel : public IBluetoothPeripheralModel
{
public:
    bool IsConnected() override { return connected; }

    bool connected = false;
};
