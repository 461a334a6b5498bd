#pragma once

#include "IOrientation.h"

// An orientation that never changes: a target, or the angles stored with a measurement.
// The angles are kept exactly as given, without folding.
class Orientation : public virtual IOrientation
{
public:
    Orientation(float azimuth, float tilt, float roll);
    // Copies the three angles of another orientation; a null source throws
    // ExceptionCodeBadArgument.
    explicit Orientation(const IOrientation* source);

    float AzimuthInDegrees() const override;
    float TiltInDegrees() const override;
    float RollInDegrees() const override;

protected:
    float m_azimuth;
    float m_tilt;
    float m_roll;
};
