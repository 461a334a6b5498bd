/*
 * Wraps one Bluetooth LE characteristic and turns its name, value, handle and property flags into
 * display text. The static helpers do the formatting, so they can be used without an object.
 * SetCharacteristic emits CharacteristicChanged so that anything showing these texts can read them
 * again.
 */
#include "BluetoothCharacteristicInfo.h"

#include "BluetoothServiceInfo.h"

#include <QBluetoothUuid>
#include <QLowEnergyDescriptor>

BluetoothCharacteristicInfo::BluetoothCharacteristicInfo() = default;

BluetoothCharacteristicInfo::BluetoothCharacteristicInfo(const QLowEnergyCharacteristic& characteristic)
    : m_characteristic(characteristic)
{
}

void BluetoothCharacteristicInfo::SetCharacteristic(const QLowEnergyCharacteristic& characteristic)
{
    m_characteristic = characteristic;
    emit CharacteristicChanged();
}

QLowEnergyCharacteristic BluetoothCharacteristicInfo::GetCharacteristic() const
{
    return m_characteristic;
}

QString BluetoothCharacteristicInfo::GetUuid() const
{
    return BluetoothServiceInfo::UuidText(m_characteristic.uuid());
}

QString BluetoothCharacteristicInfo::GetName() const
{
    QString name = m_characteristic.name();
    if (!name.isEmpty())
        return name;
    // Falls back to the user-description descriptor; when that yields no bytes, the name ends as
    // "Unknown".
    const QLowEnergyDescriptor description =
        m_characteristic.descriptor(QBluetoothUuid(QBluetoothUuid::CharacteristicUserDescription));
    name = QString::fromUtf8(description.value());
    if (!name.isEmpty())
        return name;
    return QStringLiteral("Unknown");
}

QString BluetoothCharacteristicInfo::GetValue() const
{
    return ValueText(m_characteristic.value());
}

QString BluetoothCharacteristicInfo::GetHandle() const
{
    // Lower-case hexadecimal without padding: a handle of 37 gives "0x25".
    return QStringLiteral("0x") + QString::number(m_characteristic.handle(), 16);
}

QString BluetoothCharacteristicInfo::GetPermission() const
{
    return PermissionText(m_characteristic.properties());
}

QString BluetoothCharacteristicInfo::ValueText(const QByteArray& value)
{
    if (value.isEmpty())
        return QStringLiteral("<none>");
    // Example: the bytes 'O', 'K', 0 give "OK", a line feed and "4f4b00". The hexadecimal part
    // covers every byte, including those after the NUL.
    const int end = value.indexOf('\0');
    const QByteArray text = end < 0 ? value : value.left(end);
    return QString::fromUtf8(text) + QLatin1Char('\n') + QString::fromLatin1(value.toHex());
}

QString BluetoothCharacteristicInfo::PermissionText(QLowEnergyCharacteristic::PropertyTypes properties)
{
    struct Word
    {
        QLowEnergyCharacteristic::PropertyType property;
        const char* text;
    };
    static const Word words[] = {
        {QLowEnergyCharacteristic::Read, " Read"},
        {QLowEnergyCharacteristic::Write, " Write"},
        {QLowEnergyCharacteristic::Notify, " Notify"},
        {QLowEnergyCharacteristic::Indicate, " Indicate"},
        {QLowEnergyCharacteristic::ExtendedProperty, " ExtendedProperty"},
        {QLowEnergyCharacteristic::Broadcasting, " Broadcast"},
        {QLowEnergyCharacteristic::WriteNoResponse, " WriteNoResp"},
        {QLowEnergyCharacteristic::WriteSigned, " WriteSigned"},
    };
    // Each word carries its own leading space, so Read and Notify give "(  Read Notify )" with two
    // spaces after the bracket, and no flags give "(  )".
    QString text = QStringLiteral("( ");
    for (const Word& word : words) {
        if (properties.testFlag(word.property))
            text += QLatin1String(word.text);
    }
    return text + QStringLiteral(" )");
}
