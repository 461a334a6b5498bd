#include "GpsModel.h"

#include "GpsSystemModel.h"
#include "IApplicationModel.h"
#include "ILogManager.h"
#include "IPathManager.h"
#include "ITiltAndRollListener.h"
#include "MutableGeolocation.h"
#include "MutableOrientation.h"
#include "PartitionFiles.h"

#include <QDebug>
#include <QTimerEvent>

#include <chrono>

namespace
{
// The satellite-system models and the geolocation outlive the model: views and the
// aligner keep pointers to them until the process ends.
template <class Model, class... Arguments>
Model* createForProcessLifetime(Arguments&&... arguments)
{
    struct Keeper
    {
        std::vector<std::unique_ptr<Model>> models;
    };
    static Keeper keeper;
    keeper.models.push_back(std::make_unique<Model>(std::forward<Arguments>(arguments)...));
    return keeper.models.back().get();
}

// A worker thread never lets an exception end the process.
template <class Pass>
void runGuarded(const char* threadName, Pass pass)
{
    try {
        pass();
    } catch (...) {
        qWarning("GNSS %s thread stopped by an exception", threadName);
    }
}
}

GpsModel::GpsModel(int waitDivisor)
    : QObject(nullptr)
    , m_configurationCrc(0x04C11DB7u)
    , m_hub(waitDivisor)
    , m_satelliteLog("/opt/tarvell/backed/log.txt")
{
    for (unsigned index = 0; index < m_satelliteSystems.size(); ++index)
        m_satelliteSystems[index] = createForProcessLifetime<GpsSystemModel>(SatelliteSystemId(index));
    m_geolocation = createForProcessLifetime<MutableGeolocation>();
    KLT_COM_Initialize(&m_port);
    KLT_Process_Initialize(&m_process);

    m_runningThreads = 3;
    m_mainThread = std::thread([this] { MainAccumulatorLoop(); });
    m_auxThread = std::thread([this] { AuxAccumulatorLoop(); });
    m_accelerometerThread = std::thread([this] { AccelerometerAccumulatorLoop(); });
}

GpsModel::~GpsModel()
{
    // Shutdown normally joined the threads already; a model deleted without it must
    // still not leave them running on a destroyed hub.
    m_hub.clearRunFlag();
    for (std::thread* thread : {&m_mainThread, &m_auxThread, &m_accelerometerThread}) {
        if (thread->joinable())
            thread->join();
    }
    if (m_portOpen)
        KLT_COM_Close(&m_port);
}

void GpsModel::MainAccumulatorLoop()
{
    runGuarded("heading", [this] {
        while (m_hub.isRunning())
            m_hub.getAzimuth();
    });
    --m_runningThreads;
}

void GpsModel::AuxAccumulatorLoop()
{
    runGuarded("position", [this] {
        while (m_hub.isRunning()) {
            m_hub.refreshAll();
            if (!m_hub.isRunning())
                break;
            // No firmware text: the identification query of this pass got no answer.
            if (!m_hub.firmwareVersionText().isEmpty() || m_hub.auxiliarySession().checkConnection())
                continue;
            if (m_hub.countFailedConnectionCheck() > MaxFailedConnectionChecks) {
                // Given up for good: the serial receiver takes over.
                m_hub.clearRunFlag();
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                break;
            }
        }
    });
    --m_runningThreads;
}

void GpsModel::AccelerometerAccumulatorLoop()
{
    runGuarded("accelerometer", [this] {
        while (m_hub.isRunning())
            m_hub.getTiltAndRoll();
    });
    --m_runningThreads;
}

unsigned GpsModel::GetSatelliteSystemCount()
{
    return unsigned(m_satelliteSystems.size());
}

IGpsSystemModel* GpsModel::GetSatelliteSystem(unsigned systemId)
{
    return systemId < m_satelliteSystems.size() ? m_satelliteSystems[systemId] : nullptr;
}

IGpsSystemModel* GpsModel::GetSatelliteSystemAt(int index)
{
    return index >= 0 ? GetSatelliteSystem(unsigned(index)) : nullptr;
}

IMutableGeolocation* GpsModel::GetGeolocation()
{
    return m_geolocation;
}

const QString* GpsModel::GetReceiverConfigurationFile(bool* found)
{
    if (found)
        *found = m_receiverConfigurationFound;
    return &m_receiverConfigurationFile;
}

