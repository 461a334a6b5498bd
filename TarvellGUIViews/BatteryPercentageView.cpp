/*
 * Shows the stored level as text such as "75%". The font is bold, at the largest size from 25
 * points that fits the height and 110% of the text's width. The text is left-aligned and turns red
 * while the battery is low. Levels are shown as given, without clamping.
 */
#include "BatteryPercentageView.h"

#include "PanelLook.h"

#include <QPainter>

BatteryPercentageView::BatteryPercentageView(QWidget* parent)
    : IBatteryView(parent)
{
}

void BatteryPercentageView::UpdateBatteryView(unsigned int level, bool low, bool /*charging*/)
{
    m_level = level;
    m_low = low;
}

void BatteryPercentageView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // %u prints the unsigned level, and %% gives a literal percent sign.
    const QString text = QString::asprintf("%u%%", m_level);
    const int w = width();
    const int h = height();
    painter.setFont(PanelLook::FitToLine(25, PanelLook::kWeightBold, [&](const QFontMetrics& metrics) {
        return metrics.horizontalAdvance(text) * 1.1 < w && metrics.height() <= h - 1;
    }, painter.device()));
    painter.setPen(m_low ? QColor(255, 0, 0) : PanelLook::StatusTextDarkBlue());
    painter.drawText(QRectF(0, 0, w, h), Qt::AlignLeft | Qt::AlignVCenter, text);
}
