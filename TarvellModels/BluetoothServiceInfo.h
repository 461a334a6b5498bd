#pragma once

#include <QBluetoothUuid>
#include <QLowEnergyService>
#include <QObject>
#include <QPointer>
#include <QString>

// A Bluetooth LE service of the connected rangefinder, with texts for display. The
// description owns the service: the service is deleted with it.
class BluetoothServiceInfo : public QObject
{
    Q_OBJECT

public:
    // A description without a service: every text is empty.
    BluetoothServiceInfo();
    // Takes ownership of the service; a null service throws ExceptionCodeBadArgument.
    explicit BluetoothServiceInfo(QLowEnergyService* service);

    QLowEnergyService* Service() const;
    QString GetUuid() const;
    QString GetName() const;
    // "<primary>" or "<secondary>", with " included" before the ">" for an included service.
    QString GetType() const;

    // The short form of a UUID: "0x" and lower-case hexadecimal without leading zeros for
    // a 16-bit or 32-bit UUID, otherwise the full UUID text without braces. Services and
    // characteristics are matched by this text.
    static QString UuidText(const QBluetoothUuid& uuid);
    // The type text of GetType for the given service type flags.
    static QString TypeText(QLowEnergyService::ServiceTypes type);

signals:
    void ServiceChanged();

private:
    QPointer<QLowEnergyService> m_service;
};
