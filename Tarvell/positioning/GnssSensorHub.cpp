#include "GnssSensorHub.h"

#include "NmeaFields.h"
#include "SinglePoleIIRLowPassFilter.h"

#include <QList>

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
constexpr double NoHeading = -1000.0;
constexpr double NoSeparation = -5000.0;

// The record keeps single-precision values. A double beyond the float range becomes
// an infinity of its sign, as the hardware rounds it, rather than an undefined
// conversion.
float toFloat(double value)
{
    if (value > double(FLT_MAX))
        return std::numeric_limits<float>::infinity();
    if (value < -double(FLT_MAX))
        return -std::numeric_limits<float>::infinity();
    return float(value);
}

std::uint8_t validByte(bool valid)
{
    return valid ? 1 : 0;
}

// A stored value is a reading when it is finite and not the field's no-value marker:
// a height beyond the float range, or an angle from a reading without a direction,
// is no more a reading than the marker.
bool holdsReading(float value, double marker)
{
    return std::isfinite(value) && value != float(marker);
}

// A number cut to its whole part and kept modulo the field's width (256 or 65536),
// as an unsigned field of that width keeps it.
double wrapWhole(double value, double modulus)
{
    double kept = std::fmod(std::trunc(value), modulus);
    if (kept < 0.0)
        kept += modulus;
    return kept;
}

std::uint8_t toByte(double value)
{
    return std::uint8_t(wrapWhole(value, 256.0));
}

std::uint16_t toWord(double value)
{
    return std::uint16_t(wrapWhole(value, 65536.0));
}

// One part of the time text as a decimal number; false when it holds none.
bool timeNumber(const QByteArray& text, double* value)
{
    bool ok = false;
    *value = NmeaFields::number(text, &ok);
    return ok;
}
}

GnssSensorHub::GnssSensorHub(int waitDivisor)
    : rollFilter(std::make_unique<SinglePoleIIRLowPassFilter>(0.0))
    , tiltFilter(std::make_unique<SinglePoleIIRLowPassFilter>(0.0))
    , azimuthFilter(std::make_unique<SinglePoleIIRLowPassFilter>(0.0))
    , mainSession(waitDivisor)
    , auxSession(waitDivisor)
{
}

GnssSensorHub::~GnssSensorHub() = default;

void GnssSensorHub::refreshAll()
{
    // Each step is a receiver conversation of a second or more; once the run flag is
    // cleared the rest of the pass is not worth waiting for.
    getLocation();
    if (!isRunning())
        return;
    updateSatelliteInfo();
    if (!isRunning())
        return;
    getDateTime();
    if (!isRunning())
        return;
    // Identification on every pass: an empty firmware text tells the auxiliary thread
    // that the receiver did not answer.
    const QByteArray firmware = auxSession.getFirmware();
    {
        std::lock_guard<std::mutex> lock(hubMutex);
        firmwareVersion = firmware;
    }
    const QByteArray serial = auxSession.getSerialNumber();
    {
        std::lock_guard<std::mutex> lock(hubMutex);
        serialNumber = serial;
    }
}

void GnssSensorHub::getLocation()
{
    location = auxSession.getLocation();
    std::lock_guard<std::mutex> lock(hubMutex);
    storePosition(location, fix);
    ++receiverStores;
}

void GnssSensorHub::updateSatelliteInfo()
{
    satelliteCounts = auxSession.getSatelliteInfo();
    {
        std::lock_guard<std::mutex> lock(hubMutex);
        storeSatelliteCounts(satelliteCounts, fix);
    }
    if (!isRunning())
        return;

    const double quality = auxSession.getQuality();
    const bool bothAntennas =
        satelliteCounts.main(ConstellationAll) > 1 && satelliteCounts.aux(ConstellationAll) > 1;
    {
        std::lock_guard<std::mutex> lock(hubMutex);
        signalQuality = quality;
        twoAntennaTracking = bothAntennas;
    }
    if (!isRunning())
        return;

    const QByteArray inView = auxSession.getSatellitesInView();
    {
        std::lock_guard<std::mutex> lock(hubMutex);
        satellitesInView = inView;
    }
    if (!isRunning())
        return;
    const QByteArray measurements = auxSession.getRawSatelliteInfo();
    {
        std::lock_guard<std::mutex> lock(hubMutex);
        rawMeasurements = measurements;
    }
}

void GnssSensorHub::getDateTime()
{
    std::chrono::steady_clock::time_point answeredAt;
    const QByteArray text = auxSession.getTimeString(&answeredAt);
    std::lock_guard<std::mutex> lock(hubMutex);
    storeDateTime(text, fix);
    // The time goes with the moment it was told, so that the GUI thread moves it on.
    timeAnsweredAt = answeredAt;
}

void GnssSensorHub::getAzimuth()
{
    const float heading = toFloat(azimuthFilter->Filter(mainSession.getAzimuth()));
    std::lock_guard<std::mutex> lock(hubMutex);
    fix.heading = heading;
    fix.headingValid = validByte(holdsReading(heading, NoHeading));
    fix.headingPasses = 1;
    ++receiverStores;
}

void GnssSensorHub::getTiltAndRoll()
{
    const float roll = toFloat(rollFilter->Filter(_Acc.getAccRoll()));
    const float tilt = toFloat(tiltFilter->Filter(_Acc.getAccTilt()));
    std::lock_guard<std::mutex> lock(hubMutex);
    fix.roll = roll;
    fix.rollValid = validByte(holdsReading(roll, I2cAccelerometer::NoAngle));
    fix.tilt = tilt;
    fix.tiltValid = validByte(holdsReading(tilt, I2cAccelerometer::NoAngle));
}

