/*
 * Finds, connects to and reads laser rangefinders through the scanner, and writes each measured
 * distance in metres into the shared height. A 1 s tick restarts discovery while the Bluetooth
 * mode is Central and tears everything down in any other mode. The scanner's signals drive the
 * rest in order: found devices are listed and the first one is auto-selected; at scan end it is
 * connected; for a DISTO the measurement service and then its characteristic are found and
 * indications are switched on; a TruPulse is ready once its socket connects. The controller
 * reaches the scanner only through its Command signals. m_connectionPending, m_connected and
 * m_reconnectRequested, together with the two deadlines, carry each attempt between these slots.
 * The two single-shot timers only wake RunDueDeadlines, which decides on the clock.
 */
#include "BluetoothController.h"

#include "BluetoothCharacteristicInfo.h"
#include "BluetoothDeviceInfo.h"
#include "BluetoothModeSetting.h"
#include "BluetoothScanner.h"
#include "BluetoothServiceInfo.h"
#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IHeight.h"
#include "ILogManager.h"
#include "IPreferencesModel.h"
#include "IViewManager.h"
#include "TruPulseSentence.h"

#include <QBluetoothUuid>
#include <QDebug>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QtEndian>

#include <chrono>
#include <cmath>
#include <cstring>

// Compared as text with the UUID each listed service reports. If no service matches, the DISTO
// set-up never goes past the service step, and the attempt ends at its time-out.
const QString BluetoothController::MeasurementServiceUuid = QStringLiteral("3ab10100-f831-4395-b29d-570977d5bf94");
const QString BluetoothController::MeasurementCharacteristicUuid =
    QStringLiteral("3ab10101-f831-4395-b29d-570977d5bf94");

namespace
{
// Written to the client characteristic configuration of the DISTO's distance
// characteristic: indications on, so that every measurement is sent and acknowledged.
const QByteArray kIndicationsOn = QByteArray::fromHex("0200");
// Replaced by kTruPulseName in the listed name, so a name such as "00-1B-35-AA" is shown as
// "TruPulse-AA".
const QString kTruPulseVendorPrefix = QStringLiteral("00-1B-35");
const QString kTruPulseName = QStringLiteral("TruPulse");

// Default clock. It uses steady_clock, so deadlines do not move when the wall clock is set. Its
// epoch is arbitrary, so only differences between readings mean anything.
qint64 MonotonicMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}

BluetoothController::BluetoothController()
    : BluetoothController(new BluetoothScanner, Clock())
{
}

// A null scanner throws ExceptionCodeBadArgument before anything is wired. An empty Clock falls
// back to MonotonicMilliseconds, so m_clock is always callable.
BluetoothController::BluetoothController(IBluetoothScanner* scanner, Clock clock)
    : m_scanner(scanner)
    , m_deviceList(std::make_unique<BluetoothDeviceList>())
    , m_clock(clock ? std::move(clock) : Clock(&MonotonicMilliseconds))
{
    if (!m_scanner)
        throw ExceptionCodeBadArgument;
    // The scanner becomes a child of the controller. The destructor still deletes it explicitly,
    // ahead of QObject's own cleanup of children.
    m_scanner->setParent(this);

    // Scanner events arrive as slots. With auto connections and both objects on one thread, each
    // slot runs inside the scanner's emit.
    connect(m_scanner, &IBluetoothScanner::DevicesUpdated, this, &BluetoothController::ScannerDevicesUpdated);
    connect(m_scanner, &IBluetoothScanner::ServicesUpdated, this, &BluetoothController::ScannerServicesUpdated);
    connect(m_scanner, &IBluetoothScanner::CharacteristicsUpdated, this,
            &BluetoothController::ScannerCharacteristicsUpdated);
    connect(m_scanner, &IBluetoothScanner::StateChanged, this, &BluetoothController::ScannerStateChanged);
    connect(m_scanner, &IBluetoothScanner::Disconnected, this, &BluetoothController::ScannerDisconnected);
    connect(m_scanner, &IBluetoothScanner::RandomAddressChanged, this,
            &BluetoothController::ScannerRandomAddressChanged);
    connect(m_scanner, &IBluetoothScanner::ScannerError, this, &BluetoothController::ScannerError);
    connect(m_scanner, &IBluetoothScanner::ScanFinished, this, &BluetoothController::ScannerScanFinished);
    connect(m_scanner, &IBluetoothScanner::Connected, this, &BluetoothController::DeviceConnected);
    connect(m_scanner, &IBluetoothScanner::SocketConnected, this, &BluetoothController::SocketConnected);
    connect(m_scanner, &IBluetoothScanner::MessageReceived, this, &BluetoothController::MessageReceived);
    connect(m_scanner, &IBluetoothScanner::UnknownError, this, &BluetoothController::UnknownErrorRecieved);

    // Commands reach the scanner only through these signals. On one thread, the scanner's work and
    // any signals it emits back therefore finish before the emitting controller method continues.
    connect(this, &BluetoothController::CommandStartDeviceDiscovery, m_scanner,
            &IBluetoothScanner::StartDeviceDiscovery);
    connect(this, &BluetoothController::CommandScanServices, m_scanner, &IBluetoothScanner::ScanServices);
    connect(this, &BluetoothController::CommandConnectToService, m_scanner, &IBluetoothScanner::ConnectToService);
    connect(this, &BluetoothController::CommandDisconnectFromDevice, m_scanner,
            &IBluetoothScanner::DisconnectFromDevice);

    m_tickTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_tickTimer, &QTimer::timeout, this, &BluetoothController::Tick);

    // Both deadline timers are single-shot, and only RunDueDeadlines re-arms them while a deadline
    // remains.
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &BluetoothController::RunDueDeadlines);
    m_connectionTimeoutTimer.setSingleShot(true);
    m_connectionTimeoutTimer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_connectionTimeoutTimer, &QTimer::timeout, this, &BluetoothController::RunDueDeadlines);
}

