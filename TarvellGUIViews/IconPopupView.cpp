/*
 * Paints a fixed picture on the shared popup panel. The result and text setters ignore their
 * arguments, so the popup looks the same whatever result the controller selects.
 */
#include "IconPopupView.h"

#include "PanelLook.h"

#include <QPainter>

IconPopupView::IconPopupView(QString picturePath, QWidget* parent)
    : IPopupView(parent)
    , m_picture(picturePath)
{
}

void IconPopupView::SetResult(bool /*success*/)
{
}

void IconPopupView::SetSuccessText(QString& /*text*/)
{
}

void IconPopupView::SetFailText(QString& /*text*/)
{
}

void IconPopupView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::BeginPanel(painter, width(), height());
    if (!m_picture.isNull()) {
        // The square centred along the longer side, inside the 10-pixel margin.
        const int w = width() - 1;
        const int h = height() - 1;
        // Example: a 200 by 120 popup gives w 199 and h 119, so the square starts at (50, 10) with
        // 100-pixel sides, centred across the width.
        const QRect square = w < h ? QRect(10, (h - w) / 2 + 10, width() - 20, width() - 20)
                                   : QRect((w - h) / 2 + 10, 10, height() - 20, height() - 20);
        painter.drawPixmap(square, m_picture, QRect());
    }
    painter.setClipping(false);
}
