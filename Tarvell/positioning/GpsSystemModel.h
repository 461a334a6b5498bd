#pragma once

#include "IGpsSystemModel.h"

// The status of one satellite constellation as the GNSS status bar shows it. The GNSS
// model owns one per constellation and feeds them on its tick; only new satellite counts
// notify the observers, the other inputs show at the next notification or refresh.
class GpsSystemModel : public IGpsSystemModel
{
public:
    explicit GpsSystemModel(SatelliteSystemId systemId);
    GpsSystemModel(const GpsSystemModel&) = delete;
    GpsSystemModel& operator=(const GpsSystemModel&) = delete;

    SatelliteSystemId GetSystemId() override;
    const char* GetShortName() override;
    const char* GetLongName() override;
    bool HasSatelliteData() override;
    // Locked with more than one satellite and a heading fix; with or without two antennas.
    GpsSystemState GetState() override;
    // 10 percent per satellite; for GPS, while the receiver hub runs, its signal quality.
    unsigned GetSignalQuality() override;
    unsigned GetSatelliteCount() override;
    bool HasHeadingFix() override;
    void UpdateSatellites(bool hasData, unsigned count) override;
    void SetHeadingFix(bool headingFix) override;

    // Both antennas track this constellation; nothing clears it. No notification.
    void SetDualAntennaTracking();
    // The receiver hub's run flag and signal quality (a fraction, 1.0 for full quality).
    // No notification.
    void SetHubQuality(bool hubRunning, double qualityFraction);

private:
    SatelliteSystemId m_systemId;
    bool m_hubRunning = false;
    double m_qualityFraction = 0.0;
    bool m_hasData = false;
    bool m_headingFix = false;
    unsigned m_satelliteCount = 0;
    bool m_dualAntennaTracking = false;
};
