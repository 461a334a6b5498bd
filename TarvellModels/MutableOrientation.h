#pragma once

#include "IMutableOrientation.h"
#include "Orientation.h"

// The measured orientation of the orientation model and the angles captured for a report.
// Updates fold each angle once (azimuth into [0, 360), tilt and roll into [-180, 180]) and
// mark it valid; invalidation only clears the flags, so the last angles stay readable.
class MutableOrientation : public IMutableOrientation, public Orientation
{
public:
    // Angles 0.0, all invalid.
    MutableOrientation();
    MutableOrientation(const MutableOrientation&) = delete;
    MutableOrientation& operator=(const MutableOrientation&) = delete;

    bool AllAnglesValid() const override;
    void UpdateOrientation(float azimuth, float tilt, float roll) override;
    // A null source invalidates all three angles.
    void UpdateOrientation(const IOrientation* source) override;
    void UpdateAzimuth(float azimuth) override;
    void UpdateTilt(float tilt) override;
    void UpdateRoll(float roll) override;
    bool AzimuthIsValid() const override;
    bool TiltIsValid() const override;
    bool RollIsValid() const override;
    void Invalidate() override;
    void InvalidateAzimuth() override;
    void InvalidTilt() override;
    void InvalidateRoll() override;

private:
    bool m_azimuthValid;
    bool m_tiltValid;
    bool m_rollValid;
};
