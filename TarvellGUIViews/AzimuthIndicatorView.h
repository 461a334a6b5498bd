#pragma once

#include "OrientationView.h"

class QPaintEvent;

// The azimuth tile of the alignment screen, at the bottom centre of its widget: the
// measured and the target azimuth and, below them, the azimuth offset in force. The box is
// always sized for the three rows, so that it does not jump when the offset is switched.
class AzimuthIndicatorView : public OrientationView
{
    Q_OBJECT

public:
    explicit AzimuthIndicatorView(QWidget* parent);

    // Folded into [0, 360): 390 shows as 30.
    void setAzimuthDisplay(float azimuth, QColor colour) override;
    void setTargetAzimuthDisplay(float azimuth, QColor colour) override;
    void ClearAzimuthDisplay() override;
    // An offset of more than 5 degrees either way gets its own row.
    void setAzimuthOffset(float offset) override;
    // Up to six significant digits, no trailing zeros.
    void SetValue(float value, QColor colour) override;
    void SetTarget(float value, QColor colour) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ResizeForOffsetDisplay();
    void PaintMeasurement(QPainter& painter, const QRect& area, const QColor& labelColour, unsigned int centre);
};
