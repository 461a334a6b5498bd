/*
 * Holds one scanned Bluetooth device and the rangefinder kind assigned to it. The kind starts as
 * none and only SetAsLeica or SetAsTruPulse change it, so replacing the device through SetDevice
 * keeps the kind.
 */
#include "BluetoothDeviceInfo.h"

#include <QBluetoothAddress>

BluetoothDeviceInfo::BluetoothDeviceInfo() = default;

BluetoothDeviceInfo::BluetoothDeviceInfo(const QBluetoothDeviceInfo& device)
    : m_device(device)
{
}

QString BluetoothDeviceInfo::GetAddress() const
{
    return m_device.address().toString();
}

QString BluetoothDeviceInfo::GetName() const
{
    return m_device.name();
}

QBluetoothDeviceInfo BluetoothDeviceInfo::GetDevice() const
{
    return m_device;
}

void BluetoothDeviceInfo::SetDevice(const QBluetoothDeviceInfo& device)
{
    m_device = device;
    emit DeviceChanged();
}

// Each setter overwrites the other, so a device is never both kinds at once.
void BluetoothDeviceInfo::SetAsLeica()
{
    m_type = BluetoothRangefinderTypeLeica;
}

void BluetoothDeviceInfo::SetAsTruPulse()
{
    m_type = BluetoothRangefinderTypeTruPulse;
}

bool BluetoothDeviceInfo::IsLeica() const
{
    return m_type == BluetoothRangefinderTypeLeica;
}

bool BluetoothDeviceInfo::IsTruPulse() const
{
    return m_type == BluetoothRangefinderTypeTruPulse;
}
