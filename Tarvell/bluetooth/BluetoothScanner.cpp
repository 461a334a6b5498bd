/*
 * Wraps Qt Bluetooth for the controller and reports everything back as its own signals. A
 * discovery agent collects devices whose names look like a DISTO or a TruPulse. ScanServices then
 * connects to one: a DISTO through a low-energy central controller, whose services and
 * characteristics are wrapped in info objects; a TruPulse through an RFCOMM serial socket, whose
 * text lines are emitted as messages. At most one controller and one socket exist at a time; they
 * are reused for the same address and released with deleteLater. The device, service and
 * characteristic lists are owned here and exposed by pointer, so readers always see the live
 * lists.
 */
#include "BluetoothScanner.h"

#include "BluetoothCharacteristicInfo.h"
#include "BluetoothServiceInfo.h"

#include <QBluetoothAddress>
#include <QDebug>
#include <QIODevice>
#include <QRegularExpression>

namespace
{
// Name filters for TruPulse devices: the model name or the vendor prefix anywhere in the device
// name.
const QString kTruPulseModel = QStringLiteral("TP200");
const QString kTruPulseVendorPrefix = QStringLiteral("00-1B-35");
}

BluetoothScanner::BluetoothScanner(QObject* parent)
    : IBluetoothScanner(parent)
    , m_discoveryAgent(std::make_unique<QBluetoothDeviceDiscoveryAgent>())
{
    // Bounds each low-energy scan, which then ends through finished and DeviceScanFinished.
    m_discoveryAgent->setLowEnergyDiscoveryTimeout(LowEnergyDiscoveryTimeoutMs);
    connect(m_discoveryAgent.get(), &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
            &BluetoothScanner::AddDevice);
    connect(m_discoveryAgent.get(),
            QOverload<QBluetoothDeviceDiscoveryAgent::Error>::of(&QBluetoothDeviceDiscoveryAgent::error), this,
            &BluetoothScanner::DeviceScanError);
    connect(m_discoveryAgent.get(), &QBluetoothDeviceDiscoveryAgent::finished, this,
            &BluetoothScanner::DeviceScanFinished);

    // Bounds a socket connection attempt; SocketTimeout aborts or drops the socket when it fires.
    m_socketTimer.setSingleShot(true);
    connect(&m_socketTimer, &QTimer::timeout, this, &BluetoothScanner::SocketTimeout);
}

BluetoothScanner::~BluetoothScanner()
{
    // The agent's signals are cut first, so discovery results cannot reach a scanner that is
    // partly destroyed.
    m_discoveryAgent->disconnect(this);
    m_socketTimer.stop();
    // The services go before the LE controller that made them, and nothing that is
    // torn down here may call back into the half-destroyed scanner.
    qDeleteAll(m_characteristics);
    m_characteristics.clear();
    qDeleteAll(m_services);
    m_services.clear();
    if (m_controller) {
        m_controller->disconnect(this);
        delete m_controller;
        m_controller = nullptr;
    }
    if (m_socket) {
        m_socket->disconnect(this);
        delete m_socket;
        m_socket = nullptr;
    }
    qDeleteAll(m_devices);
    m_devices.clear();
}

const QList<BluetoothDeviceInfo*>* BluetoothScanner::DeviceInfoList() const
{
    // Pointers to members, never null, that reflect the live lists, including changes made after
    // the call.
    return &m_devices;
}

const QList<BluetoothServiceInfo*>* BluetoothScanner::ServiceInfoList() const
{
    return &m_services;
}

const QList<BluetoothCharacteristicInfo*>* BluetoothScanner::CharacteristicInfoList() const
{
    return &m_characteristics;
}

bool BluetoothScanner::HasConnection() const
{
    // True while either object exists, even when it is not connected.
    return m_controller || m_socket;
}

