/*
 * Draws an overlay with optional crosshairs at the centre and a bullseye placed by the difference
 * between a target orientation and a measured one. The set methods store angles and track validity
 * for each side. Two boolean settings, subscribed to through Assign, switch the crosshairs and the
 * bullseye on and off, and their change notifications repaint the overlay. When the target is far
 * from the centre, a red arrow points toward it.
 */
#include "CrosshairsBullseyeOrientationView.h"

#include "ExceptionCodes.h"
#include "IBooleanSetting.h"
#include "IOrientation.h"
#include "PanelLook.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace
{
// Pixels of the picture per degree of azimuth or tilt.
const double kPixelsPerDegree = 14.3;
const QColor kDark(50, 50, 50, 200);
const QColor kYellow(255, 255, 0, 255);
const QColor kGreen(0, 255, 0, 255);
const QColor kRed(255, 0, 0, 255);

QPen solidPen(const QColor& colour, qreal width)
{
    // Every figure is stroked twice with these pens: a wide dark stroke, then a narrower coloured
    // one on top, leaving a dark rim.
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}
}

CrosshairsBullseyeOrientationView::CrosshairsBullseyeOrientationView(QWidget* parent)
    : IOrientationView(parent)
{
    // A transparent background, so whatever lies beneath shows through the overlay.
    setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,0);"));
}

CrosshairsBullseyeOrientationView::~CrosshairsBullseyeOrientationView()
{
    // The settings outlive the overlay; left subscribed, their next change would reach
    // freed memory.
    Assign(&m_crosshairsSetting, nullptr);
    Assign(&m_bullseyeSetting, nullptr);
}

void CrosshairsBullseyeOrientationView::Assign(IBooleanSetting** held, IBooleanSetting* setting)
{
    // Unsubscribes from the old setting first; an ExceptionCodes throw is taken to mean no
    // subscription remains. Assigning the same setting again unsubscribes and then resubscribes
    // it.
    if (*held) {
        try {
            (*held)->UnSubscribeFromChangeNotifications(this);
        } catch (ExceptionCodes) {
            // No longer subscribed: nothing to undo.
        }
    }
    *held = setting;
    if (setting)
        setting->SubscribeForChangeNotifications(this);
}

void CrosshairsBullseyeOrientationView::AssignCrosshairsSetting(IBooleanSetting* setting)
{
    Assign(&m_crosshairsSetting, setting);
}

void CrosshairsBullseyeOrientationView::AssignDisplayBullseyeSetting(IBooleanSetting* setting)
{
    Assign(&m_bullseyeSetting, setting);
}

void CrosshairsBullseyeOrientationView::ModelDidChange(IObservableModel* /*model*/)
{
    // Any change of either setting repaints. The angle setters never call update, so new angles
    // show only at the next repaint triggered elsewhere.
    update();
}

// An angle that is not a number leaves nothing to place the bullseye by.
void CrosshairsBullseyeOrientationView::setAzimuthDisplay(float azimuth, QColor)
{
    m_measuredAzimuth = azimuth;
    // Only this setter sets validity back to true. Tilt and roll can only clear it, so a
    // non-finite tilt or roll counts only if it arrives after the azimuth.
    m_measuredValid = std::isfinite(azimuth);
}

void CrosshairsBullseyeOrientationView::setTiltDisplay(float tilt, QColor, bool)
{
    m_measuredTilt = tilt;
    if (!std::isfinite(tilt))
        m_measuredValid = false;
}

void CrosshairsBullseyeOrientationView::setRollDisplay(float roll, QColor)
{
    m_measuredRoll = roll;
    if (!std::isfinite(roll))
        m_measuredValid = false;
}

void CrosshairsBullseyeOrientationView::setOrientationIsProperlyAligned(bool aligned)
{
    m_aligned = aligned;
}

void CrosshairsBullseyeOrientationView::ClearOrientationDisplay()
{
    m_measuredValid = false;
}

void CrosshairsBullseyeOrientationView::ClearAzimuthDisplay()
{
    m_measuredValid = false;
}

void CrosshairsBullseyeOrientationView::ClearTiltDisplay()
{
    m_measuredValid = false;
}

void CrosshairsBullseyeOrientationView::ClearRollDisplay()
{
    m_measuredValid = false;
}

// This overlay ignores the azimuth offset and the calibration colour.
void CrosshairsBullseyeOrientationView::setAzimuthOffset(float) {}

void CrosshairsBullseyeOrientationView::IndicateInvalidCalibration(QColor) {}

void CrosshairsBullseyeOrientationView::setTargetAzimuthDisplay(float azimuth, QColor)
{
    m_targetAzimuth = azimuth;
    // As with the measured side, only the target azimuth restores validity.
    m_targetValid = std::isfinite(azimuth);
}

void CrosshairsBullseyeOrientationView::setTargetTiltDisplay(float tilt, QColor, bool)
{
    m_targetTilt = tilt;
    if (!std::isfinite(tilt))
        m_targetValid = false;
}

void CrosshairsBullseyeOrientationView::setTargetRollDisplay(float roll, QColor)
{
    m_targetRoll = roll;
    if (!std::isfinite(roll))
        m_targetValid = false;
}

void CrosshairsBullseyeOrientationView::ClearTargetDisplay()
{
    m_targetValid = false;
}

float CrosshairsBullseyeOrientationView::AzimuthDifference() const
{
    // Positive when the target azimuth exceeds the measured one, which moves the bullseye right of
    // centre.
    return IOrientation::RangeLimit180(m_targetAzimuth - m_measuredAzimuth);
}

