/*
 * Paints one orientation tile: a rounded translucent box with a title row for the measured value
 * and a smaller Target row beneath it, plus an Offset row when m_offsetShown is set. SetValue and
 * SetTarget turn a float into degree text, giving "---" for a non-finite value, and store the
 * colour to draw it in. The box is sized once, in the constructor, from the title and the widest
 * value string, so a value never resizes it. Painting the box records it as the click hot spot,
 * and a release inside that spot emits clicked.
 */
#include "OrientationView.h"

#include "IOrientation.h"

#include <QDebug>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

#include <cmath>

namespace
{
// Shown for no value, for no target, and for any non-finite number.
const QString kPlaceholder = QStringLiteral("---");
const QString kDegree = QStringLiteral("\u00B0");
// The widest value a tile shows; the box is sized for it whatever the value is.
const QString kWidestValue = QStringLiteral("-280.1\u00B0");
const int kMeasureFlags = Qt::TextWordWrap | Qt::TextExpandTabs;

QFont tileFont(int pointSize)
{
    QFont font(QStringLiteral("Arial"), pointSize);
    font.setWeight(QFont::Bold);
    return font;
}
}

OrientationView::OrientationView(const QString& title, QWidget* parent)
    : IOrientationView(parent)
    , m_title(title)
    , m_valueText(kPlaceholder)
    , m_valueColour(255, 255, 255, 255)
    , m_targetColour(255, 255, 255, 255)
    , m_valueFont(tileFont(20))
    , m_targetFont(tileFont(12))
{
    // Puts the placeholder in the target row before the first paint.
    ClearTargetDisplay();
    // The box dimensions are computed only here, from the constructor's title.
    CalculateTextDimesions(title);
}

void OrientationView::ClearOrientationDisplay()
{
    // A value that is gone was compared with nothing: it is drawn white, never in the
    // colour of the last comparison (green would tell the technician the axis is aligned).
    m_valueText = kPlaceholder;
    m_valueColour = QColor(255, 255, 255, 255);
}

void OrientationView::setAzimuthDisplay(float, QColor) {}
void OrientationView::setTiltDisplay(float, QColor, bool) {}
void OrientationView::setRollDisplay(float, QColor) {}
void OrientationView::setOrientationIsProperlyAligned(bool) {}
void OrientationView::ClearAzimuthDisplay() {}
void OrientationView::ClearTiltDisplay() {}
void OrientationView::ClearRollDisplay() {}
void OrientationView::setAzimuthOffset(float) {}
void OrientationView::IndicateInvalidCalibration(QColor) {}
void OrientationView::setTargetAzimuthDisplay(float, QColor) {}
void OrientationView::setTargetTiltDisplay(float, QColor, bool) {}
void OrientationView::setTargetRollDisplay(float, QColor) {}

void OrientationView::ClearTargetDisplay()
{
    m_targetText = kPlaceholder;
}

void OrientationView::SetValue(float value, QColor colour)
{
    // FormatDefaultOrientationString formats the number; DegreesText only appends the degree sign
    // or substitutes the placeholder.
    m_valueText = DegreesText(value, IOrientation::FormatDefaultOrientationString(value));
    m_valueColour = colour;
}

void OrientationView::SetTarget(float value, QColor colour)
{
    m_targetText = DegreesText(value, IOrientation::FormatDefaultOrientationString(value));
    m_targetColour = colour;
}

void OrientationView::SetClickHotSpot(const QRect& hotSpot)
{
    m_clickHotSpot = hotSpot;
}

QString OrientationView::ValueText() const
{
    return m_valueText;
}

QColor OrientationView::ValueColour() const
{
    return m_valueColour;
}

QString OrientationView::TargetText() const
{
    return m_targetText;
}

QColor OrientationView::TargetColour() const
{
    return m_targetColour;
}

bool OrientationView::OffsetShown() const
{
    return m_offsetShown;
}

QString OrientationView::OffsetText() const
{
    return m_offsetText;
}

QRect OrientationView::ClickHotSpot() const
{
    return m_clickHotSpot;
}

QString OrientationView::DegreesText(float value, const QString& number)
{
    // NaN or infinity gives "---" rather than a formatted number, so a missing reading never reads
    // as a measurement.
    if (!std::isfinite(value))
        return kPlaceholder;
    return number + kDegree;
}

