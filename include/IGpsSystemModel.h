#pragma once

#include "ObservableModel.h"

// The satellite constellations, each with its own status model.
enum SatelliteSystemId : unsigned
{
    SatelliteSystemIdGalileo = 0,
    SatelliteSystemIdGlonass = 1,
    SatelliteSystemIdBeiDou = 2,
    SatelliteSystemIdGps = 3,
};

// What the GNSS status bar shows for one constellation.
enum GpsSystemState : int
{
    GpsSystemStateUnavailable = 0,
    GpsSystemStateSearching = 1,
    GpsSystemStateLocked = 2,
    GpsSystemStateSearchingWithTwoAntennas = 3,
    GpsSystemStateLockedWithTwoAntennas = 4,
};

// The status of one satellite constellation for display: its names, the satellites in
// use, a signal quality and a searching or locked state. Observers are told when new
// satellite counts arrive.
class IGpsSystemModel : public ObservableModel
{
public:
    virtual SatelliteSystemId GetSystemId() = 0;
    // "GAL", "GLO", "BEI", "GPS", or "???".
    virtual const char* GetShortName() = 0;
    virtual const char* GetLongName() = 0;
    virtual bool HasSatelliteData() = 0;
    virtual GpsSystemState GetState() = 0;
    // Percent, 0 to 100.
    virtual unsigned GetSignalQuality() = 0;
    virtual unsigned GetSatelliteCount() = 0;
    // The constellation takes part in a valid heading.
    virtual bool HasHeadingFix() = 0;
    // Stores the counts and notifies the observers.
    virtual void UpdateSatellites(bool hasData, unsigned count) = 0;
    // Stores the flag without notifying.
    virtual void SetHeadingFix(bool headingFix) = 0;

    virtual ~IGpsSystemModel() = default;
};
