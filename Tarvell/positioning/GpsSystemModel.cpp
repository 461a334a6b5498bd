/*
 * Keeps the status of one satellite constellation and reduces it to a state and a 0–100 signal
 * quality. The constellation's names come from its id. The setters store the satellite data, the
 * heading fix, the dual-antenna flag and the receiver hub's quality. Only UpdateSatellites
 * notifies observers, so a change from any other setter shows only after the next satellite update
 * or refresh.
 */
#include "GpsSystemModel.h"

#include <cmath>

namespace
{
// The satellite count is divided by this and then multiplied by 100, so each satellite adds 10
// percent: 7 satellites give 70, and 12 give 120, which is capped at 100.
constexpr float kPercentPerSatellite = 10.0f;
}

GpsSystemModel::GpsSystemModel(SatelliteSystemId systemId) : m_systemId(systemId)
{
}

SatelliteSystemId GpsSystemModel::GetSystemId()
{
    return m_systemId;
}

const char* GpsSystemModel::GetShortName()
{
    switch (m_systemId) {
    case SatelliteSystemIdGalileo:
        return "GAL";
    case SatelliteSystemIdGlonass:
        return "GLO";
    case SatelliteSystemIdBeiDou:
        return "BEI";
    case SatelliteSystemIdGps:
        return "GPS";
    }
    // Reached for an id that none of the four cases handles.
    return "???";
}

const char* GpsSystemModel::GetLongName()
{
    switch (m_systemId) {
    case SatelliteSystemIdGalileo:
        return "Gallileo";
    case SatelliteSystemIdGlonass:
        return "Glosnass";
    case SatelliteSystemIdBeiDou:
        return "BeiDou";
    case SatelliteSystemIdGps:
        return "Global Positioningin System";
    }
    return "???";
}

bool GpsSystemModel::HasSatelliteData()
{
    return m_hasData;
}

GpsSystemState GpsSystemModel::GetState()
{
    // Both conditions are needed: one satellite with a heading fix still reads as searching. The
    // dual-antenna flag only picks which variant of the state is returned.
    if (HasHeadingFix() && m_satelliteCount > 1)
        return m_dualAntennaTracking ? GpsSystemStateLockedWithTwoAntennas : GpsSystemStateLocked;
    return m_dualAntennaTracking ? GpsSystemStateSearchingWithTwoAntennas : GpsSystemStateSearching;
}

unsigned GpsSystemModel::GetSignalQuality()
{
    float quality = static_cast<float>(m_satelliteCount) / kPercentPerSatellite * 100.0f;
    // Only GPS, and only while the hub runs, uses the hub fraction in place of the count. For
    // example, 0.85 gives 85. The fabs turns a fraction of -0.3 into 30.
    if (m_hubRunning && m_systemId == SatelliteSystemIdGps)
        quality = static_cast<float>(std::fabs(m_qualityFraction * 100.0));
    // A quality the hub could not work out reads as none rather than as an undefined number.
    if (std::isnan(quality))
        return 0;
    if (quality > 100.0f)
        return 100;
    // The cast truncates, so 85.9 reads as 85.
    return static_cast<unsigned>(quality);
}

unsigned GpsSystemModel::GetSatelliteCount()
{
    return m_satelliteCount;
}

bool GpsSystemModel::HasHeadingFix()
{
    return m_headingFix;
}

void GpsSystemModel::UpdateSatellites(bool hasData, unsigned count)
{
    m_hasData = hasData;
    m_satelliteCount = count;
    // This is the only setter that calls the observers.
    NotifyObserversOfChange();
}

void GpsSystemModel::SetHeadingFix(bool headingFix)
{
    m_headingFix = headingFix;
}

void GpsSystemModel::SetDualAntennaTracking()
{
    m_dualAntennaTracking = true;
}

void GpsSystemModel::SetHubQuality(bool hubRunning, double qualityFraction)
{
    m_hubRunning = hubRunning;
    m_qualityFraction = qualityFraction;
}
