#pragma once

#include <QColor>
#include <QWidget>

// A display of the instrument's measured orientation: the azimuth, tilt and roll tiles,
// the cross-hairs overlay and the virtual horizon. The orientation view controller pushes
// the measured angles with their colours (green inside the threshold, white outside) and
// the alignment state on every refresh; a display takes what it needs of them and
// ignores the rest.
class IOrientationView : public QWidget
{
public:
    explicit IOrientationView(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }

    // No measured value at all.
    virtual void ClearOrientationDisplay() = 0;
    // Degrees, with the azimuth offset already added (so possibly 360 or more).
    virtual void setAzimuthDisplay(float azimuth, QColor colour) = 0;
    // inverted: the technician reads tilt with the opposite sign.
    virtual void setTiltDisplay(float tilt, QColor colour, bool inverted) = 0;
    virtual void setRollDisplay(float roll, QColor colour) = 0;
    // Every axis lies within its threshold.
    virtual void setOrientationIsProperlyAligned(bool aligned) = 0;
    virtual void ClearAzimuthDisplay() = 0;
    virtual void ClearTiltDisplay() = 0;
    virtual void ClearRollDisplay() = 0;
    // The azimuth offset in force, in degrees.
    virtual void setAzimuthOffset(float offset) = 0;
    // The accelerometer is not calibrated: tilt and roll cannot be trusted.
    virtual void IndicateInvalidCalibration(QColor colour) = 0;
};
