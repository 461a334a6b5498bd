/*
 * Stores the enabled and connected flags set from outside and reads them only when painting. The
 * chosen picture is stretched over the whole widget. The setters do not call update, so a change
 * shows only at the next repaint.
 */
#include "BluetoothStatusIconView.h"

#include "PanelLook.h"

#include <QPainter>

BluetoothStatusIconView::BluetoothStatusIconView(QWidget* parent)
    : IBluetoothView(parent)
    , m_connectedPicture(QStringLiteral(":/icons/Bluetooth-icon-96.png"))
    , m_disconnectedPicture(QStringLiteral(":/icons/Bluetooth-icon-disabled-96.png"))
{
}

void BluetoothStatusIconView::SetEnabled(bool enabled)
{
    m_enabled = enabled;
}

void BluetoothStatusIconView::SetConnected(bool connected)
{
    m_connected = connected;
}

void BluetoothStatusIconView::paintEvent(QPaintEvent* /*event*/)
{
    // While disabled nothing is drawn, so only the widget's background shows.
    if (!m_enabled)
        return;
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);
    const QImage& picture = m_connected ? m_connectedPicture : m_disconnectedPicture;
    // A picture that failed to load is skipped rather than drawn.
    if (!picture.isNull())
        painter.drawImage(QRectF(0, 0, width(), height()), picture, QRectF(picture.rect()));
}