// Releases objects with their signals already cut, so no Disconnected or error is emitted. The
// caller must do its own disconnect bookkeeping.
void BluetoothScanner::CloseConnections()
{
    if (m_controller) {
        ReleaseLowEnergyController();
        if (m_discoveryAgent->isActive())
            m_discoveryAgent->stop();
    }
    if (m_socket) {
        m_socketTimer.stop();
        ReleaseSocket();
    }
    if (m_discoveryAgent->isActive())
        m_discoveryAgent->stop();
}

// ---- Discovery ----

void BluetoothScanner::StartDeviceDiscovery()
{
    // StateChanged is emitted only if the agent actually started.
    m_discoveryAgent->start();
    if (m_discoveryAgent->isActive())
        emit StateChanged();
}

void BluetoothScanner::AddDevice(const QBluetoothDeviceInfo& info)
{
    const QString name = info.name();
    // The first device heard under a name is kept, and later ones with the same name are ignored.
    for (const BluetoothDeviceInfo* device : qAsConst(m_devices)) {
        if (device->GetName() == name)
            return;
    }

    static const QRegularExpression distoName(QStringLiteral("(DISTO)"));
    if (distoName.match(name).hasMatch()) {
        auto* device = new BluetoothDeviceInfo(info);
        device->SetAsLeica();
        m_devices.append(device);
    }
    // Not an else: a name that matches both filters is listed twice, once as Leica and once as
    // TruPulse.
    if (name.contains(kTruPulseModel) || name.contains(kTruPulseVendorPrefix)) {
        auto* device = new BluetoothDeviceInfo(info);
        device->SetAsTruPulse();
        m_devices.append(device);
    }
}

void BluetoothScanner::DeviceScanFinished()
{
    // DevicesUpdated goes before ScanFinished, so the controller lists new devices before its
    // automatic connection looks at the selection.
    emit DevicesUpdated();
    emit ScanFinished();
    emit StateChanged();
}

void BluetoothScanner::DeviceScanError(QBluetoothDeviceDiscoveryAgent::Error error)
{
    if (error == QBluetoothDeviceDiscoveryAgent::PoweredOffError)
        qWarning() << "The bluetooth adapter is powered off, power it on before doing discovery";
    else if (error == QBluetoothDeviceDiscoveryAgent::InputOutputError)
        qWarning() << "Writing or reading from the device resulted in an error";
    else
        qWarning() << "An unknown error has occurred";
    // Emitted even on error, so the controller's discovery-running flag clears; there is no
    // ScanFinished here.
    emit DevicesUpdated();
    emit StateChanged();
}

// ---- Connecting ----

void BluetoothScanner::ScanServices(QString address)
{
    // Every device with this address is applied in turn, so the last match wins. With no match,
    // m_currentDevice keeps the previous target.
    for (const BluetoothDeviceInfo* device : qAsConst(m_devices)) {
        if (device->GetAddress() != address)
            continue;
        m_currentDevice.SetDevice(device->GetDevice());
        if (device->IsLeica())
            m_currentDevice.SetAsLeica();
        if (device->IsTruPulse())
            m_currentDevice.SetAsTruPulse();
        qDebug().noquote() << "Current device is now" << m_currentDevice.GetName();
    }

    if (!m_currentDevice.GetDevice().isValid()) {
        // Returns without any signal; a controller that is waiting is ended only by its own
        // time-out.
        qDebug() << "Not a valid device";
        return;
    }

    // The old lists are announced empty before the new connection, so the controller's set-up
    // restarts from nothing.
    ClearCharacteristics();
    emit CharacteristicsUpdated();
    ClearServices();
    emit ServicesUpdated();

    const QString currentAddress = m_currentDevice.GetAddress();
    // An existing controller or socket is reused only for the address of the previous call;
    // otherwise it is disconnected and released.
    if (m_controller && m_lastTargetAddress != currentAddress) {
        if (m_controller->state() != QLowEnergyController::UnconnectedState)
            m_controller->disconnectFromDevice();
        ReleaseLowEnergyController();
    }
    if (m_socket && m_lastTargetAddress != currentAddress) {
        if (m_socket->state() != QBluetoothSocket::UnconnectedState)
            m_socket->disconnectFromService();
        m_socketTimer.stop();
        ReleaseSocket();
    }

    if (m_currentDevice.IsLeica() && !m_controller)
        CreateLowEnergyController();

    if (m_currentDevice.IsTruPulse()) {
        if (!m_socket)
            CreateSocket();
        // Cleared before connecting, so only an abort made by SocketTimeout for this attempt is
        // treated as one.
        m_aborting = false;
        m_socket->connectToService(m_currentDevice.GetDevice().address(),
                                   QBluetoothUuid(QBluetoothUuid::SerialPort), QIODevice::ReadWrite);
        // ClientConnected stops this timer; otherwise SocketTimeout ends the attempt after
        // SocketTimeoutMs.
        m_socketTimer.start(SocketTimeoutMs);
    }

    // The connection request may fail at once and let go of the controller.
    if (m_currentDevice.IsLeica() && m_controller) {
        m_controller->setRemoteAddressType(QLowEnergyController::PublicAddress);
        m_controller->connectToDevice();
    }

    // Remembered so the next call can decide whether to reuse the controller or socket.
    m_lastTargetAddress = currentAddress;
}

