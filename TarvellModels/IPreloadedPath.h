#pragma once

#include "IGeolocation.h"
#include "IPathInformation.h"

// A microwave path preloaded from the office's path list: its information, the position
// of its end to align from, the distance last computed to it from the instrument, and the
// path-length threshold of its preload row.
class IPreloadedPath
{
public:
    virtual IPathInformation* PathInformation() = 0;
    // The path's position; null when no flag is given.
    virtual IGeolocation* Geolcation(bool* valid) = 0;
    // Metres from the given position to the path's position; remembered as the last distance.
    virtual double CalculateDistance(IGeolocation* from, bool* valid) = 0;
    virtual double LastCalculatedDistance(bool* valid) = 0;
    // Metres; valid when above 0.
    virtual double PathLengthThreshold(bool* valid) = 0;

protected:
    // Not deleted through the interface: whoever creates a preloaded target deletes it as such.
    ~IPreloadedPath() = default;
};
