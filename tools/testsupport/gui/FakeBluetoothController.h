#pragma once

#include "BluetoothDeviceList.h"
#include "IBluetoothController.h"

// A rangefinder link for tests of the Bluetooth icon, spinner, failure popup and connect
// command: a real device list the test fills and selects in, and the connection state as
// plain flags. A connection attempt is counted and, with a selected device, leaves the
// link pending.
class FakeBluetoothController : public IBluetoothController
{
public:
    BluetoothDeviceList* GetDeviceList() override { return &devices; }
    bool ConnectToSelectedDevice() override
    {
        ++connectAttempts;
        if (!devices.SelectedDevice())
            return false;
        pending = true;
        return true;
    }
    bool DisconnectDevice() override
    {
        ++disconnects;
        return true;
    }
    bool IsConnectionPending() override { return pending; }
    bool HasConnectionFailed() override { return failed; }
    void ClearConnectionFailed() override
    {
        ++failureClears;
        failed = false;
    }
    bool IsLinkConnected() override { return linkConnected; }

    BluetoothDeviceList devices;
    bool pending = false;
    bool failed = false;
    bool linkConnected = false;
    int connectAttempts = 0;
    int disconnects = 0;
    int failureClears = 0;
};
