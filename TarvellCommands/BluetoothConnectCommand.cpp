/*
 * Offers and starts a Bluetooth connection attempt through the Bluetooth controller. IsEnabled
 * adds two tests to the base test: a controller must exist, and its device list must hold at least
 * one device. Execute checks only the base test and the controller, then announces start and end
 * around the controller call.
 */
#include "BluetoothConnectCommand.h"

#include "BluetoothDeviceList.h"
#include "IApplicationModel.h"
#include "IBluetoothController.h"

BluetoothConnectCommand::BluetoothConnectCommand() = default;

BluetoothConnectCommand::~BluetoothConnectCommand() = default;

bool BluetoothConnectCommand::IsEnabled()
{
    if (!IsConstructedAndEnabled())
        return false;
    IBluetoothController* controller = ApplicationModel()->GetBluetoothController();
    if (!controller)
        return false;
    BluetoothDeviceList* devices = controller->GetDeviceList();
    // A null device list counts as empty, so the command is disabled.
    return devices && devices->DeviceCount() > 0;
}

void BluetoothConnectCommand::Execute()
{
    // The device list is not consulted here: with nothing selected the controller refuses
    // and the technician hears of the failure.
    if (!IsConstructedAndEnabled())
        return;
    IBluetoothController* controller = ApplicationModel()->GetBluetoothController();
    if (!controller)
        return;
    NotifySubscribersOfExecutionStart(BluetoothConnect);
    const bool started = controller->ConnectToSelectedDevice();
    NotifySubscribersofExecutionComplete(BluetoothConnect,
                                         started ? ExecuteResultSuccess : ExecuteResultFailure);
}
