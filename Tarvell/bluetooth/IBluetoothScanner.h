#pragma once

#include <QList>
#include <QObject>
#include <QString>

class BluetoothCharacteristicInfo;
class BluetoothDeviceInfo;
class BluetoothServiceInfo;

// What the rangefinder controller asks of the Bluetooth radio: discover rangefinders,
// connect to one (Bluetooth LE for a DISTO, the serial-port profile for a TruPulse),
// open the DISTO's measurement service, and report what becomes known and what goes
// wrong. The controller drives it through the four command slots and listens to its
// signals; everything runs on the GUI thread.
class IBluetoothScanner : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The rangefinders found so far, the services of the connected DISTO and the
    // characteristics of its opened service. The scanner owns the lists and their
    // entries; an entry may go away at the next command or signal. Null when the
    // scanner has no such list.
    virtual const QList<BluetoothDeviceInfo*>* DeviceInfoList() const = 0;
    virtual const QList<BluetoothServiceInfo*>* ServiceInfoList() const = 0;
    virtual const QList<BluetoothCharacteristicInfo*>* CharacteristicInfoList() const = 0;
    // A Bluetooth LE controller or a serial socket still exists.
    virtual bool HasConnection() const = 0;
    // Drops the Bluetooth LE controller and the serial socket without waiting for the
    // rangefinder, and stops a running discovery; no signal follows.
    virtual void CloseConnections() = 0;

public slots:
    // Starts a scan; DevicesUpdated follows when it ends or fails, and ScanFinished
    // after DevicesUpdated when it ended normally.
    virtual void StartDeviceDiscovery() = 0;
    // Connects to the listed rangefinder with that address text.
    virtual void ScanServices(QString address) = 0;
    // Opens the DISTO service with that UUID text and lists its characteristics.
    virtual void ConnectToService(QString uuid) = 0;
    // Disconnects the rangefinder; Disconnected follows.
    virtual void DisconnectFromDevice() = 0;

signals:
    void DevicesUpdated();
    void ServicesUpdated();
    void CharacteristicsUpdated();
    void StateChanged();
    void Disconnected();
    void RandomAddressChanged();
    void ScannerError();
    void ScanFinished();
    // The DISTO's radio link is up (or the TruPulse socket is connecting).
    void Connected();
    // The TruPulse serial channel is connected.
    void SocketConnected();
    // One text line from the TruPulse.
    void MessageReceived(QString cmd);
    void UnknownError(QString address);
};
