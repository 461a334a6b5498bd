/*
 * Holds the application model from Construct until Shutdown, which also clears the connection flag
 * that IsConnected reports.
 */
#include "BluetoothPeripheralModel.h"

BluetoothPeripheralModel::BluetoothPeripheralModel() = default;

BluetoothPeripheralModel::~BluetoothPeripheralModel() = default;

bool BluetoothPeripheralModel::IsConnected()
{
    return m_connected;
}

void BluetoothPeripheralModel::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void BluetoothPeripheralModel::Shutdown()
{
    m_connected = false;
    m_applicationModel = nullptr;
}