BluetoothController::~BluetoothController()
{
    // The timers stop first, so no tick or deadline slot can run while teardown is under way.
    m_tickTimer.stop();
    m_reconnectTimer.stop();
    m_connectionTimeoutTimer.stop();
    // The scanner goes first, while the controller is still whole: tearing down its
    // Bluetooth objects must not call back into a half-destroyed controller.
    m_scanner->disconnect(this);
    // Removes the Command connections from this controller to the scanner. The line above removes
    // the scanner-to-controller direction.
    disconnect(m_scanner);
    delete m_scanner;
    m_scanner = nullptr;
}

// ---- Sub-model ----

void BluetoothController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // A null model is accepted. The height then stays null, measurements are dropped, and
    // IsCentralMode is false, so every tick runs the teardown.
    m_height = applicationModel ? applicationModel->GetHeight() : nullptr;
    // Discovery only ever starts from the tick, so nothing happens before Construct.
    m_tickTimer.start(TickIntervalMs);
}

void BluetoothController::Shutdown()
{
    // Only a live or pending connection is told to disconnect. Neither reconnection nor time-out
    // can follow, because both are stopped just below.
    if (m_connected || m_connectionPending)
        emit CommandDisconnectFromDevice();
    // Nothing more is started against an application that is going away.
    m_tickTimer.stop();
    StopReconnect();
    StopConnectionTimeout();
}

// ---- IBluetoothController ----

BluetoothDeviceList* BluetoothController::GetDeviceList()
{
    return m_deviceList.get();
}

// Returns false only when nothing is selected. From idle, it remembers the name, starts the 30 s
// time-out and asks the scanner for the device's services. Otherwise it flags a reconnection and
// disconnects, and ScannerDisconnected then schedules StartReconnect 5 s later.
bool BluetoothController::ConnectToSelectedDevice()
{
    const DeviceDescription_t* selected = m_deviceList->SelectedDevice();
    if (!selected)
        return false;

    if (!m_connected && !m_connectionPending) {
        m_connectionPending = true;
        m_deviceName = selected->name;
        // Copied from the list entry before the emit, since the scanner's reaction runs before the
        // call returns.
        const QString address = selected->address;
        qDebug().noquote() << "Starting connection to" << m_deviceName;
        StartConnectionTimeout();
        emit CommandScanServices(address);
        return true;
    }

    // Connected, or an attempt under way: disconnect first; the disconnection brings
    // the reconnection.
    StartConnectionTimeout();
    m_reconnectRequested = true;
    emit CommandDisconnectFromDevice();
    return true;
}

bool BluetoothController::DisconnectDevice()
{
    // While an attempt is pending this does nothing; only its time-out, an error or the scanner
    // can end it. Both paths return true.
    if (m_connectionPending)
        return true;
    emit CommandDisconnectFromDevice();
    return true;
}

