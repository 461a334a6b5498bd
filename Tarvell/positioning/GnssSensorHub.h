#pragma once

#include "GnssHubSnapshot.h"
#include "GnssReceiverSession.h"
#include "I2cAccelerometer.h"
#include "KLT_NMEA.h"
#include "LocationData.h"
#include "SatelliteChannelCounts.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

class SinglePoleIIRLowPassFilter;

// Everything the dual-antenna receiver and the accelerometer deliver, gathered into the
// one fix record that the GNSS model publishes from while the dual-antenna receiver is
// in use. Three worker threads of the GNSS model feed it in endless loops:
//   - the main thread: getAzimuth (heading over the main session);
//   - the auxiliary thread: refreshAll (position, satellites, time, identification over
//     the auxiliary session) and the connection checks it counts;
//   - the accelerometer thread: getTiltAndRoll.
// Each thread does its receiver or I2C input and output without the hub lock and then
// stores its results under the lock, each value together with its valid byte; the GUI
// thread's tick copies the record and the shared values under the same lock. The run
// flag, which stops all three loops, is atomic.
class GnssSensorHub
{
public:
    // The serial-number text until the receiver has answered an identification query.
    static constexpr const char* PlaceholderSerialNumber = "0123456";

    // The two receiver sessions connect (the main one first) and the accelerometer
    // opens its bus. waitDivisor shortens every receiver wait by that factor; the
    // program uses 1.
    explicit GnssSensorHub(int waitDivisor = 1);
    ~GnssSensorHub();
    GnssSensorHub(const GnssSensorHub&) = delete;
    GnssSensorHub& operator=(const GnssSensorHub&) = delete;

    // Auxiliary thread: one pass, in this order: position, satellite counts, time and
    // date, firmware version, serial number.
    void refreshAll();
    void getLocation();
    void updateSatelliteInfo();
    void getDateTime();

    // Main thread: the heading of the antenna pair.
    void getAzimuth();

    // Accelerometer thread: roll, then tilt. A reading the device does not give clears
    // its valid byte on the same pass, so a dead or unplugged accelerometer never
    // leaves an old angle standing as valid.
    void getTiltAndRoll();

    // The tracked-signal counts of both antennas as one diagnostic text.
    static QString satelliteSummaryText(const SatelliteChannelCounts& counts);

    // The hand-over to the GUI thread, each taken under the hub lock.
    GnssHubSnapshot handOverSnapshot() const;
    QByteArray satellitesInViewText() const;
    QByteArray rawMeasurementText() const;
    QByteArray firmwareVersionText() const;
    QByteArray serialNumberText() const;

    // The worker loops run while the flag is set; once cleared it stays clear.
    bool isRunning() const { return running.load(); }
    void clearRunFlag() { running.store(false); }

    // Failed connection checks of the auxiliary session, counted by the auxiliary
    // thread and never reset; returns the new count.
    std::int32_t countFailedConnectionCheck() { return ++failedConnectionChecks; }
    std::int32_t failedConnectionCheckCount() const { return failedConnectionChecks.load(); }

    // The auxiliary thread's session, for its connection check after a pass.
    GnssReceiverSession& auxiliarySession() { return auxSession; }

    // How each group of the fix record is worked out from the receiver's answers. Each
    // writes only its own fields of the record.
    //
    // Latitude, longitude, altitude and geoid separation with their valid bytes. A
    // latitude or longitude is valid only when the receiver gave it (the session leaves
    // the no-value degrees of -500 and no hemisphere otherwise) and it lies within 90
    // or 180 degrees, whatever the hemisphere letter made of the sign. A height is valid
    // when it is not its own marker and the float field holds it.
    static void storePosition(const LocationData& location, KLT_NMEA_Accumulator_t& record);
    // Satellites in use (both antennas) and the main antenna's GPS, GLONASS and BeiDou
    // counts, each kept in 8 bits and valid above 1.
    static void storeSatelliteCounts(const SatelliteChannelCounts& counts, KLT_NMEA_Accumulator_t& record);
    // UTC time and date from the receiver's time text ("hhmmss.ss,dd,mm,yyyy,..."). A
    // field group that cannot be read clears its valid byte; fields converted before
    // the failure keep their new values, the others their old ones. Numbers are cut to
    // their whole part and kept modulo the width of their field, as unsigned fields
    // keep them; seconds beyond the float range are no reading.
    static void storeDateTime(const QByteArray& timeText, KLT_NMEA_Accumulator_t& record);

private:
    std::unique_ptr<SinglePoleIIRLowPassFilter> rollFilter;
    std::unique_ptr<SinglePoleIIRLowPassFilter> tiltFilter;
    std::unique_ptr<SinglePoleIIRLowPassFilter> azimuthFilter;
    GnssReceiverSession mainSession;
    GnssReceiverSession auxSession;
    LocationData location;                  // auxiliary thread only
    SatelliteChannelCounts satelliteCounts; // auxiliary thread only
    I2cAccelerometer _Acc;                  // accelerometer thread only
    QByteArray firmwareVersion = "Mosaic FW";
    QByteArray serialNumber = PlaceholderSerialNumber;
    std::atomic<bool> running{true};
    std::atomic<std::int32_t> failedConnectionChecks{0};
    double signalQuality = 0.0;
    KLT_NMEA_Accumulator_t fix{};
    bool twoAntennaTracking = false;
    QByteArray satellitesInView;
    QByteArray rawMeasurements;
    std::uint64_t receiverStores = 0;
    std::chrono::steady_clock::time_point timeAnsweredAt{};

    // Guards fix, signalQuality, twoAntennaTracking, receiverStores, timeAnsweredAt and
    // the four texts.
    mutable std::mutex hubMutex;
};