void BluetoothScanner::CreateLowEnergyController()
{
    // Parented to the scanner; its connected, error, disconnected, serviceDiscovered and
    // discoveryFinished signals drive the DISTO path below.
    m_controller = QLowEnergyController::createCentral(m_currentDevice.GetDevice(), this);
    connect(m_controller, &QLowEnergyController::connected, this, &BluetoothScanner::DeviceConnected);
    connect(m_controller, QOverload<QLowEnergyController::Error>::of(&QLowEnergyController::error), this,
            &BluetoothScanner::ErrorReceived);
    connect(m_controller, &QLowEnergyController::disconnected, this, &BluetoothScanner::DeviceDisconnected);
    connect(m_controller, &QLowEnergyController::serviceDiscovered, this, &BluetoothScanner::AddLowEnergyService);
    connect(m_controller, &QLowEnergyController::discoveryFinished, this, &BluetoothScanner::ServiceScanDone);
}

void BluetoothScanner::CreateSocket()
{
    m_socket = new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol, this);
    connect(m_socket, &QBluetoothSocket::readyRead, this, &BluetoothScanner::ReadSocket);
    connect(m_socket, &QBluetoothSocket::connected, this, &BluetoothScanner::ClientConnected);
    connect(m_socket, &QBluetoothSocket::disconnected, this, &BluetoothScanner::ClientDisconnected);
    connect(m_socket, QOverload<QBluetoothSocket::SocketError>::of(&QBluetoothSocket::error), this,
            &BluetoothScanner::SocketErrror);
    connect(m_socket, &QBluetoothSocket::stateChanged, this, &BluetoothScanner::SocketStateChanged);
}

void BluetoothScanner::ReleaseLowEnergyController()
{
    // The member is cleared before anything else, so re-entrant calls see no controller.
    // deleteLater keeps the object alive if it is in the middle of emitting.
    QLowEnergyController* controller = m_controller;
    m_controller = nullptr;
    if (!controller)
        return;
    controller->disconnect(this);
    controller->deleteLater();
}

void BluetoothScanner::ReleaseSocket()
{
    QBluetoothSocket* socket = m_socket;
    m_socket = nullptr;
    m_aborting = false;
    if (!socket)
        return;
    socket->disconnect(this);
    socket->deleteLater();
}

// ---- Bluetooth LE (DISTO) ----

void BluetoothScanner::DeviceConnected()
{
    qDebug() << "_Controller::DeviceConnected";
    // Service discovery starts as soon as the link is up, and each service it finds arrives in
    // AddLowEnergyService.
    if (m_controller)
        m_controller->discoverServices();
    emit Connected();
}

