#include "AutosizeTextView.h"

#include "PanelLook.h"

#include <QPainter>

AutosizeTextView::AutosizeTextView(QWidget* parent)
    : QWidget(parent)
    , m_text(QStringLiteral("Tarvell"))
    , m_colour(Qt::black)
    , m_options(Qt::AlignHCenter | Qt::AlignVCenter)
{
}

void AutosizeTextView::SetText(QString& text)
{
    m_text = text;
}

void AutosizeTextView::SetColor(QColor& colour)
{
    m_colour = colour;
}

void AutosizeTextView::SetTextOptions(QTextOption& options)
{
    m_options = options;
}

void AutosizeTextView::SetCoveredRight(int pixels)
{
    m_coveredRight = qMax(0, pixels);
}

int AutosizeTextView::CoveredRight() const
{
    return m_coveredRight;
}

QString AutosizeTextView::Text() const
{
    return m_text;
}

void AutosizeTextView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const int h = height();
    // As much is kept clear on the left as is covered on the right, so that the text
    // stays centred on the widget.
    const int inset = qMin(m_coveredRight, width() / 2);
    QRect room(inset, 0, width() - 2 * inset, h);
    const auto fitsIn = [&](const QRect& place) {
        return [&, place](const QFontMetrics& metrics) {
            return metrics.horizontalAdvance(m_text) * 1.1 < place.width() && metrics.height() <= h - 1;
        };
    };
    QFont font = PanelLook::FitToLine(25, PanelLook::kWeightBold, fitsIn(room), painter.device());
    QString shown = m_text;
    if (!fitsIn(room)(QFontMetrics(font, painter.device()))) {
        // Too long to stay centred even at the line fit's smallest size: it takes the whole
        // uncovered width, and at 11 points the words it cannot hold whole lose their
        // middles.
        room = QRect(0, 0, width() - m_coveredRight, h);
        font = PanelLook::FitToLine(25, PanelLook::kWeightBold, fitsIn(room), painter.device());
        const QFontMetrics metrics(font, painter.device());
        shown = PanelLook::ElideToFit(m_text, [&](const QString& text) {
            return metrics.horizontalAdvance(text) <= room.width();
        });
    }
    painter.setFont(font);
    painter.setPen(m_colour);
    painter.drawText(QRectF(room), shown, m_options);
}