bool BluetoothController::IsConnectionPending()
{
    return m_connectionPending;
}

bool BluetoothController::HasConnectionFailed()
{
    return m_connectionFailed;
}

void BluetoothController::ClearConnectionFailed()
{
    m_connectionFailed = false;
}

bool BluetoothController::IsLinkConnected()
{
    return m_linkConnected;
}

// ---- Tick ----

void BluetoothController::Tick()
{
    // Deadlines are checked on every tick too, so a missed timer wake-up delays a due deadline by
    // at most one tick.
    RunDueDeadlines();

    if (!IsCentralMode()) {
        // Runs on every tick outside Central mode. After the first pass it finds nothing left to
        // tear down, apart from clearing flags.
        LeaveCentralMode();
        return;
    }
    // Only one discovery runs at a time. ScannerDevicesUpdated clears the flag, and the scanner
    // emits that signal at scan end and on a scan error.
    if (m_discoveryRunning || m_connectionPending)
        return;
    // A connected rangefinder is left alone unless the technician looks at the list.
    if (m_connected && !IsBluetoothScreenShown())
        return;

    m_discoveryRunning = true;
    qDebug() << "Restarting device discovery";
    emit CommandStartDeviceDiscovery();
}

bool BluetoothController::IsCentralMode() const
{
    // Any missing link (model, preferences, setting, or a value of another type) counts as not
    // Central.
    if (!m_applicationModel)
        return false;
    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    IEnumeratedSetting* setting = preferences ? preferences->GetBluetoothModeSetting() : nullptr;
    const auto* mode = setting ? dynamic_cast<const BluetoothModeSetting*>(setting->GetCurrentValue()) : nullptr;
    return mode && mode->CurrentBluetoothMode() == BluetoothModeType::Central;
}

bool BluetoothController::IsBluetoothScreenShown() const
{
    IViewManager* views = m_applicationModel ? m_applicationModel->GetViewManager() : nullptr;
    return views && views->CurrentScreen() == Bluetooth;
}

void BluetoothController::LeaveCentralMode()
{
    // Clearing m_reconnectRequested before ScannerDisconnected is called below keeps that call
    // from scheduling a new attempt.
    m_connectionPending = false;
    // Any attempt goes with the mode: no reconnection or time-out may follow it.
    m_reconnectRequested = false;
    StopReconnect();
    StopConnectionTimeout();

    if (m_connected)
        emit CommandDisconnectFromDevice();
    // CloseConnections releases the scanner's objects with their signals cut, so no Disconnected
    // arrives. ScannerDisconnected is called here so the list and the flags still reset.
    if (m_scanner->HasConnection()) {
        m_scanner->CloseConnections();
        m_discoveryRunning = false;
        ScannerDisconnected();
    }
    if (m_deviceList->DeviceCount() > 0) {
        m_deviceList->RemoveAll();
        NotifyObserversOfChange();
    }
    // Rearms the automatic connection, so the first rangefinder heard after a return to Central
    // mode is selected and connected again.
    m_autoConnectState = AutoConnectNoDevice;
}

// ---- Discovery ----

void BluetoothController::ScannerDevicesUpdated()
{
    // The scanner emits DevicesUpdated when a scan ends or fails, so discovery counts as over
    // here, whether or not any device was found.
    m_discoveryRunning = false;
    const QList<BluetoothDeviceInfo*>* found = m_scanner->DeviceInfoList();
    if (!found)
        return;

    static const QRegularExpression digits(QStringLiteral("(\\d+)"));
    // A copy: observers told of a new entry may act on the scanner.
    const QList<BluetoothDeviceInfo*> devices = *found;
    for (const BluetoothDeviceInfo* info : devices) {
        if (!info)
            continue;
        const QString name = info->GetName();
        // A device already listed under this exact name is skipped.
        if (m_deviceList->GetDeviceByName(name))
            continue;

        DeviceDescription_t device;
        device.name = name;
        device.address = info->GetAddress();
        device.connected = 0;
        bool accepted = false;
        // A TruPulse is always accepted; it carries serial number -1.
        if (info->IsTruPulse()) {
            device.type = BluetoothRangefinderTypeTruPulse;
            device.serialNumber = -1;
            device.name.replace(kTruPulseVendorPrefix, kTruPulseName);
            accepted = true;
        } else if (info->IsLeica()) {
            device.type = BluetoothRangefinderTypeLeica;
            // The serial number is the first run of digits, after the model name.
            const QRegularExpressionMatch match = digits.match(name);
            if (match.hasMatch() && match.capturedStart() != 0) {
                bool ok = false;
                const int serialNumber = match.captured(1).toInt(&ok, 10);
                if (ok) {
                    device.serialNumber = serialNumber;
                    accepted = true;
                }
            }
        }

        if (!accepted) {
            qWarning().noquote().nospace() << "Could not add device: '" << name << "' (" << device.address << ")";
            continue;
        }

        m_deviceList->AddDevice(device);
        // Only the first device accepted since the last rearm is selected automatically. The
        // connection waits for ScannerScanFinished, so later entries in the same scan are still
        // listed first.
        if (m_autoConnectState == AutoConnectNoDevice) {
            m_autoConnectState = AutoConnectAtScanEnd;
            m_deviceList->SetSelectedDeviceByName(device.name);
        }
        NotifyObserversOfChange();
    }
}