void BluetoothScanner::AddLowEnergyService(const QBluetoothUuid& uuid)
{
    if (!m_controller)
        return;
    // A null service object is only logged, and the service is left out of the list.
    QLowEnergyService* service = m_controller->createServiceObject(uuid);
    if (!service) {
        qWarning() << "Cannot ceate service for uuid";
        return;
    }
    auto* info = new BluetoothServiceInfo(service);
    info->setParent(this);
    m_services.append(info);
    emit ServicesUpdated();
}

void BluetoothScanner::ServiceScanDone()
{
    // When discovery finds nothing, one ServicesUpdated is still emitted, so listeners hear that
    // discovery ended.
    if (m_services.isEmpty())
        emit ServicesUpdated();
}

void BluetoothScanner::ConnectToService(QString uuid)
{
    BluetoothServiceInfo* found = nullptr;
    for (BluetoothServiceInfo* info : qAsConst(m_services)) {
        if (info->GetUuid() == uuid) {
            found = info;
            break;
        }
    }
    // An unknown UUID does nothing and emits nothing.
    if (!found)
        return;

    QLowEnergyService* service = found->Service();
    if (!service) {
        qDebug() << "Service was null!";
        return;
    }

    ClearCharacteristics();
    emit CharacteristicsUpdated();

    // Details not yet discovered: characteristics are reported from ServiceDetailsDiscovered.
    // UniqueConnection keeps repeated calls from stacking handlers.
    if (service->state() == QLowEnergyService::DiscoveryRequired) {
        connect(service, &QLowEnergyService::stateChanged, this, &BluetoothScanner::ServiceDetailsDiscovered,
                Qt::UniqueConnection);
        service->discoverDetails();
        return;
    }

    AppendCharacteristics(service);
    // After the current event, as a discovery would have done.
    QTimer::singleShot(0, this, [this] { emit CharacteristicsUpdated(); });
}

void BluetoothScanner::ServiceDetailsDiscovered(QLowEnergyService::ServiceState newState)
{
    // Intermediate states are ignored; only the final discovered state adds characteristics.
    if (newState != QLowEnergyService::ServiceDiscovered)
        return;
    auto* service = qobject_cast<QLowEnergyService*>(sender());
    if (!service)
        return;
    const int before = m_characteristics.size();
    AppendCharacteristics(service);
    // Listeners hear of the change only if characteristics were added.
    if (m_characteristics.size() > before)
        emit CharacteristicsUpdated();
}

void BluetoothScanner::AppendCharacteristics(QLowEnergyService* service)
{
    // Appends without checking for duplicates. ConnectToService clears the list first, so one
    // service is not listed twice.
    const QList<QLowEnergyCharacteristic> characteristics = service->characteristics();
    for (const QLowEnergyCharacteristic& characteristic : characteristics) {
        auto* info = new BluetoothCharacteristicInfo(characteristic);
        info->setParent(this);
        m_characteristics.append(info);
    }
}

void BluetoothScanner::ErrorReceived(QLowEnergyController::Error error)
{
    // An error from a controller already released is ignored.
    if (!m_controller)
        return;
    qWarning().noquote() << "Error:" << m_controller->errorString();
    // Captured before the emit, since the controller's reaction to ScannerError runs first and may
    // start work on another device.
    const QString address = m_currentDevice.GetAddress();
    emit ScannerError();
    if (error == QLowEnergyController::UnknownError)
        emit UnknownError(address);
}

void BluetoothScanner::DeviceDisconnected()
{
    qDebug() << "_Controller::DeviceDisconnected";
    // Service and characteristic lists are emptied before Disconnected, so listeners never see
    // stale entries from the lost link.
    ClearCharacteristics();
    ClearServices();
    emit Disconnected();
}

// The descriptions may be in the middle of one of their own signals (a measurement
// that leads to a disconnection), so they go once control is back in the event loop.
void BluetoothScanner::ClearCharacteristics()
{
    // The list empties at once, while the objects themselves live until the event loop deletes
    // them.
    for (BluetoothCharacteristicInfo* info : qAsConst(m_characteristics))
        info->deleteLater();
    m_characteristics.clear();
}

