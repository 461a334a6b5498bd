#pragma once

#include <QByteArray>
#include <QLowEnergyCharacteristic>
#include <QObject>
#include <QString>

// A Bluetooth LE characteristic of the connected rangefinder, with texts for display.
class BluetoothCharacteristicInfo : public QObject
{
    Q_OBJECT

public:
    BluetoothCharacteristicInfo();
    explicit BluetoothCharacteristicInfo(const QLowEnergyCharacteristic& characteristic);

    // Replaces the characteristic and announces it.
    void SetCharacteristic(const QLowEnergyCharacteristic& characteristic);
    QLowEnergyCharacteristic GetCharacteristic() const;

    // The short UUID text, as for services.
    QString GetUuid() const;
    // The characteristic's name, else its user description, else "Unknown".
    QString GetName() const;
    QString GetValue() const;
    // "0x" and the attribute handle in hexadecimal.
    QString GetHandle() const;
    QString GetPermission() const;

    // "<none>" for an empty value; otherwise its text up to the first NUL byte, a line
    // feed and the value in lower-case hexadecimal.
    static QString ValueText(const QByteArray& value);
    // "( ", one word per property present (read, write, notify and indicate first), " )".
    static QString PermissionText(QLowEnergyCharacteristic::PropertyTypes properties);

signals:
    void CharacteristicChanged();

private:
    QLowEnergyCharacteristic m_characteristic;
};
