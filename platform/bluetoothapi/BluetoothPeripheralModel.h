#pragma once

#include "IApplicationSubModel.h"
#include "IBluetoothPeripheralModel.h"

// The instrument as a Bluetooth peripheral of the companion application. An application
// sub-model: created without collaborators, constructed with the application model and
// shut down before it goes.
class BluetoothPeripheralModel : public IBluetoothPeripheralModel, public IApplicationSubModel
{
public:
    BluetoothPeripheralModel();
    BluetoothPeripheralModel(const BluetoothPeripheralModel&) = delete;
    BluetoothPeripheralModel& operator=(const BluetoothPeripheralModel&) = delete;
    virtual ~BluetoothPeripheralModel();

    // A companion application is connected over the peripheral link.
    bool IsConnected() override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

private:
    IApplicationModel* m_applicationModel = nullptr;
    bool m_connected = false;
};
