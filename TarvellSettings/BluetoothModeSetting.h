#pragma once

#include "BluetoothModeType.h"
#include "IEnumeratedSettingValue.h"

#include <QVector>

// The Bluetooth roles the technician can choose.
class BluetoothModeSetting : public IEnumeratedSettingValue
{
public:
    BluetoothModeSetting(BluetoothModeType mode, const QString& displayName,
                         const QString& asciiName, unsigned int key);
    BluetoothModeSetting(const BluetoothModeSetting&) = delete;
    BluetoothModeSetting& operator=(const BluetoothModeSetting&) = delete;

    // Inactive, central, peripheral. Built on first use and kept until the process ends.
    static const QVector<BluetoothModeSetting*>& AllValues();
    // Inactive.
    static BluetoothModeSetting* DefaultValue();
    // The value of that mode, or null.
    static BluetoothModeSetting* GetSettingByMode(BluetoothModeType mode);

    const QString& DisplayName() const override;
    unsigned int KeyValue() const override;
    const QString& AsciiMetadataName() const override;

    BluetoothModeType CurrentBluetoothMode() const;

private:
    const unsigned int m_key;
    const BluetoothModeType m_mode;
    const QString m_displayName;
    const QString m_asciiName;
};