void GpsModel::EnableSatelliteLogging()
{
    m_satelliteLoggingRequested = true;
}

bool GpsModel::IsSatelliteLoggingEnabled()
{
    return m_satelliteLoggingRequested;
}

void GpsModel::SuspendUpdates()
{
    m_suspended = true;
}

void GpsModel::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (KLT_NMEA_Accumulator_Initialize(&m_fix) != 0)
        LogError(QStringLiteral("Failed to initialize accumulator"), __FILE__, __LINE__);
    if (KLT_Process_Initialize(&m_process) != 0)
        LogError(QStringLiteral("Failed to initialize refresh process"), __FILE__, __LINE__);
    m_height = applicationModel ? applicationModel->GetHeight() : nullptr;
    // The satellite log lies on the data partition: whatever a USB host left at its name
    // goes before an entry is written.
    m_satelliteLog.SetPartitionRoot(
        PartitionFiles::Root(applicationModel ? applicationModel->GetPathManager() : nullptr));
    if (m_timerId == 0)
        m_timerId = startTimer(200, Qt::CoarseTimer);
}

void GpsModel::Shutdown()
{
    m_hub.clearRunFlag();
    for (std::thread* thread : {&m_mainThread, &m_auxThread, &m_accelerometerThread}) {
        if (thread->joinable())
            thread->join();
    }
    if (m_portOpen) {
        const int result = KLT_COM_Close(&m_port);
        m_portOpen = false;
        if (result != 0)
            LogError(KltFailure(QStringLiteral("Error in KLT_COM_Close "), result), __FILE__, __LINE__);
    }
}

void GpsModel::CompleteStartup()
{
}

void GpsModel::SetOrientation(MutableOrientation* orientation)
{
    if (orientation)
        m_headingSink = orientation;
    m_headingSinkSet = true;
}

void GpsModel::AddTiltAndRollListener(ITiltAndRollListener* listener)
{
    if (!m_applicationModel)
        return;
    if (!listener) {
        LogError(QStringLiteral("Error, null tilt and roll listener added to GPS model"), __FILE__, __LINE__);
        return;
    }
    m_listeners.push_back(listener);
}

void GpsModel::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId)
        Tick();
}

void GpsModel::Tick()
{
    if (m_tickCounter < SlowJobTicks) {
        ++m_tickCounter;
    } else {
        m_tickCounter = 0;
        UpdateConnectionState();
        UpdateSerialNumber();
    }

    const bool dualAntenna = m_hub.isRunning();
    if (dualAntenna) {
        m_connectionState = ReceiverConnectionStateConnected;
    } else {
        if (!m_dualAntennaGivenUp) {
            // The dual-antenna receiver has just been given up: what it last reported
            // must not stand as the instrument's live fix while the serial receiver is
            // being brought up (or when there is none).
            m_dualAntennaGivenUp = true;
            m_ticksWithoutFreshFix = 0;
            WithdrawPublishedFix();
        }
        if (m_connectionState != ReceiverConnectionStateConnected || !m_portOpen)
            return;
    }

    if (dualAntenna) {
        m_snapshot = m_hub.handOverSnapshot();
        m_fix = m_snapshot.fix;
        // How long ago the receiver told the time the record holds: published, the time
        // moves on by as much.
        m_fixTimeAgeMs = m_snapshot.timeAnsweredAt == std::chrono::steady_clock::time_point()
            ? -1
            : std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                    - m_snapshot.timeAnsweredAt)
                  .count();
        bool becameStale = false;
        if (m_snapshot.receiverStores != m_lastHubReceiverStores) {
            m_lastHubReceiverStores = m_snapshot.receiverStores;
            m_ticksWithoutFreshFix = 0;
        } else if (m_ticksWithoutFreshFix < StaleFixTicks) {
            becameStale = ++m_ticksWithoutFreshFix == StaleFixTicks;
        }
        // A receiver that has stopped answering leaves its last answers in the hub;
        // after a few seconds they no longer count as a fix. The accelerometer's tilt
        // and roll are its own and stay.
        if (m_ticksWithoutFreshFix >= StaleFixTicks)
            ClearReceiverValidity(&m_fix);
        m_freshFix = true;
        Publish();
        if (becameStale)
            WithdrawSatelliteCounts();
    } else {
        // The serial receiver's time comes in its own sentences, every second.
        m_fixTimeAgeMs = 0;
        PumpReceiver();
        if (m_startupJobCounter < SlowJobTicks) {
            ++m_startupJobCounter;
        } else {
            m_startupJobCounter = 0;
            RunStartupConfiguration();
        }
        if (m_freshFix) {
            m_ticksWithoutFreshFix = 0;
            Publish();
        } else if (m_ticksWithoutFreshFix < StaleFixTicks && ++m_ticksWithoutFreshFix == StaleFixTicks) {
            WithdrawPublishedFix();
        }
    }

    UpdateSatelliteSystemStatus();
    if (m_satelliteLoggingRequested)
        WriteSatelliteLog();
}

