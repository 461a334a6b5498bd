#pragma once

#include "OrientationView.h"

class QPaintEvent;

// The tilt tile of the alignment screen, at the right edge of its widget and vertically
// centred: the measured and the target tilt with one decimal, both negated while the
// tilt display is inverted, and "CAL" in place of the measured tilt while the
// accelerometer is not calibrated.
class TiltIndicatorView : public OrientationView
{
    Q_OBJECT

public:
    explicit TiltIndicatorView(QWidget* parent);

    void setTiltDisplay(float tilt, QColor colour, bool inverted) override;
    void setTargetTiltDisplay(float tilt, QColor colour, bool inverted) override;
    void ClearTiltDisplay() override;
    // "CAL" until the next measured tilt or clearing.
    void IndicateInvalidCalibration(QColor colour) override;
    // One decimal; a negative zero shows as 0.0.
    void SetValue(float value, QColor colour) override;
    void SetTarget(float value, QColor colour) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintMeasurement(QPainter& painter, const QColor& labelColour, unsigned int centre);
};
