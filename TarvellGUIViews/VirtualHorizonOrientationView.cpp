/*
 * Projects a ground grid, a glowing sky and compass marks onto the widget from the stored tilt,
 * azimuth and roll. The angle setters only store finite values and do not call update(). Painting
 * moves the origin to the widget's centre, leans it by the roll, then projects each point by
 * rotating its height and depth by the tilt and scaling by 771 over the depth. A point on or
 * behind the picture plane comes back as the marker point, and the drawing steps skip it. The grid
 * is built once and turned by the azimuth at each paint.
 */
#include "VirtualHorizonOrientationView.h"

#include "PanelLook.h"

#include <QLine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace
{
// Degrees to radians, rounded.
const double kRadiansPerDegree = 0.0174533;
// Distance from the eye to the picture plane, in pixels.
const int kProjectionDistance = 771;
// Stands for a point behind the picture plane; never drawn.
const QPoint kMarkerPoint(345345, 223123);
// The ground plane lies this far below the eye.
const int kGroundDepth = 600;
const int kGridSize = 50;
const int kGridOrigin = -20000;
const int kGridSpacing = 800;
// The compass marks and the horizon stand this far ahead.
const int kHorizonDistance = 17000;

QPen whitePen(qreal width)
{
    return QPen(QBrush(QColor(255, 255, 255, 255)), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}
}

VirtualHorizonOrientationView::VirtualHorizonOrientationView(QWidget* parent)
    : IOrientationView(parent)
{
    // A transparent background lets whatever lies under the overlay show through.
    setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,0);"));
    // 50 by 50 ground points from -20000 to 19200 in steps of 800, stored row by row, so point (i,
    // j) sits at index i * 50 + j.
    m_grid.reserve(kGridSize * kGridSize);
    for (int i = 0; i < kGridSize; ++i)
        for (int j = 0; j < kGridSize; ++j)
            m_grid.append(QPoint(kGridOrigin + kGridSpacing * i, kGridOrigin + kGridSpacing * j));
}

// The projection truncates to int, which is undefined for a value that is not a number.
void VirtualHorizonOrientationView::setAzimuthDisplay(float azimuth, QColor)
{
    if (std::isfinite(azimuth))
        m_negatedAzimuth = -azimuth;
}

void VirtualHorizonOrientationView::setTiltDisplay(float tilt, QColor, bool)
{
    if (std::isfinite(tilt))
        m_tilt = tilt;
}

void VirtualHorizonOrientationView::setRollDisplay(float roll, QColor)
{
    if (std::isfinite(roll))
        m_roll = roll;
}

void VirtualHorizonOrientationView::ClearOrientationDisplay() {}
void VirtualHorizonOrientationView::setOrientationIsProperlyAligned(bool) {}
void VirtualHorizonOrientationView::ClearAzimuthDisplay() {}
void VirtualHorizonOrientationView::ClearTiltDisplay() {}
void VirtualHorizonOrientationView::ClearRollDisplay() {}
void VirtualHorizonOrientationView::setAzimuthOffset(float) {}
void VirtualHorizonOrientationView::IndicateInvalidCalibration(QColor) {}
void VirtualHorizonOrientationView::setTargetAzimuthDisplay(float, QColor) {}
void VirtualHorizonOrientationView::setTargetTiltDisplay(float, QColor, bool) {}
void VirtualHorizonOrientationView::setTargetRollDisplay(float, QColor) {}
void VirtualHorizonOrientationView::ClearTargetDisplay() {}

QPoint VirtualHorizonOrientationView::_Rotate(const QPoint& point, double radians)
{
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // Example: at 0 radians, (100, 50) becomes (100, -50).
    return QPoint(static_cast<int>(point.x() * c + point.y() * s), static_cast<int>(point.x() * s - point.y() * c));
}

QPoint VirtualHorizonOrientationView::_ProjectPointFrom(const QVector3D& point) const
{
    // Height (y) and distance (z) are rotated by the tilt, and the rotated second coordinate is
    // the depth; x is not rotated. Ahead is negative z: at tilt 0 the ground point (0, -17000)
    // becomes (0, 600, -17000), depth 17000, and lands at (0, 600 * 771 / 17000) = (0, 27), just
    // below the centre.
    const QPoint q = _Rotate(QPoint(static_cast<int>(point.y()), static_cast<int>(point.z())),
                             m_tilt * kRadiansPerDegree);
    const int depth = q.y();
    // The marker keeps the division away from zero and from negative depths.
    if (depth <= kProjectionDistance)
        return kMarkerPoint;
    return QPoint(static_cast<int>(static_cast<double>(point.x()) * kProjectionDistance / depth),
                  static_cast<int>(static_cast<double>(q.x()) * kProjectionDistance / depth));
}

QPoint VirtualHorizonOrientationView::_ProjectPointFrom(const QPoint& groundPoint) const
{
    return _ProjectPointFrom(QVector3D(groundPoint.x(), kGroundDepth, groundPoint.y()));
}

bool VirtualHorizonOrientationView::_PointIsReal(const QPoint& point)
{
    return point != kMarkerPoint;
}