void BluetoothScanner::ClearServices()
{
    for (BluetoothServiceInfo* info : qAsConst(m_services)) {
        info->disconnect(this);
        if (QLowEnergyService* service = info->Service())
            service->disconnect(this);
        info->deleteLater();
    }
    m_services.clear();
}

// ---- Serial channel (TruPulse) ----

void BluetoothScanner::ClientConnected()
{
    m_socketTimer.stop();
    // Connected only reaches the controller while this socket is still held.
    if (m_socket)
        emit SocketConnected();
}

void BluetoothScanner::ClientDisconnected()
{
    // Shared by the real socket signal and by DisconnectFromDevice's synthetic disconnection.
    emit Disconnected();
}

void BluetoothScanner::ReadSocket()
{
    auto* socket = qobject_cast<QBluetoothSocket*>(sender());
    if (socket)
        ReadLines(socket);
}

void BluetoothScanner::ReadLines(QIODevice* device)
{
    if (!device)
        return;
    // Each complete line is trimmed and emitted as UTF-8 text. Lines shorter than
    // MinimumLineLength are dropped as noise.
    while (device->canReadLine()) {
        const QByteArray line = device->readLine().trimmed();
        if (line.size() >= MinimumLineLength)
            emit MessageReceived(QString::fromUtf8(line));
    }
    // A partial line grows no further than MaximumLineLength: anything beyond is read and
    // discarded.
    if (device->bytesAvailable() > MaximumLineLength) {
        qWarning() << "Dropping" << device->readAll().size() << "bytes of the serial channel without a line end";
    }
}

void BluetoothScanner::SocketTimeout()
{
    m_socketTimer.stop();
    if (!m_socket)
        return;
    // Still connecting: abort, and SocketStateChanged finishes releasing the socket once it
    // reaches UnconnectedState.
    if (m_socket->state() != QBluetoothSocket::UnconnectedState) {
        m_aborting = true;
        m_socket->abort();
        return;
    }
    // The connection request already failed on its own (no serial service, no
    // adapter): the attempt is over just the same.
    qWarning() << "Socket STATE connection attempt failed, dropping socket";
    ReleaseSocket();
    emit ScannerError();
}

void BluetoothScanner::SocketErrror(QBluetoothSocket::SocketError error)
{
    // Only logged; failures are acted on through state changes and the timer.
    qWarning() << "Socket ERROR" << error;
}

void BluetoothScanner::SocketStateChanged(QBluetoothSocket::SocketState state)
{
    qWarning() << "Socket STATE" << state;
    // Only an abort made by SocketTimeout turns an unconnected state into ScannerError.
    if (state == QBluetoothSocket::UnconnectedState && m_aborting) {
        qWarning() << "Socket STATE aborting socket";
        ReleaseSocket();
        qWarning() << "Socket STATE aborting socket done";
        emit ScannerError();
        return;
    }
    // Connected is emitted when connecting starts, not when it finishes, so the controller's link
    // flag is set before the socket is open.
    if (state == QBluetoothSocket::ConnectingState)
        emit Connected();
}

// ---- Disconnecting ----

void BluetoothScanner::DisconnectFromDevice()
{
    qDebug() << "_Controller::DisconnectFromDevice";
    if (m_controller) {
        if (m_controller->state() != QLowEnergyController::UnconnectedState) {
            // The lists are cleared at once, and the controller's disconnected signal later emits
            // Disconnected through DeviceDisconnected.
            m_controller->disconnectFromDevice();
            ClearCharacteristics();
            ClearServices();
        } else {
            // Already unconnected: the disconnection is reported directly, so the controller still
            // gets its Disconnected.
            DeviceDisconnected();
        }
    }
    if (m_socket) {
        if (m_socket->state() != QBluetoothSocket::UnconnectedState)
            m_socket->disconnectFromService();
        else
            ClientDisconnected();
    }
}
