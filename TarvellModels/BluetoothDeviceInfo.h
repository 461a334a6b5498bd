#pragma once

#include "BluetoothRangefinderType.h"

#include <QBluetoothDeviceInfo>
#include <QObject>
#include <QString>

// A device found by the Bluetooth scan, with the kind of rangefinder it turned out to be.
class BluetoothDeviceInfo : public QObject
{
    Q_OBJECT

public:
    BluetoothDeviceInfo();
    explicit BluetoothDeviceInfo(const QBluetoothDeviceInfo& device);

    // The device address as text, the key used to connect.
    QString GetAddress() const;
    QString GetName() const;
    QBluetoothDeviceInfo GetDevice() const;
    // Replaces the device and announces it; the rangefinder kind is kept.
    void SetDevice(const QBluetoothDeviceInfo& device);

    void SetAsLeica();
    void SetAsTruPulse();
    bool IsLeica() const;
    bool IsTruPulse() const;

signals:
    void DeviceChanged();

private:
    QBluetoothDeviceInfo m_device;
    BluetoothRangefinderType m_type = BluetoothRangefinderTypeNone;
};
