/*
 * Builds the three Bluetooth role values once, on the first call, each tied to one
 * BluetoothModeType, and finds a value either by list position (for the default) or by role.
 */
#include "BluetoothModeSetting.h"

BluetoothModeSetting::BluetoothModeSetting(BluetoothModeType mode, const QString& displayName,
                                           const QString& asciiName, unsigned int key)
    : m_key(key)
    , m_mode(mode)
    , m_displayName(displayName)
    , m_asciiName(asciiName)
{
}

const QVector<BluetoothModeSetting*>& BluetoothModeSetting::AllValues()
{
    // Shared by every Bluetooth-mode setting for the life of the process; held through a
    // pointer that is never released so that the values stay reachable to the end.
    static const QVector<BluetoothModeSetting*>* const values = [] {
        auto* list = new QVector<BluetoothModeSetting*>;
        // Each key equals the numeric value of its mode, 0 to 2, and also its index in the list.
        list->append(new BluetoothModeSetting(BluetoothModeType::Inactive,
                                              QStringLiteral("Inactive"),
                                              QStringLiteral("Inactive"), 0));
        list->append(new BluetoothModeSetting(BluetoothModeType::Central, QStringLiteral("Central"),
                                              QStringLiteral("Central"), 1));
        list->append(new BluetoothModeSetting(BluetoothModeType::Peripheral,
                                              QStringLiteral("Peripheral"),
                                              QStringLiteral("Peripheral"), 2));
        return list;
    }();
    return *values;
}

BluetoothModeSetting* BluetoothModeSetting::DefaultValue()
{
    // Index 0 is the Inactive entry; moving entries in the list would change the default.
    return AllValues().at(0);
}

BluetoothModeSetting* BluetoothModeSetting::GetSettingByMode(BluetoothModeType mode)
{
    // The search is linear and every enumerator has an entry, so null comes back only for a mode
    // value outside the three, such as one cast from 3.
    for (BluetoothModeSetting* value : AllValues()) {
        if (value->CurrentBluetoothMode() == mode)
            return value;
    }
    return nullptr;
}

const QString& BluetoothModeSetting::DisplayName() const
{
    return m_displayName;
}

unsigned int BluetoothModeSetting::KeyValue() const
{
    return m_key;
}

const QString& BluetoothModeSetting::AsciiMetadataName() const
{
    return m_asciiName;
}

BluetoothModeType BluetoothModeSetting::CurrentBluetoothMode() const
{
    return m_mode;
}
