#pragma once

#include "ObservableModel.h"

class BluetoothDeviceList;

// The laser rangefinder link as the Bluetooth screens, the status icon, the
// connection-failure popup and the connect command see it: the rangefinders found, the
// connection to the selected one and how that connection stands. Observers are told
// when a rangefinder is listed, when the list is emptied, when a connection becomes
// ready and when a disconnection has been handled.
class IBluetoothController : public ObservableModel
{
public:
    // The rangefinders found by the scans; owned by the controller.
    virtual BluetoothDeviceList* GetDeviceList() = 0;
    // Connects to the selected rangefinder, or, when one is connected or an attempt is
    // under way, disconnects first and reconnects afterwards. False only when no
    // rangefinder is selected.
    virtual bool ConnectToSelectedDevice() = 0;
    // Disconnects the rangefinder; does nothing while an attempt is under way. True.
    virtual bool DisconnectDevice() = 0;
    // A connection attempt is under way.
    virtual bool IsConnectionPending() = 0;
    // The last attempt failed; stays set until ClearConnectionFailed.
    virtual bool HasConnectionFailed() = 0;
    virtual void ClearConnectionFailed() = 0;
    // The radio link of a DISTO is up but its measurement channel is not ready yet.
    virtual bool IsLinkConnected() = 0;

    virtual ~IBluetoothController() = default;
};