void GpsModel::Publish()
{
    if (m_headingSinkSet && m_headingSink)
        PublishGnssAttitude();
    PublishPosition();
    PublishDateTime();
    PublishSatelliteCounts();
    m_freshFix = false;
}

void GpsModel::ClearReceiverValidity(KLT_NMEA_Accumulator_t* fix)
{
    fix->latitudeValid = 0;
    fix->longitudeValid = 0;
    fix->altitudeValid = 0;
    fix->geoidSeparationValid = 0;
    fix->satellitesInUseValid = 0;
    fix->timeValid = 0;
    fix->dateValid = 0;
    fix->headingValid = 0;
    fix->gpsCountValid = 0;
    fix->glonassCountValid = 0;
    fix->beidouCountValid = 0;
}

void GpsModel::WithdrawPublishedFix()
{
    ClearReceiverValidity(&m_fix);
    m_fix.tiltValid = 0;
    m_fix.rollValid = 0;
    Publish();
    WithdrawTiltAndRoll();
    WithdrawSatelliteCounts();
}

void GpsModel::WithdrawSatelliteCounts()
{
    // Publishing a fix without counts leaves the last counts standing, and the status
    // bars would go on showing satellites tracked: a withdrawn fix tracks none.
    m_snapshot.signalQuality = 0.0;
    m_satelliteSystems[SatelliteSystemIdGps]->SetHubQuality(m_hub.isRunning(), 0.0);
    if (m_suspended)
        return;
    for (GpsSystemModel* system : m_satelliteSystems)
        system->UpdateSatellites(false, 0);
}

void GpsModel::WithdrawTiltAndRoll()
{
    if (!m_headingSink)
        return;
    m_headingSink->InvalidTilt();
    m_headingSink->InvalidateRoll();
}

void GpsModel::UpdateConnectionState()
{
    if (m_hub.isRunning()) {
        m_connectionState = ReceiverConnectionStateConnected;
        return;
    }
    switch (m_connectionState) {
    case ReceiverConnectionStateConnected:
        // The serial receiver, once open, stays connected; a connected state left over
        // from the dual-antenna receiver starts the serial one afresh.
        if (m_portOpen)
            return;
        qDebug() << "Attempting connection to GNSS...";
        break;
    case ReceiverConnectionStateDisconnected:
        qDebug() << "Attempting connection to GNSS...";
        break;
    case ReceiverConnectionStateRetry:
        break;
    }
    if (!OpenReceiverPort()) {
        m_connectionState = ReceiverConnectionStateRetry;
        return;
    }
    DrainReceiverPort();
    InitializeReceiverProtocol();
    m_connectionState = ReceiverConnectionStateConnected;
}

void GpsModel::UpdateSatelliteSystemStatus()
{
    // The quality of a receiver whose answers have stopped stands for no signal either.
    const bool withdrawn = m_hub.isRunning() && m_ticksWithoutFreshFix >= StaleFixTicks;
    m_satelliteSystems[SatelliteSystemIdGps]->SetHubQuality(m_hub.isRunning(),
                                                           withdrawn ? 0.0 : m_snapshot.signalQuality);
}

void GpsModel::LogError(const QString& message, const char* sourceFile, int line)
{
    ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
    if (log)
        log->LogError(message, sourceFile, line);
    else
        qWarning().noquote() << message;
}

QString GpsModel::KltFailure(const QString& text, int code)
{
    const char* description = KLT_Error_GetDescription(code);
    return text + QString::number(code) + QLatin1Char(' ') + QString::fromLatin1(description ? description : "");
}
