#pragma once

#include "BluetoothDeviceInfo.h"
#include "IBluetoothScanner.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTimer>

#include <memory>

class QIODevice;

// The instrument's Bluetooth radio for the rangefinder controller: it discovers DISTO
// and TruPulse rangefinders, connects to a DISTO over Bluetooth LE (listing its
// services and the characteristics of the service the controller opens) or to a
// TruPulse over the serial-port profile (passing its text lines on), and reports
// connection, disconnection and errors. Without a Bluetooth adapter every discovery
// and connection fails at once and the scanner lists nothing.
class BluetoothScanner : public IBluetoothScanner
{
    Q_OBJECT

public:
    // A TruPulse that has not accepted the serial connection by then is given up.
    static constexpr int SocketTimeoutMs = 10000;
    // How long a Bluetooth LE scan listens for advertisements.
    static constexpr int LowEnergyDiscoveryTimeoutMs = 7500;
    // Lines shorter than this after trimming are noise, not sentences.
    static constexpr int MinimumLineLength = 7;
    // A TruPulse sentence is well under 100 bytes; this many bytes without a line end
    // are not a sentence and are thrown away rather than kept without bound.
    static constexpr int MaximumLineLength = 1024;

    explicit BluetoothScanner(QObject* parent = nullptr);
    ~BluetoothScanner() override;
    BluetoothScanner(const BluetoothScanner&) = delete;
    BluetoothScanner& operator=(const BluetoothScanner&) = delete;

    const QList<BluetoothDeviceInfo*>* DeviceInfoList() const override;
    const QList<BluetoothServiceInfo*>* ServiceInfoList() const override;
    const QList<BluetoothCharacteristicInfo*>* CharacteristicInfoList() const override;
    bool HasConnection() const override;
    void CloseConnections() override;

    // Passes on every whole line the serial channel holds, trimmed, when it is long
    // enough to be a sentence; a part line waits for the rest.
    void ReadLines(QIODevice* device);

public slots:
    void StartDeviceDiscovery() override;
    void ScanServices(QString address) override;
    void ConnectToService(QString uuid) override;
    void DisconnectFromDevice() override;

    void AddDevice(const QBluetoothDeviceInfo& info);
    void DeviceScanFinished();
    void DeviceScanError(QBluetoothDeviceDiscoveryAgent::Error error);
    void AddLowEnergyService(const QBluetoothUuid& uuid);
    void DeviceConnected();
    void ErrorReceived(QLowEnergyController::Error error);
    void ServiceScanDone();
    void DeviceDisconnected();
    void ServiceDetailsDiscovered(QLowEnergyService::ServiceState newState);
    void ClientConnected();
    void ClientDisconnected();
    void SocketTimeout();
    void ReadSocket();
    void SocketErrror(QBluetoothSocket::SocketError error);
    void SocketStateChanged(QBluetoothSocket::SocketState state);

private:
    void ClearCharacteristics();
    void ClearServices();
    void AppendCharacteristics(QLowEnergyService* service);
    void CreateLowEnergyController();
    void CreateSocket();
    // Lets go of the LE controller or the socket: no more signals from it reach the
    // scanner, and it is deleted once control is back in the event loop, since one of
    // its own signals may be what brought the scanner here.
    void ReleaseLowEnergyController();
    void ReleaseSocket();

    const std::unique_ptr<QBluetoothDeviceDiscoveryAgent> m_discoveryAgent;
    BluetoothDeviceInfo m_currentDevice;
    QString m_lastTargetAddress;

    QList<BluetoothDeviceInfo*> m_devices;
    QList<BluetoothServiceInfo*> m_services;
    QList<BluetoothCharacteristicInfo*> m_characteristics;

    QLowEnergyController* m_controller = nullptr;
    QBluetoothSocket* m_socket = nullptr;
    QTimer m_socketTimer;
    bool m_aborting = false;
};