void VirtualHorizonOrientationView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);
    PaintVirtualHorizon(painter);
}

void VirtualHorizonOrientationView::PaintVirtualHorizon(QPainter& painter)
{
    const int w = width();
    const int h = height();
    painter.translate(w / 2, h / 2);
    painter.rotate(-m_roll);

    // Upside down the sky lies on the other side of the horizon.
    const int sky = (m_tilt >= -90.0f && m_tilt <= 90.0f) ? 1 : -1;
    const QPoint horizon = _ProjectPointFrom(QPoint(0, -kHorizonDistance));
    // y -2000 lies above the eye, so the glow rises from transparent high in the sky to alpha 150
    // at the horizon.
    const QPoint gradientStart = _ProjectPointFrom(QVector3D(0, -2000, -kHorizonDistance));

    QPainterPath skyPath;
    skyPath.moveTo(horizon.x() + w, horizon.y());
    skyPath.lineTo(horizon.x() - w, horizon.y());
    skyPath.lineTo(horizon.x() - w, horizon.y() - sky * 2 * h);
    skyPath.lineTo(horizon.x() + w, horizon.y() - sky * 2 * h);
    skyPath.closeSubpath();

    // A fully transparent pen, so the sky has no outline.
    painter.setPen(QPen(QBrush(QColor(255, 255, 255, 0)), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    QLinearGradient glow(gradientStart, horizon);
    glow.setColorAt(0.0, QColor(255, 255, 255, 0));
    glow.setColorAt(1.0, QColor(255, 255, 255, 150));
    painter.setBrush(glow);
    painter.drawPath(skyPath);

    _PaintPerspectiveGrid(painter);

    // 36 marks, 10 degrees apart; every third (0, 30, ..., 330) is 20 pixels long and labelled,
    // the others 10.
    for (int k = 0; k < 36; ++k) {
        const bool labelled = k % 3 == 0;
        _PaintAzimuthIndicator(painter, QPoint(0, 0), labelled ? 20 : 10, 10.0 * k, labelled);
    }
}

void VirtualHorizonOrientationView::_PaintPerspectiveGrid(QPainter& painter)
{
    painter.setPen(whitePen(0.9));
    // Holds the previous row's projections, so each point is joined to its left neighbour (last)
    // and to the point above it (previousRow[j]).
    QVector<QPoint> previousRow(kGridSize, kMarkerPoint);
    // Handed to the painter in one call, in the order they are found.
    QVector<QLine> lines;
    lines.reserve(2 * kGridSize * kGridSize);
    const double turn = m_negatedAzimuth * kRadiansPerDegree;
    for (int i = 0; i < kGridSize; ++i) {
        QPoint last = kMarkerPoint;
        for (int j = 0; j < kGridSize; ++j) {
            // Each grid point is turned about the eye's position by the azimuth before projection.
            const QPoint q = _ProjectPointFrom(_Rotate(m_grid.at(i * kGridSize + j), turn));
            if (_PointIsReal(q)) {
                if (_PointIsReal(last))
                    lines.append(QLine(q, last));
                if (_PointIsReal(previousRow.at(j)))
                    lines.append(QLine(q, previousRow.at(j)));
            }
            // Stored even when q is the marker, so a hidden point breaks the lines to both of its
            // neighbours.
            last = q;
            previousRow[j] = q;
        }
    }
    painter.drawLines(lines);
}

void VirtualHorizonOrientationView::_PaintAzimuthIndicator(QPainter& painter, const QPoint& offset, double length,
                                                           double bearing, bool labelled)
{
    // At rotation 0, (0, 17000) becomes (0, -17000), straight ahead. The negated azimuth is added
    // to the bearing, so the mark whose bearing equals the azimuth lands straight ahead.
    const QPoint mark = _Rotate(QPoint(0, kHorizonDistance), (m_negatedAzimuth + bearing) * kRadiansPerDegree);
    const QPoint q = _ProjectPointFrom(mark);
    if (!_PointIsReal(q))
        return;

    const int x = q.x() + offset.x();
    const int y = q.y() + offset.y();
    const QPen pen = whitePen(3.0);
    painter.setPen(pen);
    // The tick rises length pixels up from the projected point.
    painter.drawLine(x, y, x, static_cast<int>(q.y() - length) + offset.y());
    if (!labelled)
        return;

    // Whole degrees, e.g. "30°".
    const QString text = QString::number(bearing, 'f', 0) + QStringLiteral("\u00B0");
    const QFont font(QStringLiteral("Arial"), 18);
    // drawText uses the point as the baseline origin: the label starts 18 pixels left of the tick,
    // 18 pixels above its top.
    const QPoint origin(x - 18, static_cast<int>(-18 - length) + y);
    // A dark outline under the glyphs keeps the label readable over a bright picture.
    QPainterPath outline;
    outline.addText(origin, font, text);
    painter.setPen(QPen(QBrush(QColor(50, 50, 50, 200)), 3));
    painter.drawPath(outline);
    painter.setFont(font);
    painter.setPen(pen);
    painter.drawText(origin, text);
}
