// Publishing the fix of the GNSS model: heading into the measured orientation, tilt and
// roll to the listeners, position into the geolocation, the shared height and the last
// position file, date and time into the calibration manager, the geolocation and the
// system clock, satellite counts into the satellite-system models; and the satellite
// log, the receiver's power-off.
#include "GpsModel.h"

#include "DevicePath.h"
#include "GpsSystemModel.h"
#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "IGnssCalibrationManager.h"
#include "IHeight.h"
#include "IPathManager.h"
#include "IPreferencesModel.h"
#include "ITiltAndRollListener.h"
#include "MutableGeolocation.h"
#include "MutableOrientation.h"
#include "ShellCommand.h"
#include "SystemClockEffect.h"

#include <QSaveFile>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace
{
const char* const LastPositionFile = "/opt/tarvell/database/lastposition.csv";
// Receiver dates before this year are a receiver that has not yet found its time.
const int EarliestPlausibleYear = 2016;
// The clock is set only when it is this many seconds or more away from the receiver's.
const std::int64_t ClockTolerance = 2;

QString snrGradeText(std::int32_t grade)
{
    static const char* const texts[] = {"Unknown", "F", "D", "C", "B", "A"};
    return grade >= 0 && grade <= 5 ? QString::fromLatin1(texts[grade]) : QString();
}

QString stateText(GpsSystemState state)
{
    static const char* const texts[] = {"Unavailable", "Searching", "Locked", "Searching with 2 antennas",
                                        "Locked with 2 antennas"};
    return state >= 0 && state <= 4 ? QString::fromLatin1(texts[state]) : QString();
}
}

void GpsModel::SetHeadingFixOfReceivedSystems(bool headingFix)
{
    // Galileo takes no part in the heading.
    for (SatelliteSystemId id : {SatelliteSystemIdGps, SatelliteSystemIdGlonass, SatelliteSystemIdBeiDou})
        m_satelliteSystems[id]->SetHeadingFix(headingFix);
}

void GpsModel::PublishGnssAttitude()
{
    if (m_fix.headingValid && std::isfinite(m_fix.heading)) {
        if (m_headingSink && !m_suspended) {
            // Whole degrees, halves upward; 359.5 and above read as north.
            const float rounded = std::floor(m_fix.heading + 0.5f);
            m_headingSink->UpdateAzimuth(IOrientation::RangeLimitAzimuth(rounded));
        }
        SetHeadingFixOfReceivedSystems(true);
    } else {
        if (m_headingSink && !m_suspended)
            m_headingSink->InvalidateAzimuth();
        SetHeadingFixOfReceivedSystems(false);
    }

    // The roll's sign is the other way round in the orientation.
    if (m_fix.tiltValid && m_fix.rollValid) {
        m_ticksWithoutTiltAndRoll = 0;
        for (ITiltAndRollListener* listener : m_listeners)
            listener->TiltAndRollUpdated(m_fix.tilt, -m_fix.roll);
    } else if (m_ticksWithoutTiltAndRoll < StaleFixTicks && ++m_ticksWithoutTiltAndRoll == StaleFixTicks) {
        // A dead accelerometer (or a receiver without attitude) leaves the last tilt and
        // roll in the orientation; after a few seconds they are no longer shown as valid.
        WithdrawTiltAndRoll();
    }
}

void GpsModel::PublishPosition()
{
    if (m_suspended)
        return;
    if (!m_fix.altitudeValid || !m_fix.geoidSeparationValid || !m_fix.latitudeValid || !m_fix.longitudeValid) {
        m_geolocation->Invalidate();
        return;
    }
    const float elevation = m_fix.altitude + m_fix.geoidSeparation;
    m_geolocation->UpdateGeolocation(m_fix.latitude, m_fix.longitude, double(elevation));
    if (m_height)
        m_height->SetGPSHeight(double(elevation));
    SaveCurrentPosition();
}

void GpsModel::SaveCurrentPosition()
{
    IPathManager* paths = m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
    if (!paths || !paths->IsStorageAvailable())
        return;
    QByteArray text;
    if (m_geolocation->IsValid()) {
        text = QByteArray::number(m_geolocation->LatitudeInDegreesNorth(), 'g', 6) + ','
            + QByteArray::number(m_geolocation->LongitudeInDegreesEast(), 'g', 6);
    }
    // With the dual-antenna receiver a position arrives five times a second; the file
    // is rewritten only when its text changes, and replaced whole so that a power cut
    // never leaves it empty or half written.
    if (text == m_savedPositionText)
        return;

    paths->LockStorage();
    QSaveFile file(DevicePath::Map(QString::fromLatin1(LastPositionFile)));
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        m_savedPositionText = text;
    else
        LogError(QStringLiteral("Failed to save current position"), __FILE__, __LINE__);
    paths->UnlockStorage();
}