float CrosshairsBullseyeOrientationView::TiltDifference() const
{
    // Positive when the target tilt exceeds the measured one, which moves the bullseye down, since
    // screen y grows downward.
    return IOrientation::RangeLimit180(m_targetTilt - m_measuredTilt);
}

void CrosshairsBullseyeOrientationView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);

    // The crosshairs need only their setting. The bullseye needs its setting on and both the
    // target and measured angles valid.
    if (m_crosshairsSetting && m_crosshairsSetting->GetValue())
        PaintCrossHairs(painter);
    if (!m_bullseyeSetting || !m_targetValid || !m_measuredValid || !m_bullseyeSetting->GetValue())
        return;

    const float cx = static_cast<float>(width() / 2);
    const float cy = static_cast<float>(height() / 2);
    // With an 800 x 480 overlay the centre is (400, 240). A target 5 degrees right of the measured
    // azimuth puts the bullseye 71.5 pixels right, at x 471.5.
    const float bx = cx + static_cast<float>(AzimuthDifference() * kPixelsPerDegree);
    const float by = cy + static_cast<float>(TiltDifference() * kPixelsPerDegree);
    // The bullseye is drawn only while its centre lies strictly inside the widget.
    if (bx > 0.0f && bx < width() && by > 0.0f && by < height())
        PaintBullseye(painter);

    // The folds keep both differences within a turn, so the square stays far inside int.
    const int squared = static_cast<int>((by - cy) * (by - cy) + (bx - cx) * (bx - cx));
    const int distance = static_cast<int>(std::sqrt(static_cast<double>(squared)));
    // The arrow appears once the bullseye is more than height / 2 - 8 from the centre, whether or
    // not the bullseye is on screen. On a 480-high overlay that is 232 pixels, about 16.2 degrees
    // at 14.3 pixels per degree.
    if (distance > height() / 2 - 8)
        PaintIndicatorArrow(painter);
}

void CrosshairsBullseyeOrientationView::PaintCrossHairs(QPainter& painter)
{
    const qreal cx = width() / 2;
    const qreal cy = height() / 2;
    QPainterPath path;
    // A 30-pixel ring around the centre, with four 6-pixel ticks running inward from it at the
    // left, top, right and bottom.
    path.addEllipse(QRectF(cx - 15, cy - 15, 30, 30));
    path.moveTo(cx - 15, cy);
    path.lineTo(cx - 9, cy);
    path.moveTo(cx, cy - 15);
    path.lineTo(cx, cy - 9);
    path.moveTo(cx + 15, cy);
    path.lineTo(cx + 9, cy);
    path.moveTo(cx, cy + 15);
    path.lineTo(cx, cy + 9);
    painter.strokePath(path, solidPen(kDark, 4.0));
    painter.strokePath(path, solidPen(kYellow, 2.0));
}

void CrosshairsBullseyeOrientationView::PaintBullseye(QPainter& painter)
{
    const float cx = static_cast<float>(width() / 2);
    const float cy = static_cast<float>(height() / 2);
    const qreal bx = cx + static_cast<float>(AzimuthDifference() * kPixelsPerDegree);
    const qreal by = cy + static_cast<float>(TiltDifference() * kPixelsPerDegree);
    // Roll difference is measured minus target, converted to radians to turn the ring's ticks.
    const float roll = static_cast<float>(IOrientation::RangeLimit180(m_measuredRoll - m_targetRoll) * M_PI / 180.0);

    QPainterPath ring;
    ring.addEllipse(QRectF(bx - 17, by - 17, 34, 34));
    // Left, top and right of the ring with no roll difference; a difference turns all
    // three together.
    for (int k = 0; k < 3; ++k) {
        const qreal a = roll - k * M_PI / 2;
        // Each tick runs from radius 23 in to the ring at 17. With no roll, k 0 gives the left
        // tick from (bx - 23, by) to (bx - 17, by).
        ring.moveTo(bx - 23 * std::cos(a), by + 23 * std::sin(a));
        ring.lineTo(bx - 17 * std::cos(a), by + 17 * std::sin(a));
    }
    QPainterPath dot;
    dot.addEllipse(QRectF(bx - 5, by - 5, 10, 10));

    // Green while the orientation is reported aligned, red otherwise.
    const QColor colour = m_aligned ? kGreen : kRed;
    painter.strokePath(ring, solidPen(kDark, 4.0));
    painter.strokePath(ring, solidPen(colour, 2.0));
    painter.strokePath(dot, solidPen(kDark, 2.0));
    // The dot gets a thin dark outline, then a solid fill in the ring's colour.
    painter.fillPath(dot, colour);
}

void CrosshairsBullseyeOrientationView::PaintIndicatorArrow(QPainter& painter)
{
    // atan2(tilt, azimuth) gives the target's screen angle with y downward, matching the bullseye
    // offset, so rotate turns the arrow's +x tip toward it. A target straight right gives 0
    // degrees; one straight below gives 90.
    const double direction = qRadiansToDegrees(std::atan2(static_cast<double>(TiltDifference()),
                                                          static_cast<double>(AzimuthDifference())));
    painter.save();
    painter.translate(width() / 2, height() / 2);
    painter.rotate(direction);
    // The arrow's base stands a quarter of the way from the centre to the turning point.
    const int a = (height() / 4 - 8) / 4;
    // With height 480, a = (120 - 8) / 4 = 28, giving a 20-pixel-high triangle with its base at x
    // 28 and its tip at x 45 along the direction.
    QPainterPath arrow;
    arrow.moveTo(a, 10);
    arrow.lineTo(a + 17, 0);
    arrow.lineTo(a, -10);
    arrow.lineTo(a, 10);
    painter.strokePath(arrow, solidPen(QColor(20, 20, 20, 255), 2.0));
    painter.fillPath(arrow, kRed);
    painter.restore();
}