GnssHubSnapshot GnssSensorHub::handOverSnapshot() const
{
    GnssHubSnapshot snapshot;
    std::lock_guard<std::mutex> lock(hubMutex);
    snapshot.fix = fix;
    snapshot.signalQuality = signalQuality;
    snapshot.twoAntennaTracking = twoAntennaTracking;
    snapshot.receiverStores = receiverStores;
    snapshot.timeAnsweredAt = timeAnsweredAt;
    return snapshot;
}

QByteArray GnssSensorHub::satellitesInViewText() const
{
    std::lock_guard<std::mutex> lock(hubMutex);
    return satellitesInView;
}

QByteArray GnssSensorHub::rawMeasurementText() const
{
    std::lock_guard<std::mutex> lock(hubMutex);
    return rawMeasurements;
}

QByteArray GnssSensorHub::firmwareVersionText() const
{
    std::lock_guard<std::mutex> lock(hubMutex);
    return firmwareVersion;
}

QByteArray GnssSensorHub::serialNumberText() const
{
    std::lock_guard<std::mutex> lock(hubMutex);
    return serialNumber;
}

void GnssSensorHub::storePosition(const LocationData& location, KLT_NMEA_Accumulator_t& record)
{
    // The sign comes from the hemisphere letter; the no-value degrees of a position the
    // receiver did not give must not pass for +500 degrees south or west.
    const double latitude = location.signedLatitude();
    const double longitude = location.signedLongitude();
    record.latitude = latitude;
    record.latitudeValid =
        validByte(location.latitudeDegrees != LocationNoValue && std::fabs(latitude) <= 90.0);
    record.longitude = longitude;
    record.longitudeValid =
        validByte(location.longitudeDegrees != LocationNoValue && std::fabs(longitude) <= 180.0);

    record.altitude = toFloat(location.elevation);
    record.altitudeValid = validByte(holdsReading(record.altitude, LocationNoValue));
    record.geoidSeparation = toFloat(location.geoidalSeparation);
    record.geoidSeparationValid = validByte(holdsReading(record.geoidSeparation, NoSeparation));
}

void GnssSensorHub::storeSatelliteCounts(const SatelliteChannelCounts& counts, KLT_NMEA_Accumulator_t& record)
{
    // Unsigned arithmetic: the sum wraps in 8 bits like the field, never overflows.
    record.satellitesInUse = std::uint8_t(std::uint32_t(counts.main(ConstellationAll))
                                          + std::uint32_t(counts.aux(ConstellationAll)));
    record.satellitesInUseValid = validByte(record.satellitesInUse > 1);
    // Per constellation the main antenna's counts; Galileo, QZSS and the others are not
    // carried in the record.
    record.gpsSatellites = std::uint8_t(counts.main(ConstellationGps));
    record.gpsCountValid = validByte(record.gpsSatellites > 1);
    record.glonassSatellites = std::uint8_t(counts.main(ConstellationGlonass));
    record.glonassCountValid = validByte(record.glonassSatellites > 1);
    record.beidouSatellites = std::uint8_t(counts.main(ConstellationBds));
    record.beidouCountValid = validByte(record.beidouSatellites > 1);
}

void GnssSensorHub::storeDateTime(const QByteArray& timeText, KLT_NMEA_Accumulator_t& record)
{
    const QList<QByteArray> fields = timeText.split(',');
    const auto fieldAt = [&fields](int index) {
        return index < fields.size() ? fields.at(index) : QByteArray();
    };

    // Time "hhmmss.ss": hours, minutes and seconds in turn, up to the first part that
    // is not a number (or that the field is too short to hold).
    const QByteArray time = fieldAt(0);
    bool timeValid = !time.isEmpty();
    double value = 0.0;
    if (timeValid) {
        timeValid = timeNumber(time.mid(0, 2), &value);
        if (timeValid) {
            record.hour = toByte(value);
            timeValid = timeNumber(time.mid(2, 2), &value);
        }
        if (timeValid) {
            record.minute = toByte(value);
            // Seconds the float field cannot hold are no reading either.
            timeValid = timeNumber(time.mid(4, 5), &value) && std::fabs(value) <= double(FLT_MAX);
        }
        if (timeValid)
            record.seconds = float(value);
    }
    record.timeValid = validByte(timeValid);

    // Date: day, month and year fields, up to the first that is empty or no number.
    bool dateValid = true;
    for (int index = 1; index <= 3; ++index) {
        const QByteArray field = fieldAt(index);
        dateValid = !field.isEmpty() && timeNumber(field, &value);
        if (!dateValid)
            break;
        if (index == 1)
            record.day = toByte(value);
        else if (index == 2)
            record.month = toByte(value);
        else
            record.year = toWord(value);
    }
    record.dateValid = validByte(dateValid);
}

QString GnssSensorHub::satelliteSummaryText(const SatelliteChannelCounts& counts)
{
    const auto antenna = [](const char* heading, auto count) {
        return QString::asprintf("%sGLONASS: %d GALILEO: %d GPS: %d BDS: %d QZSS: %d OTHER: %d ALL: %d",
                                 heading, int(count(ConstellationGlonass)), int(count(ConstellationGalileo)),
                                 int(count(ConstellationGps)), int(count(ConstellationBds)),
                                 int(count(ConstellationQzss)), int(count(ConstellationOther)),
                                 int(count(ConstellationAll)));
    };
    const auto main = [&counts](std::int32_t key) { return counts.main(key); };
    const auto aux = [&counts](std::int32_t key) { return counts.aux(key); };
    const int total = int(std::uint32_t(counts.main(ConstellationAll)) + std::uint32_t(counts.aux(ConstellationAll)));
    return QStringLiteral("Satellites-") + antenna("\nMain:\t", main) + antenna("\nAux:\t", aux)
        + QString::asprintf("\nTotal Tracked: %d", total);
}
