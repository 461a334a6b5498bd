#include "ProgressWheelView.h"

#include "PanelLook.h"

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
    const int side = h - 14 - top;
    const QRect square(((w - 28) - side) / 2 + 14, top, side, side);
    painter.setPen(QPen(QColor(255, 255, 255, 255), 8.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(square, 0, 5760 * m_percentage / 100);
}
