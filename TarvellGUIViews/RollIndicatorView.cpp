/*
 * Turns measured and target roll values into degree text for the OrientationView tile. Each value
 * is formatted with the precision setting as read at that moment. Paint draws only the tile box,
 * at x = 10 and vertically centred, using whatever text and colours the setters last stored.
 */
#include "RollIndicatorView.h"

#include "IOrientation.h"
#include "IULongSetting.h"
#include "PanelLook.h"

#include <QPainter>

#include <climits>

RollIndicatorView::RollIndicatorView(QWidget* parent)
    : OrientationView(QStringLiteral("Roll:"), parent)
{
}

void RollIndicatorView::SetPrecisionSetting(IULongSetting* precision)
{
    m_precision = precision;
}

void RollIndicatorView::setRollDisplay(float roll, QColor colour)
{
    SetValue(roll, colour);
}

void RollIndicatorView::setTargetRollDisplay(float roll, QColor colour)
{
    SetTarget(roll, colour);
}

void RollIndicatorView::ClearRollDisplay()
{
    ClearOrientationDisplay();
}

void RollIndicatorView::IndicateInvalidCalibration(QColor colour)
{
    // This overwrites the measured text directly, so the next SetValue or clear replaces it.
    m_valueText = QStringLiteral("CAL");
    m_valueColour = colour;
}

QString RollIndicatorView::RollText(float value) const
{
    // A stored precision beyond int is held there; the formatter bounds it further.
    const unsigned long precision = m_precision ? m_precision->GetValue() : 0;
    // A precision of 5 gives 5 decimals; any value above INT_MAX is passed on as INT_MAX.
    const int decimals = precision > static_cast<unsigned long>(INT_MAX) ? INT_MAX : static_cast<int>(precision);
    return DegreesText(value, IOrientation::FormatRollString(value, decimals));
}

void RollIndicatorView::SetValue(float value, QColor colour)
{
    m_valueText = RollText(value);
    m_valueColour = colour;
}

void RollIndicatorView::SetTarget(float value, QColor colour)
{
    m_targetText = RollText(value);
    m_targetColour = colour;
}

void RollIndicatorView::PaintMeasurement(QPainter& painter, const QColor& labelColour, unsigned int centre)
{
    // The box's top is the centre minus half its height. For example, centre 50 with a block
    // height of 40 gives y = 30.
    const int y = static_cast<int>(centre) - m_blockHeight / 2;
    PaintTileBox(painter, 10, y, labelColour);
}

void RollIndicatorView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);
    // The label is always white, and the centre is half the widget's height.
    PaintMeasurement(painter, QColor(255, 255, 255, 255), static_cast<unsigned int>(height() / 2));
}