// The scanner emits ScanFinished right after DevicesUpdated, so the auto-selected device is
// already in the list here. A scan that ends in an error emits no ScanFinished.
void BluetoothController::ScannerScanFinished()
{
    if (m_autoConnectState != AutoConnectAtScanEnd)
        return;
    // A scan that was already running when Bluetooth left Central mode still ends and
    // lists what it heard; the rangefinder it found must not be connected then. The
    // next tick empties the list and rearms the automatic connection.
    if (!IsCentralMode())
        return;
    // Marked done before connecting, so the automatic connection happens once until
    // LeaveCentralMode rearms it.
    m_autoConnectState = AutoConnectDone;
    ConnectToSelectedDevice();
}

// ---- DISTO set-up ----

void BluetoothController::DeviceConnected()
{
    // Set when the scanner reports a link; ClearSetupFlags clears it on ready, error,
    // disconnection and time-out.
    m_linkConnected = true;
}

void BluetoothController::ScannerServicesUpdated()
{
    // The scanner emits ServicesUpdated once per discovered service, and also when lists are
    // cleared or discovery ends with none. Each call rescans the whole list.
    const QList<BluetoothServiceInfo*>* services = m_scanner->ServiceInfoList();
    if (!services) {
        LogError(QStringLiteral("Null service info list returned by scanner"), __FILE__, __LINE__);
        return;
    }
    // Only the first matching service triggers CommandConnectToService per attempt. The flag is
    // reset through ClearSetupFlags.
    if (m_serviceFound)
        return;

    for (const BluetoothServiceInfo* info : *services) {
        if (!info || info->GetUuid() != MeasurementServiceUuid)
            continue;
        m_serviceFound = true;
        // Kept in a QPointer, so it reads null if the service object is deleted before its
        // characteristics arrive.
        m_measurementService = info->Service();
        emit CommandConnectToService(MeasurementServiceUuid);
        return;
    }
}

void BluetoothController::ScannerCharacteristicsUpdated()
{
    // Same once-per-attempt rule as the service step. Characteristic lists are emptied and
    // refilled several times during one attempt.
    if (m_characteristicFound)
        return;
    const QList<BluetoothCharacteristicInfo*>* characteristics = m_scanner->CharacteristicInfoList();
    if (!characteristics) {
        LogError(QStringLiteral("Warning, null characteristic info list"), __FILE__, __LINE__);
        return;
    }

    for (const BluetoothCharacteristicInfo* info : *characteristics) {
        if (!info || info->GetUuid() != MeasurementCharacteristicUuid)
            continue;
        QLowEnergyService* service = m_measurementService;
        if (!service) {
            qDebug() << "Measurement characteristic found without its service";
            return;
        }
        m_characteristicFound = true;
        // A service is set up once however often its characteristics are announced:
        // a second connection would store every measurement twice.
        connect(service, &QLowEnergyService::characteristicChanged, this,
                &BluetoothController::MeasurementCharacteristicRead, Qt::UniqueConnection);
        connect(service, &QLowEnergyService::descriptorWritten, this,
                &BluetoothController::MeasurementDescriptorUpdated, Qt::UniqueConnection);
        connect(service, QOverload<QLowEnergyService::ServiceError>::of(&QLowEnergyService::error), this,
                &BluetoothController::DescriptorWriteError, Qt::UniqueConnection);
        m_measurementCharacteristic = info->GetCharacteristic();
        const QLowEnergyDescriptor configuration =
            m_measurementCharacteristic.descriptor(QBluetoothUuid::ClientCharacteristicConfiguration);
        // Success comes back as descriptorWritten, handled by MeasurementDescriptorUpdated, which
        // completes the connection. A service error goes to DescriptorWriteError.
        service->writeDescriptor(configuration, kIndicationsOn);
        return;
    }
}

