#pragma once

#include "IApplicationSubModel.h"
#include "IGpsModel.h"

#include "CRCValidator.h"
#include "DebugFileLogger.h"
#include "GnssSensorHub.h"
#include "KLT_Hemisphere.h"
#include "KLT_NMEA.h"
#include "KLT_System.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class GpsSystemModel;
class IHeight;
class ITiltAndRollListener;
class MutableGeolocation;
class MutableOrientation;

// Where the serial receiver link stands; the dual-antenna receiver counts as connected
// for as long as it is in use.
enum ReceiverConnectionState : int
{
    ReceiverConnectionStateDisconnected = 0,
    ReceiverConnectionStateRetry = 1,
    ReceiverConnectionStateConnected = 2,
};

// The position model of the instrument. It owns the sensor hub of the dual-antenna
// receiver with the three worker threads that feed it (heading, position and time, tilt
// and roll), and the serial receiver on "/dev/ttyACM0" that takes over for good once
// the dual-antenna receiver has failed its connection check ten times. Every 200 ms its
// GUI-thread tick takes the newest fix of the receiver in use and publishes it: heading
// into the measured orientation, tilt and roll to the listeners, position into the
// geolocation and the shared height, date and time into the system clock, satellite
// counts into the four satellite-system models.
class GpsModel : public QObject, public IGpsModel, public IApplicationSubModel
{
public:
    // Ticks of 200 ms between two runs of the connection state machine (every 21st tick).
    static constexpr int SlowJobTicks = 20;
    // Ticks without a fresh fix after which everything published is withdrawn (3 s).
    static constexpr int StaleFixTicks = 15;
    // Failed connection checks of the dual-antenna receiver after which it is given up.
    static constexpr int MaxFailedConnectionChecks = 9;
    static constexpr int SatelliteLogLimit = 3000;
    // The dual-antenna receiver tells the time once per pass of its conversations (some
    // 8.5 s); the time published in between is its last time moved on by the time since
    // it came. A time that old without a new answer is no longer the receiver's.
    static constexpr qint64 MaxReceiverTimeAgeMs = 30000;

    // The seconds the system clock is set to for the date and time of a fix: its fields
    // taken as UTC, whatever the local time zone.
    static time_t ClockSeconds(const QDateTime& dateTime);
    // The UTC date and time, in whole seconds, that a fix record's time and date stand
    // for ageMs after the receiver told them; invalid when they are not valid, not
    // plausible (a receiver that has not found its time yet), never told (ageMs
    // negative) or told too long ago.
    static QDateTime FixDateTime(const KLT_NMEA_Accumulator_t& fix, qint64 ageMs);

    // Connects the dual-antenna receiver's two sessions and starts the worker threads.
    // waitDivisor shortens every receiver wait by that factor; the program uses 1.
    explicit GpsModel(int waitDivisor = 1);
    ~GpsModel() override;
    GpsModel(const GpsModel&) = delete;
    GpsModel& operator=(const GpsModel&) = delete;

    // IGpsModel
    unsigned GetSatelliteSystemCount() override;
    IGpsSystemModel* GetSatelliteSystem(unsigned systemId) override;
    IGpsSystemModel* GetSatelliteSystemAt(int index) override;
    IMutableGeolocation* GetGeolocation() override;
    const QString* GetReceiverConfigurationFile(bool* found) override;
    bool ReuploadReceiverConfiguration() override;
    void PowerOffReceiver() override;
    void SuspendUpdates() override;
    void EnableSatelliteLogging() override;
    bool IsSatelliteLoggingEnabled() override;

    // IApplicationSubModel
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // Start-up wiring by the application object.
    void CompleteStartup();
    // A non-null orientation becomes the heading sink; the sink counts as set either way.
    void SetOrientation(MutableOrientation* orientation);
    void AddTiltAndRollListener(ITiltAndRollListener* listener);

    // One 200 ms tick; the model's own timer calls it.
    void Tick();

    // The serial receiver's decoded sentences, delivered while the communicator is pumped.
    static void OnDecodedSentence(void* context, const KLT_NMEA_Sentence_t* sentence);