QDateTime GpsModel::FixDateTime(const KLT_NMEA_Accumulator_t& fix, qint64 ageMs)
{
    if (!fix.timeValid || !fix.dateValid || !std::isfinite(fix.seconds) || fix.seconds < 0.0f || fix.seconds >= 60.0f)
        return QDateTime();
    if (ageMs < 0 || ageMs > MaxReceiverTimeAgeMs)
        return QDateTime();
    const QDate date(fix.year, fix.month, fix.day);
    const int milliseconds = int(fix.seconds * 1000.0f);
    const QTime time(fix.hour, fix.minute, milliseconds / 1000, milliseconds % 1000);
    if (!date.isValid() || !time.isValid() || date.year() < EarliestPlausibleYear)
        return QDateTime();
    // The time the receiver told, moved on by the time since it told it: held as it was,
    // it would lag by up to a pass of the receiver's conversations, and the clock would be
    // stepped back to it. Whole seconds, the fraction cut off.
    const QDateTime told(date, time, Qt::UTC);
    return QDateTime::fromSecsSinceEpoch(told.addMSecs(ageMs).toSecsSinceEpoch(), Qt::UTC);
}

void GpsModel::PublishDateTime()
{
    QDateTime dateTime = FixDateTime(m_fix, m_fixTimeAgeMs);
    // A garbled, not yet known or long untold receiver time is no time: it is neither
    // shown nor given to the system clock.
    if (!dateTime.isValid()) {
        if (!m_suspended)
            m_geolocation->InvalidateDateAndTime();
        return;
    }
    if (m_suspended)
        return;

    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    // With daylight saving the hour is added and the time still marked UTC, as the
    // instrument has always kept its clock.
    if (preferences && preferences->GetDaylightSavingsEnabledSetting()->GetValue())
        dateTime = dateTime.addSecs(3600);

    if (IGnssCalibrationManager* calibration =
            m_applicationModel ? m_applicationModel->GetGnssCalibrationManager() : nullptr)
        calibration->SetReceivedDateTime(dateTime);
    m_geolocation->UpdateDateAndTime(dateTime);
    SetSystemClock(dateTime);
}

time_t GpsModel::ClockSeconds(const QDateTime& dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    tm broken{};
    broken.tm_year = date.year() - 1900;
    broken.tm_mon = date.month() - 1;
    broken.tm_mday = date.day();
    broken.tm_hour = time.hour();
    broken.tm_min = time.minute();
    broken.tm_sec = time.second();
    broken.tm_isdst = 0;
    // The fields are UTC: timegm, not the local-time conversion.
    return timegm(&broken);
}

void GpsModel::SetSystemClock(const QDateTime& dateTime)
{
    ISystemClock& clock = DeviceEffects::Clock().Get();
    std::int64_t now = 0;
    if (!clock.Now(&now)) {
        LogError(QStringLiteral("Failed to retrieve system time"), __FILE__, __LINE__);
        return;
    }
    const time_t nowSeconds = time_t(now);
    tm broken{};
    if (!gmtime_r(&nowSeconds, &broken)) {
        LogError(QStringLiteral("tm_ptr was null"), __FILE__, __LINE__);
        return;
    }
    const time_t target = ClockSeconds(dateTime);
    if (target == time_t(-1)) {
        LogError(QStringLiteral("mktime failed"), __FILE__, __LINE__);
        return;
    }
    // Five fixes a second would otherwise step the clock back to the whole second each
    // time; it is set only when it has drifted.
    if (std::llabs(std::int64_t(target) - now) < ClockTolerance)
        return;
    if (clock.Set(std::int64_t(target)) != 0)
        LogError(QStringLiteral("failed to set time of day"), __FILE__, __LINE__);
}

