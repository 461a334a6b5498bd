/*
 * Draws one line of bold text at the size FitToLine picks from 25 points, one that fits the
 * widget's height and 110% of the text's width. The text sits in a box exactly that wide, and the
 * placement percentage slides the box across the free width. The setters only store values.
 */
#include "AdjustableJustificationTextView.h"

#include "PanelLook.h"

#include <QPainter>

#include <algorithm>

AdjustableJustificationTextView::AdjustableJustificationTextView(QWidget* parent, int placementPercentage)
    : QWidget(parent)
    , m_text(QStringLiteral("Tarvell"))
    , m_colour(Qt::black)
    , m_options(Qt::AlignHCenter | Qt::AlignVCenter)
    , m_placement(placementPercentage > 100 ? 100 : placementPercentage)
{
}

void AdjustableJustificationTextView::SetText(QString& text)
{
    m_text = text;
}

void AdjustableJustificationTextView::SetColor(QColor& colour)
{
    m_colour = colour;
}

void AdjustableJustificationTextView::SetTextOptions(QTextOption& options)
{
    m_options = options;
}

void AdjustableJustificationTextView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    int widened = 0;
    // Records the widened width of each tried size; the extra 10% keeps glyphs off the box edges.
    const QFont font = PanelLook::FitToLine(25, PanelLook::kWeightBold, [&](const QFontMetrics& metrics) {
        widened = int(metrics.horizontalAdvance(m_text) * 1.1);
        return metrics.height() <= h - 1 && widened <= w - 1;
    }, painter.device());
    // The width belongs to the size finally used (11 points when nothing passed).
    widened = int(QFontMetrics(font, painter.device()).horizontalAdvance(m_text) * 1.1);
    // Capping the box at the widget width keeps the free width w - box from going negative.
    const int box = std::min(widened, w);
    // For example, with w 400, box 100 and placement 50, left is 150, which centres the box;
    // placement 100 gives 300, flush right.
    const int left = m_placement * (w - box) / 100;
    painter.setFont(font);
    painter.setPen(m_colour);
    painter.drawText(QRectF(left, 0, box, h), m_text, m_options);
}
