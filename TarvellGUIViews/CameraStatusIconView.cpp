/*
 * Holds the preview's on/off state and repaints only when UpdateCameraView changes it, drawing the
 * on or off image.
 */
#include "CameraStatusIconView.h"

#include "PanelLook.h"

#include <QPainter>

CameraStatusIconView::CameraStatusIconView(QWidget* parent)
    : ICameraView(parent)
    , m_onImage(QStringLiteral(":/icons/camera-status-icon-96.png"))
    , m_offImage(QStringLiteral(":/icons/camera-status-off-icon-96.png"))
{
}

void CameraStatusIconView::UpdateCameraView(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

void CameraStatusIconView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);
    const QImage& image = m_on ? m_onImage : m_offImage;
    // The image fills a square as wide as the widget's height from the left edge, so a wider
    // widget leaves its right part empty.
    painter.drawImage(QRect(0, 0, height(), height()), image);
}