void GpsModel::PublishSatelliteCounts()
{
    unsigned total = 0;
    if (m_fix.gpsCountValid && m_fix.glonassCountValid) {
        if (!m_suspended) {
            m_satelliteSystems[SatelliteSystemIdGps]->UpdateSatellites(true, m_fix.gpsSatellites);
            m_satelliteSystems[SatelliteSystemIdGlonass]->UpdateSatellites(true, m_fix.glonassSatellites);
            m_satelliteSystems[SatelliteSystemIdBeiDou]->UpdateSatellites(true, m_fix.beidouSatellites);
        }
        total = unsigned(m_fix.gpsSatellites) + m_fix.glonassSatellites + m_fix.beidouSatellites;
    } else if (m_fix.satellitesInUseValid) {
        if (!m_suspended)
            m_satelliteSystems[SatelliteSystemIdGps]->UpdateSatellites(true, m_fix.satellitesInUse);
        total = m_fix.satellitesInUse;
    }
    if (total > 1)
        return;

    // No fix: neither heading nor position nor time can be trusted.
    if (m_headingSink && !m_suspended) {
        m_headingSink->InvalidateAzimuth();
        SetHeadingFixOfReceivedSystems(false);
    }
    if (!m_suspended) {
        m_geolocation->Invalidate();
        m_geolocation->InvalidateDateAndTime();
    }
}

void GpsModel::WriteSatelliteLog()
{
    if (m_hub.isRunning() && m_snapshot.twoAntennaTracking) {
        for (GpsSystemModel* system : m_satelliteSystems)
            system->SetDualAntennaTracking();
    }
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences || !preferences->GetLoggingEnabledSetting()->GetValue()) {
        m_satelliteLogCount = 0;
        return;
    }
    if (m_satelliteLogCount >= SatelliteLogLimit) {
        // Ten minutes of satellite status are enough; the technician switches it on again.
        preferences->SetLoggingEnabled(false);
        return;
    }
    ++m_satelliteLogCount;
    IPathManager* paths = m_applicationModel->GetPathManager();
    // Nothing is written to the partition while a USB host has it mounted: the tick's
    // entries are dropped, and the ten minutes run on.
    if (paths && !paths->IsStorageAvailable())
        return;
    if (paths)
        paths->LockStorage();
    if (m_hub.isRunning()) {
        m_satelliteLog.log(QString::fromLatin1(m_hub.satellitesInViewText()));
        m_satelliteLog.log(QString::fromLatin1(m_hub.rawMeasurementText()));
    } else {
        WriteHemisphereSatelliteStatus();
    }
    if (paths)
        paths->UnlockStorage();
}

void GpsModel::WriteHemisphereSatelliteStatus()
{
    struct Constellation
    {
        SatelliteSystemId id;
        const char* name;
        std::int32_t lowestGrade;
        std::int32_t highestGrade;
        bool graded;
    };
    const Constellation constellations[] = {
        {SatelliteSystemIdGps, "GPS", m_fix.gpsSnrGradeLowest, m_fix.gpsSnrGradeHighest, true},
        {SatelliteSystemIdGalileo, "GAL", 0, 0, false},
        {SatelliteSystemIdGlonass, "GLO", m_fix.glonassSnrGradeLowest, m_fix.glonassSnrGradeHighest, true},
        {SatelliteSystemIdBeiDou, "BDS", m_fix.beidouSnrGradeLowest, m_fix.beidouSnrGradeHighest, true},
    };
    const auto entry = [this](const QString& text) {
        if (!text.isEmpty())
            m_satelliteLog.log(text);
    };
    for (const Constellation& constellation : constellations) {
        GpsSystemModel* system = m_satelliteSystems[constellation.id];
        const QString name = QString::fromLatin1(constellation.name);
        entry(QStringLiteral("Hemisphere %1 Satellites in fix: %2").arg(name).arg(system->GetSatelliteCount()));
        if (constellation.graded) {
            const QString highest = snrGradeText(constellation.highestGrade);
            if (!highest.isEmpty())
                entry(QStringLiteral("Hemisphere %1 Max SNR: %2").arg(name, highest));
            const QString lowest = snrGradeText(constellation.lowestGrade);
            if (!lowest.isEmpty())
                entry(QStringLiteral("Hemisphere %1 Min SNR: %2").arg(name, lowest));
        }
        entry(QStringLiteral("Hemisphere %1 Signal Strength Percentage: %2").arg(name).arg(system->GetSignalQuality()));
        const QString state = stateText(system->GetState());
        if (!state.isEmpty())
            entry(QStringLiteral("Hemisphere %1 State %2").arg(name, state));
    }
}

void GpsModel::PowerOffReceiver()
{
    // "none" as the trigger of the supply's LED-class device switches the receiver's
    // 3.5 V off; nothing switches it on again in this run.
    ShellCommand::Run("echo none > /sys/class/leds/regulator:3v5a/trigger", 30000);
}
