/*
 * Keeps three angles, each with its own validity flag, in the Orientation fields. Every update
 * passes its angle through the matching RangeLimit function before storing it and marks it valid,
 * and every update or invalidation ends with exactly one notification, so observers see a
 * three-angle update as one change. Invalidation leaves the stored angles as they were.
 */
#include "MutableOrientation.h"

MutableOrientation::MutableOrientation()
    : Orientation(0.0f, 0.0f, 0.0f)
    , m_azimuthValid(false)
    , m_tiltValid(false)
    , m_rollValid(false)
{
}

bool MutableOrientation::AllAnglesValid() const
{
    // True only when all three have been updated since they were last invalidated.
    return m_azimuthValid && m_tiltValid && m_rollValid;
}

void MutableOrientation::UpdateOrientation(float azimuth, float tilt, float roll)
{
    m_azimuth = RangeLimitAzimuth(azimuth);
    m_tilt = RangeLimitTilt(tilt);
    m_roll = RangeLimitRoll(roll);
    m_azimuthValid = true;
    m_tiltValid = true;
    m_rollValid = true;
    NotifyObserversOfChange();
}

void MutableOrientation::UpdateOrientation(const IOrientation* source)
{
    if (!source) {
        // Invalidate notifies once, the same as an update would.
        Invalidate();
        return;
    }
    // One delegated call, so the three angles are stored and notified together.
    UpdateOrientation(source->AzimuthInDegrees(), source->TiltInDegrees(), source->RollInDegrees());
}

// Single-angle updates leave the other two angles and their flags alone.
void MutableOrientation::UpdateAzimuth(float azimuth)
{
    m_azimuth = RangeLimitAzimuth(azimuth);
    m_azimuthValid = true;
    NotifyObserversOfChange();
}

void MutableOrientation::UpdateTilt(float tilt)
{
    m_tilt = RangeLimitTilt(tilt);
    m_tiltValid = true;
    NotifyObserversOfChange();
}

void MutableOrientation::UpdateRoll(float roll)
{
    m_roll = RangeLimitRoll(roll);
    m_rollValid = true;
    NotifyObserversOfChange();
}

bool MutableOrientation::AzimuthIsValid() const
{
    return m_azimuthValid;
}

bool MutableOrientation::TiltIsValid() const
{
    return m_tiltValid;
}

bool MutableOrientation::RollIsValid() const
{
    return m_rollValid;
}

void MutableOrientation::Invalidate()
{
    m_azimuthValid = false;
    m_tiltValid = false;
    m_rollValid = false;
    NotifyObserversOfChange();
}

void MutableOrientation::InvalidateAzimuth()
{
    m_azimuthValid = false;
    NotifyObserversOfChange();
}

void MutableOrientation::InvalidTilt()
{
    m_tiltValid = false;
    NotifyObserversOfChange();
}

void MutableOrientation::InvalidateRoll()
{
    m_rollValid = false;
    NotifyObserversOfChange();
}
