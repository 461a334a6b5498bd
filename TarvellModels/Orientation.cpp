/*
 * Keeps three angles in degrees, given directly or copied from another orientation, and returns
 * them unchanged; the copying constructor checks its source first.
 */
#include "Orientation.h"

#include "ExceptionCodes.h"

namespace
{
const IOrientation* Required(const IOrientation* source)
{
    if (!source)
        throw ExceptionCodeBadArgument;
    return source;
}
}

Orientation::Orientation(float azimuth, float tilt, float roll)
    : m_azimuth(azimuth)
    , m_tilt(tilt)
    , m_roll(roll)
{
}

// The members are declared azimuth first, so Required runs before the other initializers read the
// source, and a null source throws before it is dereferenced.
Orientation::Orientation(const IOrientation* source)
    : m_azimuth(Required(source)->AzimuthInDegrees())
    , m_tilt(source->TiltInDegrees())
    , m_roll(source->RollInDegrees())
{
}

float Orientation::AzimuthInDegrees() const
{
    return m_azimuth;
}

float Orientation::TiltInDegrees() const
{
    return m_tilt;
}

float Orientation::RollInDegrees() const
{
    return m_roll;
}
