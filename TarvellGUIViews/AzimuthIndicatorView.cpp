/*
 * Draws the alignment screen's azimuth tile. The setters fold azimuths into range, format them and
 * store the text with its colour. The offset row is kept only for offsets beyond 5 degrees. Each
 * paint measures the box again from the fonts and a fixed sample reading, then draws it centred at
 * the widget's bottom.
 */
#include "AzimuthIndicatorView.h"

#include "IOrientation.h"
#include "PanelLook.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

AzimuthIndicatorView::AzimuthIndicatorView(QWidget* parent)
    : OrientationView(QStringLiteral("Azimuth:"), parent)
{
}

void AzimuthIndicatorView::setAzimuthDisplay(float azimuth, QColor colour)
{
    SetValue(IOrientation::RangeLimitAzimuth(azimuth), colour);
}

void AzimuthIndicatorView::setTargetAzimuthDisplay(float azimuth, QColor colour)
{
    SetTarget(IOrientation::RangeLimitAzimuth(azimuth), colour);
}

void AzimuthIndicatorView::ClearAzimuthDisplay()
{
    ClearOrientationDisplay();
}

void AzimuthIndicatorView::setAzimuthOffset(float offset)
{
    // NaN fails the comparison and hides the row.
    m_offsetShown = std::fabs(offset) > 5.0f;
    // Appends the degree sign to the formatted offset.
    m_offsetText = m_offsetShown ? IOrientation::FormatAzimuthString(offset) + QStringLiteral("\u00B0") : QString();
}

void AzimuthIndicatorView::SetValue(float value, QColor colour)
{
    m_valueText = DegreesText(value, IOrientation::FormatAzimuthString(value));
    m_valueColour = colour;
}

void AzimuthIndicatorView::SetTarget(float value, QColor colour)
{
    m_targetText = DegreesText(value, IOrientation::FormatAzimuthString(value));
    m_targetColour = colour;
}

void AzimuthIndicatorView::ResizeForOffsetDisplay()
{
    // Measuring a fixed sample reading rather than the current value keeps the box width steady as
    // readings change.
    const QRect sample = QFontMetrics(m_valueFont, this).boundingRect(rect(), Qt::TextWordWrap | Qt::TextExpandTabs,
                                                                QStringLiteral("-280.1\u00B0"));
    m_valueHeight = sample.height();
    m_sampleWidth = sample.width();
    m_targetLineHeight = QFontMetrics(m_targetFont, this).height();
    // The box always holds the value row, two target-font lines (target and offset) and 12 px of
    // padding, whether or not the offset is shown.
    m_blockHeight = m_valueHeight + 2 * m_targetLineHeight + 12;
    m_blockWidth = m_labelWidth + m_sampleWidth + 12;
}

void AzimuthIndicatorView::PaintMeasurement(QPainter& painter, const QRect& area, const QColor& labelColour,
                                            unsigned int centre)
{
    // Centres the block: for a centre of 150 and a block width of 120, x is 90.
    const int x = static_cast<int>(centre) - m_blockWidth / 2;
    // Keeps 4 px between the block and the area's bottom edge.
    const int y = area.bottom() - m_blockHeight - 4;
    PaintTileBox(painter, x, y, labelColour);
}

void AzimuthIndicatorView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);
    // Runs on every paint, so changes to the fonts or the label width are picked up before
    // drawing.
    ResizeForOffsetDisplay();
    PaintMeasurement(painter, QRect(0, 0, width(), height()), QColor(255, 255, 255, 255),
                     static_cast<unsigned int>(width() / 2));
}