// Any descriptor written on the service completes the connection; the written value is only
// logged.
void BluetoothController::MeasurementDescriptorUpdated(const QLowEnergyDescriptor& /*descriptor*/,
                                                       const QByteArray& value)
{
    qDebug().noquote() << QStringLiteral("Set rangefinder measurement descriptor to value: %1, connection successful")
                              .arg(QString::fromLatin1(value.toHex()));
    ConnectionReady();
}

void BluetoothController::DescriptorWriteError(QLowEnergyService::ServiceError error)
{
    const char* name = QMetaEnum::fromType<QLowEnergyService::ServiceError>().valueToKey(error);
    qDebug().noquote() << "Descriptor write error, got:" << (name ? name : "unknown");
    // The 30 s deadline is left running, so ConnectionTimeout later marks the attempt failed and
    // sends a disconnect.
    ClearSetupFlags();
    m_connectionPending = false;
}

// A TruPulse needs no service set-up: the open serial socket makes the connection ready.
void BluetoothController::SocketConnected()
{
    ConnectionReady();
}

void BluetoothController::ConnectionReady()
{
    // The time-out stops first, so a deadline already due cannot undo the connection on the next
    // RunDueDeadlines.
    StopConnectionTimeout();
    m_deviceList->SetConnectedByName(m_deviceName);
    m_deviceList->SetConnected(true);
    m_connectionPending = false;
    m_connected = true;
    ClearSetupFlags();
    NotifyObserversOfChange();
}

void BluetoothController::ClearSetupFlags()
{
    m_serviceFound = false;
    m_characteristicFound = false;
    m_linkConnected = false;
}

// ---- Measurements ----

void BluetoothController::MeasurementCharacteristicRead(const QLowEnergyCharacteristic& /*characteristic*/,
                                                        const QByteArray& value)
{
    // Expects 4 bytes holding a little-endian IEEE float. For example, bytes 00 00 c0 3f give bits
    // 0x3FC00000, which is 1.5 m. The memcpy reinterprets the bits without aliasing the float
    // through an integer pointer.
    float metres = 0.0f;
    bool valid = value.size() == 4;
    if (valid) {
        const quint32 bits = qFromLittleEndian<quint32>(value.constData());
        std::memcpy(&metres, &bits, sizeof metres);
        // An infinite or not-a-number distance is no height.
        valid = std::isfinite(metres);
    }
    if (!valid) {
        qDebug().noquote() << QStringLiteral("Invalid but... : %1 Length: %2")
                                  .arg(QString::fromLatin1(value.toHex()))
                                  .arg(value.size());
        return;
    }
    qDebug().noquote() << QStringLiteral("Received measurement: %1(m)").arg(double(metres));
    StoreRangefinderHeight(double(metres));
}

void BluetoothController::MessageReceived(QString msg)
{
    // Parsing and the unit conversion to metres are left to TruPulseSentence. Invalid lines are
    // dropped, and only those starting with the "$PLTIT,HV" prefix are logged.
    const TruPulseSentence sentence(msg);
    if (!sentence.IsValid()) {
        if (msg.startsWith(QLatin1String("$PLTIT,HV")))
            qDebug().noquote() << "Ignoring unusable TruPulse sentence:" << msg;
        return;
    }
    qDebug().noquote() << "TruPulse result ***" << sentence.Distance() << sentence.Unit();
    const double metres = sentence.Metres();
    qDebug().noquote() << QStringLiteral("Received measurement: %1(m)").arg(metres);
    StoreRangefinderHeight(metres);
}

void BluetoothController::StoreRangefinderHeight(double metres)
{
    // With no shared height (Construct given a null model), measurements are dropped.
    if (m_height)
        m_height->SetRangefinderHeight(metres);
}

// ---- Disconnection, time-outs and errors ----

