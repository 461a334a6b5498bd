/*
 * Paints two progress widgets. The first is a rounded panel with a title across its upper third
 * and a white arc below it whose sweep follows the stored percentage. The second is a spinner of
 * grey spokes that steps one spoke further round on each Increment. Neither setter repaints, so a
 * new title, percentage or position shows only at the next paint.
 */
#include "ExceptionCodes.h"
#include "PanelLook.h"
#include "ProgressWheelView.h"
#include "RadialSpinnerIconView.h"

#include <QPainter>

#include <algorithm>

ProgressWheelView::ProgressWheelView(QWidget* parent)
    : QWidget(parent)
{
}

void ProgressWheelView::SetTitle(QString& title)
{
    m_title = title;
}

void ProgressWheelView::SetProgressPercentage(int percentage)
{
    // Clamping keeps the arc's span between nothing and one full turn.
    m_percentage = std::clamp(percentage, 0, 100);
}

void ProgressWheelView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);
    const int w = width();
    const int h = height();
    PanelLook::PaintPanel(painter, PanelLook::PanelRect(w, h), 15);

    // The title hangs from the top of the upper third.
    painter.setFont(PanelLook::ArialFont(28, PanelLook::kWeightNormal));
    painter.setPen(PanelLook::PanelText());
    painter.drawText(QRectF(14, 14, w - 28, (h - 28) / 3), m_title, QTextOption(Qt::AlignHCenter));

    // The arc fills the square below the title, centred across the content.
    const int top = (h - 28) / 3 + 14;
    // For a 428 x 328 widget, top = 300 / 3 + 14 = 114 and side = 328 - 14 - 114 = 200.
    const int side = h - 14 - top;
    // With w = 428 the square's left edge is (400 - 200) / 2 + 14 = 114, which centres the square
    // in the 14-pixel-inset content.
    const QRect square(((w - 28) - side) / 2 + 14, top, side, side);
    painter.setPen(QPen(QColor(255, 255, 255, 255), 8.0));
    painter.setBrush(Qt::NoBrush);
    // Qt measures arcs in sixteenths of a degree, so 5760 is one full turn. At 25 percent the span
    // is 1440, a quarter turn from three o'clock.
    painter.drawArc(square, 0, 5760 * m_percentage / 100);
}

namespace {

int RequiredSpokes(int spokes)
{
    // Rejecting zero or negative counts in the initializer keeps the later modulo and divisions by
    // m_spokes from dividing by zero.
    if (spokes < 1)
        throw ExceptionCodeBadArgument;
    return spokes;
}

} // namespace

RadialSpinnerIconView::RadialSpinnerIconView(QWidget* parent, int spokes)
    : IRadialSpinnerIconView(parent)
    , m_spokes(RequiredSpokes(spokes))
{
}

int RadialSpinnerIconView::SpinIncrements()
{
    return m_spokes;
}

void RadialSpinnerIconView::Increment()
{
    // The position wraps round, e.g. with 12 spokes it goes from 11 back to 0.
    m_position = (m_position + 1) % m_spokes;
}

void RadialSpinnerIconView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);
    painter.translate(width() / 2, height() / 2);
    const int radius = std::min(width() / 2, height() / 2);
    // With 12 spokes, step = 155 / 12 = 12, so the greys run from 10 to 142 and each spoke is 30
    // degrees apart.
    const int step = 155 / m_spokes;
    const qreal angle = 360.0 / m_spokes;

    // The spoke at the current position is the darkest; each following one is lighter.
    painter.rotate(m_position * angle);
    for (int i = 0; i < m_spokes; ++i) {
        const int grey = 10 + i * step;
        painter.setPen(QPen(QColor(grey, grey, grey, 250), 1));
        painter.drawLine(QPointF(radius / 2, 0), QPointF(radius, 0));
        painter.rotate(angle);
    }
}
