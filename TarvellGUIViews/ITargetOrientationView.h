#pragma once

#include <QColor>

// The target side of an orientation display: where the antenna should point. A display
// derives from IOrientationView first and from this second; the controller holds the
// same widget through both.
class ITargetOrientationView
{
public:
    virtual ~ITargetOrientationView() = default;

    virtual void setTargetAzimuthDisplay(float azimuth, QColor colour) = 0;
    // inverted: the technician reads tilt with the opposite sign.
    virtual void setTargetTiltDisplay(float tilt, QColor colour, bool inverted) = 0;
    virtual void setTargetRollDisplay(float roll, QColor colour) = 0;
    // No target (or an incomplete one).
    virtual void ClearTargetDisplay() = 0;
};
