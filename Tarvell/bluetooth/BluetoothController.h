#pragma once

#include "BluetoothDeviceList.h"
#include "IApplicationSubModel.h"
#include "IBluetoothController.h"

#include <QByteArray>
#include <QLowEnergyCharacteristic>
#include <QLowEnergyDescriptor>
#include <QLowEnergyService>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class IApplicationModel;
class IBluetoothScanner;
class IHeight;

// The laser rangefinder over Bluetooth. While the Bluetooth mode is "Central" it keeps
// discovering rangefinders, lists them for the Bluetooth screen, connects to the first
// one found and to whichever the technician selects, sets up the DISTO's measurement
// indications or takes the TruPulse's sentences, and writes every measured distance, in
// metres, into the shared height as its rangefinder height. It never changes which
// height source is active. Leaving Central mode drops the connection and the list.
//
// Time comes from a clock (milliseconds, monotonic) that tests can set: the 1 s tick,
// the 30 s connection time-out and the 5 s reconnection delay are all measured on it.
class BluetoothController : public QObject, public IApplicationSubModel, public IBluetoothController
{
    Q_OBJECT

public:
    using Clock = std::function<qint64()>;

    static constexpr int TickIntervalMs = 1000;
    static constexpr int ConnectionTimeoutMs = 30000;
    static constexpr int ReconnectDelayMs = 5000;
    static const QString MeasurementServiceUuid;
    static const QString MeasurementCharacteristicUuid;

    // With the instrument's own Bluetooth scanner and the monotonic clock.
    BluetoothController();
    // With the given scanner, which the controller takes over, and clock (the monotonic
    // clock when empty).
    BluetoothController(IBluetoothScanner* scanner, Clock clock);
    ~BluetoothController() override;
    BluetoothController(const BluetoothController&) = delete;
    BluetoothController& operator=(const BluetoothController&) = delete;

    // Keeps the application model and its shared height, and starts the 1 s tick.
    void Construct(IApplicationModel* applicationModel) override;
    // Disconnects a connected rangefinder or abandons an attempt, and stops the tick.
    void Shutdown() override;

    BluetoothDeviceList* GetDeviceList() override;
    bool ConnectToSelectedDevice() override;
    bool DisconnectDevice() override;
    bool IsConnectionPending() override;
    bool HasConnectionFailed() override;
    void ClearConnectionFailed() override;
    bool IsLinkConnected() override;

    // One step of the 1 s tick: first the connection time-out and the reconnection
    // when they are due, then discovery in Central mode or the teardown in any other.
    void Tick();

signals:
    void CommandStartDeviceDiscovery();
    void CommandScanServices(QString address);
    void CommandConnectToService(QString uuid);
    void CommandDisconnectFromDevice();

public slots:
    void ScannerDevicesUpdated();
    void ScannerServicesUpdated();
    void ScannerCharacteristicsUpdated();
    void ScannerStateChanged();
    void ScannerDisconnected();
    void ScannerRandomAddressChanged();
    void ScannerError();
    void ScannerScanFinished();
    void DescriptorWriteError(QLowEnergyService::ServiceError error);
    void MeasurementDescriptorUpdated(const QLowEnergyDescriptor& descriptor, const QByteArray& value);
    void MeasurementCharacteristicRead(const QLowEnergyCharacteristic& characteristic, const QByteArray& value);
    void StartReconnect();
    void ConnectionTimeout();
    void DeviceConnected();
    void SocketConnected();
    void MessageReceived(QString msg);
    void UnknownErrorRecieved(QString address);

private:
    // Where the automatic connection to the first rangefinder found stands.
    enum AutoConnectState
    {
        AutoConnectNoDevice = 0,
        AutoConnectAtScanEnd = 1,
        AutoConnectDone = 2
    };

    bool IsCentralMode() const;
    bool IsBluetoothScreenShown() const;
    void LeaveCentralMode();
    void ConnectionReady();
    void ClearSetupFlags();
    void StartConnectionTimeout();
    void StopConnectionTimeout();
    void StopReconnect();
    void RunDueDeadlines();
    void StoreRangefinderHeight(double metres);
    void LogError(const QString& message, const char* sourceFile, int line);

    IApplicationModel* m_applicationModel = nullptr;
    IHeight* m_height = nullptr;

    IBluetoothScanner* m_scanner = nullptr;
    const std::unique_ptr<BluetoothDeviceList> m_deviceList;
    const Clock m_clock;

    QPointer<QLowEnergyService> m_measurementService;
    QLowEnergyCharacteristic m_measurementCharacteristic;
    QString m_deviceName;

    QTimer m_tickTimer;
    // The two timers only wake the controller; whether a deadline has passed is
    // decided on the clock.
    QTimer m_reconnectTimer;
    QTimer m_connectionTimeoutTimer;
    std::optional<qint64> m_reconnectDeadline;
    std::optional<qint64> m_connectionDeadline;

    bool m_serviceFound = false;
    bool m_characteristicFound = false;
    bool m_connectionPending = false;
    bool m_discoveryRunning = false;
    bool m_connected = false;
    bool m_reconnectRequested = false;
    bool m_linkConnected = false;
    bool m_connectionFailed = false;
    int m_autoConnectState = AutoConnectNoDevice;
};