void OrientationView::CalculateTextDimesions(const QString& title)
{
    // Measured for this widget, whose resolution the painted text takes.
    const QFontMetrics valueMetrics(m_valueFont, this);
    const QFontMetrics targetMetrics(m_targetFont, this);
    // The label column is as wide as the wider of the title in the value font and "Target:" in the
    // target font, so both rows' values start at the same x.
    m_labelWidth = qMax(valueMetrics.boundingRect(rect(), kMeasureFlags, title).width(),
                        targetMetrics.boundingRect(rect(), kMeasureFlags, QStringLiteral("Target:")).width());
    const QRect sample = valueMetrics.boundingRect(rect(), kMeasureFlags, kWidestValue);
    m_valueHeight = sample.height();
    m_sampleWidth = sample.width();
    m_targetLineHeight = targetMetrics.height();
    // Example: a 24-pixel value line and a 14-pixel target line give a 46-pixel box, with 4 pixels
    // of padding above and below.
    m_blockHeight = m_targetLineHeight + m_valueHeight + 8;
    // The extra 12 pixels are 4 of left padding, a 3-pixel gap before the value, and 5 spare
    // pixels in the value column.
    m_blockWidth = m_labelWidth + m_sampleWidth + 12;
}

void OrientationView::PaintValueAndTargetValues(QPainter& painter, int x, int y, const QColor& labelColour)
{
    const int x0 = x + 4;
    const int y0 = y + 4;
    const int valueLeft = x0 + m_labelWidth + 3;
    // This equals m_sampleWidth plus 5, so the value column ends exactly at the box's right edge.
    const int valueWidth = m_blockWidth - m_labelWidth - 7;

    QTextOption labelOption(Qt::AlignRight | Qt::AlignVCenter);
    labelOption.setWrapMode(QTextOption::NoWrap);
    QTextOption valueOption(Qt::AlignHCenter | Qt::AlignVCenter);
    valueOption.setWrapMode(QTextOption::NoWrap);

    auto drawRow = [&](int top, int height, const QFont& font, const QString& label, const QColor& labelPen,
                       const QString& value, const QColor& valuePen) {
        painter.setFont(font);
        painter.setPen(labelPen);
        painter.drawText(QRectF(x0, top, m_labelWidth, height), label, labelOption);
        painter.setPen(valuePen);
        painter.drawText(QRectF(valueLeft, top, valueWidth, height), value, valueOption);
    };

    // The value row uses the large font and the per-value colour; its label takes the colour the
    // caller passes.
    drawRow(y0, m_valueHeight, m_valueFont, m_title, labelColour, m_valueText, m_valueColour);
    drawRow(y0 + m_valueHeight, m_targetLineHeight, m_targetFont, QStringLiteral("Target:"), labelColour,
            m_targetText, m_targetColour);
    // The Offset row sits 4 pixels below the Target row and draws both its label and its value in
    // the target colour.
    if (m_offsetShown)
        drawRow(y0 + m_valueHeight + m_targetLineHeight + 4, m_targetLineHeight, m_targetFont,
                QStringLiteral("Offset:"), m_targetColour, m_offsetText, m_targetColour);
}

void OrientationView::PaintTileBox(QPainter& painter, int x, int y, const QColor& labelColour)
{
    QPainterPath box;
    box.addRoundedRect(QRectF(x, y, m_blockWidth, m_blockHeight), 8, 8, Qt::AbsoluteSize);
    // The hot spot follows wherever the box was last painted, so no click is recognised before the
    // first paint.
    SetClickHotSpot(QRect(x, y, m_blockWidth, m_blockHeight));
    painter.fillPath(box, QBrush(QColor(50, 50, 50, 200), Qt::SolidPattern));
    painter.strokePath(box, QPen(QBrush(QColor(255, 255, 255, 200)), 2.0, Qt::SolidLine, Qt::SquareCap,
                                 Qt::BevelJoin));
    PaintValueAndTargetValues(painter, x, y, labelColour);
}

void OrientationView::mousePressEvent(QMouseEvent* event)
{
    qDebug() << "mousePressEvent " << event->pos();
}

void OrientationView::mouseReleaseEvent(QMouseEvent* event)
{
    qDebug() << "mouseReleaseEvent ";
    // Only the release position is tested, so a press outside the box that ends inside it still
    // counts as a click.
    if (m_clickHotSpot.contains(event->pos())) {
        qDebug() << "Hotspot Click ";
        emit clicked();
    }
}