    // Whether the dual-antenna receiver is still in use.
    bool IsDualAntennaReceiverInUse() const { return m_hub.isRunning(); }
    ReceiverConnectionState ConnectionState() const { return m_connectionState; }
    bool IsReceiverPortOpen() const { return m_portOpen; }
    // The worker threads that have not ended yet.
    int RunningWorkerThreads() const { return m_runningThreads.load(); }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Worker threads.
    void MainAccumulatorLoop();
    void AuxAccumulatorLoop();
    void AccelerometerAccumulatorLoop();

    // The tick's parts.
    void UpdateConnectionState();
    void PumpReceiver();
    void Publish();
    void WithdrawPublishedFix();
    void UpdateSatelliteSystemStatus();
    void WriteSatelliteLog();

    // Serial receiver.
    bool OpenReceiverPort();
    void DrainReceiverPort();
    void InitializeReceiverProtocol();
    void ReceiveSentence(const KLT_NMEA_Sentence_t* sentence);
    void RunStartupConfiguration();
    bool UploadReceiverConfiguration(bool force);
    bool UploadBootConfiguration();
    void UpdateSerialNumber();
    QString FindReceiverConfigurationFile(bool* found);
    void RestoreLastPosition();
    void UploadLastPosition(double latitude, double longitude);
    void EnableAttitudeMessages();

    // Publishing.
    void PublishGnssAttitude();
    void PublishPosition();
    void SaveCurrentPosition();
    void PublishDateTime();
    void SetSystemClock(const QDateTime& dateTime);
    void PublishSatelliteCounts();
    void WriteHemisphereSatelliteStatus();
    void SetHeadingFixOfReceivedSystems(bool headingFix);

    // Clears the valid bytes of everything the receiver reports (not tilt and roll).
    static void ClearReceiverValidity(KLT_NMEA_Accumulator_t* fix);
    void WithdrawTiltAndRoll();
    // Every satellite system to no data and no satellites (which tells the status bars)
    // and the hub's quality to none.
    void WithdrawSatelliteCounts();

    void LogError(const QString& message, const char* sourceFile, int line);
    // The program's own text, then a library failure code and the library's description.
    static QString KltFailure(const QString& text, int code);

    std::vector<ITiltAndRollListener*> m_listeners;
    CRCValidator m_configurationCrc;
    IApplicationModel* m_applicationModel = nullptr;
    KLT_COM_t m_port{};
    bool m_portOpen = false;
    KLT_NMEA_Communicator_t m_communicator{};
    KLT_NMEA_Accumulator_t m_fix{};
    KLT_Hemisphere_Configurator_t m_configurator{};
    KLT_Process_t m_process{};
    std::array<GpsSystemModel*, 4> m_satelliteSystems{};
    MutableGeolocation* m_geolocation = nullptr;
    MutableOrientation* m_headingSink = nullptr;
    bool m_headingSinkSet = false;
    int m_tickCounter = 0;
    int m_startupJobCounter = 0;
    bool m_freshFix = false;
    IHeight* m_height = nullptr;
    QString m_receiverConfigurationFile;
    bool m_receiverConfigurationFound = false;
    bool m_serialNumberRead = false;
    bool m_lastPositionRestored = false;
    bool m_attitudeMessagesEnabled = false;
    bool m_configurationUploaded = false;
    bool m_bootConfigurationUploaded = false;
    bool m_communicatorReady = false;
    bool m_configuratorReady = false;
    bool m_suspended = false;
    ReceiverConnectionState m_connectionState = ReceiverConnectionStateDisconnected;

    // Staleness of the fix: ticks since new data last arrived from the receiver in use,
    // and whether what was published has been withdrawn since.
    int m_ticksWithoutFreshFix = 0;
    int m_ticksWithoutTiltAndRoll = 0;
    bool m_dualAntennaGivenUp = false;
    std::uint64_t m_lastHubReceiverStores = 0;
    GnssHubSnapshot m_snapshot;
    // How long ago, in milliseconds, the receiver told the time that the fix record holds;
    // -1 when it has not told one.
    qint64 m_fixTimeAgeMs = 0;
    // The last text written to the last position file by this run.
    QByteArray m_savedPositionText;

    GnssSensorHub m_hub;
    std::thread m_mainThread;
    std::thread m_auxThread;
    std::thread m_accelerometerThread;
    std::atomic<int> m_runningThreads{0};

    bool m_satelliteLoggingRequested = false;
    DebugFileLogger m_satelliteLog;
    int m_satelliteLogCount = 0;

    int m_timerId = 0;
};
