#pragma once

#include "OrientationView.h"

class IULongSetting;
class QPaintEvent;

// The roll tile of the alignment screen, at the left edge of its widget and vertically
// centred: the measured and the target roll with as many decimals as the "Roll
// precision" setting asks, and "CAL" in place of the measured roll while the
// accelerometer is not calibrated.
class RollIndicatorView : public OrientationView
{
    Q_OBJECT

public:
    explicit RollIndicatorView(QWidget* parent);

    // Not owned and not observed: it is read again for every value. Without one the tile
    // shows whole degrees.
    void SetPrecisionSetting(IULongSetting* precision);

    void setRollDisplay(float roll, QColor colour) override;
    void setTargetRollDisplay(float roll, QColor colour) override;
    void ClearRollDisplay() override;
    // "CAL" until the next measured roll or clearing.
    void IndicateInvalidCalibration(QColor colour) override;
    void SetValue(float value, QColor colour) override;
    void SetTarget(float value, QColor colour) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString RollText(float value) const;
    void PaintMeasurement(QPainter& painter, const QColor& labelColour, unsigned int centre);

    IULongSetting* m_precision = nullptr;
};
