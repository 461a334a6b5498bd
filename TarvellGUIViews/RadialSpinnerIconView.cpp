/*
 * Keeps a spinner's spoke count, checked at construction, and its current position. Increment
 * moves the position one spoke round. paint then rotates to that position and draws the spokes
 * inward-to-outward, shading each one lighter than the last.
 */
#include "RadialSpinnerIconView.h"

#include "ExceptionCodes.h"
#include "PanelLook.h"

#include <QPainter>

#include <algorithm>

namespace {

int RequiredSpokes(int spokes)
{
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
    // The modulo keeps the position within 0..m_spokes - 1, so the rotation never goes past one
    // full turn.
    m_position = (m_position + 1) % m_spokes;
}

void RadialSpinnerIconView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);
    painter.translate(width() / 2, height() / 2);
    const int radius = std::min(width() / 2, height() / 2);
    // Integer division keeps the lightest grey at or below 165; 7 spokes give step 22 and greys
    // 10..142.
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
