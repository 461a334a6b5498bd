/*
 * Wraps one Bluetooth LE service for display and formats UUIDs and service types. The constructor
 * makes this object the service's parent. The guarded pointer lets each getter return an empty
 * string once no service is held.
 */
#include "BluetoothServiceInfo.h"

#include "ExceptionCodes.h"

BluetoothServiceInfo::BluetoothServiceInfo() = default;

BluetoothServiceInfo::BluetoothServiceInfo(QLowEnergyService* service)
{
    if (!service)
        throw ExceptionCodeBadArgument;
    m_service = service;
    service->setParent(this);
}

QLowEnergyService* BluetoothServiceInfo::Service() const
{
    return m_service;
}

QString BluetoothServiceInfo::GetUuid() const
{
    if (!m_service)
        return QString();
    return UuidText(m_service->serviceUuid());
}

QString BluetoothServiceInfo::GetName() const
{
    if (!m_service)
        return QString();
    return m_service->serviceName();
}

QString BluetoothServiceInfo::GetType() const
{
    if (!m_service)
        return QString();
    return TypeText(m_service->type());
}

QString BluetoothServiceInfo::UuidText(const QBluetoothUuid& uuid)
{
    bool converted = false;
    // A 16-bit form is tried first, then a 32-bit one: 0x0005 in 16 bits gives "0x5", since
    // leading zeros are not kept.
    const quint16 uuid16 = uuid.toUInt16(&converted);
    if (converted)
        return QStringLiteral("0x") + QString::number(uuid16, 16);
    const quint32 uuid32 = uuid.toUInt32(&converted);
    if (converted)
        return QStringLiteral("0x") + QString::number(uuid32, 16);
    // A full 128-bit UUID keeps its dashes; only the braces from toString() are removed.
    QString text = uuid.toString();
    text.remove(QLatin1Char('{'));
    text.remove(QLatin1Char('}'));
    return text;
}

QString BluetoothServiceInfo::TypeText(QLowEnergyService::ServiceTypes type)
{
    QString text = type.testFlag(QLowEnergyService::PrimaryService) ? QStringLiteral("primary")
                                                                     : QStringLiteral("secondary");
    if (type.testFlag(QLowEnergyService::IncludedService))
        text += QStringLiteral(" included");
    return QLatin1Char('<') + text + QLatin1Char('>');
}
