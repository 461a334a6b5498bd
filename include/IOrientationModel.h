#pragma once

#include "MutableOrientation.h"

// Holds the instrument's measured orientation: the GNSS model writes the heading into it
// as the azimuth, the accelerometer model the filtered tilt and roll. Readers observe it.
class IOrientationModel
{
public:
    // The one measured orientation, the same object for the whole run; writers update it
    // in place.
    virtual MutableOrientation* GetOrientation() = 0;

    virtual ~IOrientationModel() = default;
};
