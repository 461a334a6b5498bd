/*
 * Answers whether a Bluetooth peripheral is connected, stepping from the application model to its
 * peripheral model and returning false at any null.
 */
#include "SystemPopupTexts.h"

#include "IApplicationModel.h"
#include "IBluetoothPeripheralModel.h"

bool IsPeripheralConnected(IApplicationModel* applicationModel)
{
    if (!applicationModel)
        return false;
    IBluetoothPeripheralModel* peripheral = applicationModel->GetBluetoothPeripheralModel();
    return peripheral && peripheral->IsConnected();
}
