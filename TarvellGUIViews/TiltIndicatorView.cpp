/*
 * Shows the measured and target tilt as text in a tile painted by the OrientationView base. The
 * setters store the text and colour, negating the tilt first while the display is inverted and
 * range-limiting it through IOrientation. paintEvent draws the tile against the right edge,
 * vertically centred, with a white label colour.
 */
#include "TiltIndicatorView.h"

#include "IOrientation.h"
#include "PanelLook.h"

#include <QPainter>

TiltIndicatorView::TiltIndicatorView(QWidget* parent)
    : OrientationView(QStringLiteral("Tilt:"), parent)
{
}

void TiltIndicatorView::setTiltDisplay(float tilt, QColor colour, bool inverted)
{
    // The sign flips before the range limit, so the limit applies to the tilt as displayed.
    SetValue(IOrientation::RangeLimitTilt(inverted ? -tilt : tilt), colour);
}

void TiltIndicatorView::setTargetTiltDisplay(float tilt, QColor colour, bool inverted)
{
    SetTarget(IOrientation::RangeLimitTilt(inverted ? -tilt : tilt), colour);
}

void TiltIndicatorView::ClearTiltDisplay()
{
    ClearOrientationDisplay();
}

void TiltIndicatorView::IndicateInvalidCalibration(QColor colour)
{
    m_valueText = QStringLiteral("CAL");
    m_valueColour = colour;
}

void TiltIndicatorView::SetValue(float value, QColor colour)
{
    m_valueText = DegreesText(value, IOrientation::FormatTiltString(value));
    m_valueColour = colour;
}

void TiltIndicatorView::SetTarget(float value, QColor colour)
{
    m_targetText = DegreesText(value, IOrientation::FormatTiltString(value));
    m_targetColour = colour;
}

void TiltIndicatorView::PaintMeasurement(QPainter& painter, const QColor& labelColour, unsigned int centre)
{
    // The box ends 10 pixels left of the widget's right edge.
    const int x = (width() - 1) - 9 - m_blockWidth;
    // Centres the block on the given row: height 100 and a block 40 high put its top at 30.
    const int y = static_cast<int>(centre) - m_blockHeight / 2;
    PaintTileBox(painter, x, y, labelColour);
}

void TiltIndicatorView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);
    PaintMeasurement(painter, QColor(255, 255, 255, 255), static_cast<unsigned int>(height() / 2));
}
