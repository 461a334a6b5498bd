#pragma once

#include "IOrientationView.h"
#include "ITargetOrientationView.h"

#include <QPoint>
#include <QVector3D>
#include <QVector>

class QPaintEvent;
class QPainter;

// A transparent overlay that draws an artificial horizon in perspective from the
// measured orientation, for aiming without the camera: a sky that fades in towards the
// horizon, a ground grid seen from above and compass marks every 10 degrees with labels
// every 30. The picture turns with the azimuth, moves with the tilt and leans with the
// roll. It ignores colours and the target, and keeps painting the last orientation it was
// given when a value is cleared (level and facing north at first).
class VirtualHorizonOrientationView : public IOrientationView, public ITargetOrientationView
{
    Q_OBJECT

public:
    explicit VirtualHorizonOrientationView(QWidget* parent);

    // An angle that is not a number is ignored: the last good one stays.
    void setAzimuthDisplay(float azimuth, QColor colour) override;
    void setTiltDisplay(float tilt, QColor colour, bool inverted) override;
    void setRollDisplay(float roll, QColor colour) override;
    void ClearOrientationDisplay() override;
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

    // The perspective projection, for the painting and for whoever checks where a point
    // lands: a rotation followed by a mirror of the second coordinate, each coordinate
    // truncated towards zero.
    static QPoint _Rotate(const QPoint& point, double radians);
    // A point of space onto the picture plane 771 pixels in front of the eye, relative to
    // the picture's centre before the roll; the marker point when it lies behind.
    QPoint _ProjectPointFrom(const QVector3D& point) const;
    // A point of the ground plane, 600 units below the eye.
    QPoint _ProjectPointFrom(const QPoint& groundPoint) const;
    // False only for the marker point of a point behind the picture plane.
    static bool _PointIsReal(const QPoint& point);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintVirtualHorizon(QPainter& painter);
    void _PaintPerspectiveGrid(QPainter& painter);
    void _PaintAzimuthIndicator(QPainter& painter, const QPoint& offset, double length, double bearing,
                                bool labelled);

    float m_tilt = 0.0f;
    // Stored negated: the ground turns the other way from the antenna.
    float m_negatedAzimuth = 0.0f;
    float m_roll = 0.0f;
    QVector<QPoint> m_grid;
};
