#pragma once

#include "IModelObserver.h"
#include "IOrientationView.h"
#include "ITargetOrientationView.h"

class IBooleanSetting;
class QPaintEvent;
class QPainter;

// The transparent overlay over the camera picture: yellow cross-hairs in the centre and a
// bullseye where the target lies relative to the antenna, 14.3 pixels per degree of
// azimuth (across) and tilt (down) difference, its three ticks turned by the roll
// difference, green while aligned and red otherwise. When the target lies too far off a
// red arrow beside the cross-hairs points towards it. "Show Crosshairs" and "Show Target
// Bullseye" switch the two parts; the overlay repaints when either changes.
class CrosshairsBullseyeOrientationView : public IOrientationView,
                                          public ITargetOrientationView,
                                          public IModelObserver
{
    Q_OBJECT

public:
    explicit CrosshairsBullseyeOrientationView(QWidget* parent);
    // Stops observing both settings.
    ~CrosshairsBullseyeOrientationView() override;

    // Each stops observing the setting held so far and observes the new one (null: none).
    void AssignCrosshairsSetting(IBooleanSetting* setting);
    void AssignDisplayBullseyeSetting(IBooleanSetting* setting);

    void ModelDidChange(IObservableModel* model) override;

    void ClearOrientationDisplay() override;
    void setAzimuthDisplay(float azimuth, QColor colour) override;
    void setTiltDisplay(float tilt, QColor colour, bool inverted) override;
    void setRollDisplay(float roll, QColor colour) override;
    void setOrientationIsProperlyAligned(bool aligned) override;
    void ClearAzimuthDisplay() override;
    void ClearTiltDisplay() override;
    void ClearRollDisplay() override;
    void setAzimuthOffset(float offset) override;
    void IndicateInvalidCalibration(QColor colour) override;

    void setTargetAzimuthDisplay(float azimuth, QColor colour) override;
    void setTargetTiltDisplay(float tilt, QColor colour, bool inverted) override;
    void setTargetRollDisplay(float roll, QColor colour) override;
    void ClearTargetDisplay() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Assign(IBooleanSetting** held, IBooleanSetting* setting);
    void PaintCrossHairs(QPainter& painter);
    void PaintBullseye(QPainter& painter);
    void PaintIndicatorArrow(QPainter& painter);
    // The azimuth and tilt differences from the antenna to the target, degrees.
    float AzimuthDifference() const;
    float TiltDifference() const;

    IBooleanSetting* m_crosshairsSetting = nullptr;
    IBooleanSetting* m_bullseyeSetting = nullptr;
    bool m_measuredValid = false;
    float m_measuredAzimuth = 0.0f;
    float m_measuredTilt = 0.0f;
    float m_measuredRoll = 0.0f;
    bool m_targetValid = false;
    float m_targetAzimuth = 0.0f;
    float m_targetTilt = 0.0f;
    float m_targetRoll = 0.0f;
    bool m_aligned = false;
};