void BluetoothController::ScannerDisconnected()
{
    qDebug() << "ScannerDisconnected received";
    // Clears the connection flags, the list's connected mark and the set-up flags for the last
    // device name. This runs both for real disconnections and when called from LeaveCentralMode.
    m_deviceList->SetConnected(false);
    m_deviceList->SetDisconnectedByName(m_deviceName);
    m_connectionPending = false;
    m_connected = false;
    ClearSetupFlags();

    // Only a reconnection flagged by ConnectToSelectedDevice turns the disconnection into a new
    // attempt, 5 s later, with the currently selected device.
    if (m_reconnectRequested) {
        m_reconnectRequested = false;
        m_connectionPending = true;
        const DeviceDescription_t* selected = m_deviceList->SelectedDevice();
        m_deviceName = selected ? selected->name : QString();
        m_reconnectDeadline = m_clock() + ReconnectDelayMs;
        m_reconnectTimer.start(ReconnectDelayMs);
        // A pending attempt always has its time-out running, so that it ends in a
        // failure rather than staying pending for good.
        if (!m_connectionDeadline)
            StartConnectionTimeout();
    }
    NotifyObserversOfChange();
}

void BluetoothController::StartReconnect()
{
    // If the selection disappeared in the 5 s, nothing is sent, and the pending attempt ends at
    // its time-out.
    qDebug().noquote() << "Starting reconnection to" << m_deviceName;
    const DeviceDescription_t* selected = m_deviceList->SelectedDevice();
    if (!selected)
        return;
    const QString address = selected->address;
    emit CommandScanServices(address);
}

void BluetoothController::ConnectionTimeout()
{
    qDebug().noquote() << "BLE connection timeout while attempting to conenct to" << m_deviceName;
    // The failure flag stays set until ClearConnectionFailed is called.
    m_connectionFailed = true;
    // The attempt is over, whether or not the scanner still reports the disconnection:
    // nothing stays pending, and the next attempt sets its service up afresh.
    m_connectionPending = false;
    m_reconnectRequested = false;
    StopReconnect();
    StopConnectionTimeout();
    ClearSetupFlags();
    emit CommandDisconnectFromDevice();
    NotifyObserversOfChange();
}

void BluetoothController::ScannerError()
{
    // Only an error during an attempt counts as a failed connection. An error on an established
    // link just clears the set-up state.
    if (m_connectionPending) {
        m_connectionFailed = true;
        StopConnectionTimeout();
    }
    ClearSetupFlags();
    m_connectionPending = false;
}

void BluetoothController::UnknownErrorRecieved(QString address)
{
    qWarning().noquote() << "UnknownErrorRecieved for" << address;
}

// Wired to the scanner but does nothing.
void BluetoothController::ScannerStateChanged()
{
}

void BluetoothController::ScannerRandomAddressChanged()
{
}

void BluetoothController::StartConnectionTimeout()
{
    // Each call restarts the full 30 s from now.
    m_connectionDeadline = m_clock() + ConnectionTimeoutMs;
    m_connectionTimeoutTimer.start(ConnectionTimeoutMs);
}

void BluetoothController::StopConnectionTimeout()
{
    m_connectionDeadline.reset();
    m_connectionTimeoutTimer.stop();
}

void BluetoothController::StopReconnect()
{
    m_reconnectDeadline.reset();
    m_reconnectTimer.stop();
}

// Called by the tick and by both timers. The time-out is checked first, and ConnectionTimeout
// stops the reconnection, so a reconnection due at the same moment never runs. For example, a
// deadline at 30000 reached by a timer firing at 29990 is not yet due; the single-shot timer is
// now inactive, so it is re-armed for 10 ms.
void BluetoothController::RunDueDeadlines()
{
    if (m_connectionDeadline && m_clock() >= *m_connectionDeadline) {
        StopConnectionTimeout();
        ConnectionTimeout();
    }
    if (m_reconnectDeadline && m_clock() >= *m_reconnectDeadline) {
        StopReconnect();
        StartReconnect();
    }
    // A timer that woke a little early sleeps again until its deadline.
    if (m_connectionDeadline && !m_connectionTimeoutTimer.isActive())
        m_connectionTimeoutTimer.start(int(qMax<qint64>(0, *m_connectionDeadline - m_clock())));
    if (m_reconnectDeadline && !m_reconnectTimer.isActive())
        m_reconnectTimer.start(int(qMax<qint64>(0, *m_reconnectDeadline - m_clock())));
}

void BluetoothController::LogError(const QString& message, const char* sourceFile, int line)
{
    // Falls back to debug output when there is no application model or no log manager.
    ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
    if (log)
        log->LogError(message, sourceFile, line);
    else
        qDebug().noquote() << message;
}
