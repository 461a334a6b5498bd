#include "PanelPicture.h"

#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

namespace
{
// Dots per metre that read back as the given dots per inch.
int DotsPerMeter(int dotsPerInch)
{
    return qRound(dotsPerInch / 0.0254);
}
}

void PanelPicture::Draw(QPainter& painter, const QWidget* widget, const std::function<void(QPainter&)>& paint)
{
    // Only pixels are worth keeping: a device that records what is painted (a QPicture, a
    // PDF, a recording of the texts drawn) gets the painting itself, as it would without
    // the picture.
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) {
        painter.save();
        painter.setFont(widget->font());
        paint(painter);
        painter.restore();
        return;
    }
    const qreal ratio = widget->devicePixelRatioF();
    const QSize pixels = widget->size() * ratio;
    if (!m_valid || m_picture.size() != pixels || m_picture.devicePixelRatioF() != ratio
        || m_logicalDpiX != widget->logicalDpiX() || m_logicalDpiY != widget->logicalDpiY()) {
        m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(ratio);
        // Text takes its pixel size from the device's resolution: the widget's.
        m_logicalDpiX = widget->logicalDpiX();
        m_logicalDpiY = widget->logicalDpiY();
        m_picture.setDotsPerMeterX(DotsPerMeter(m_logicalDpiX));
        m_picture.setDotsPerMeterY(DotsPerMeter(m_logicalDpiY));
        m_picture.fill(Qt::transparent);
        QPainter picturePainter(&m_picture);
        picturePainter.setFont(widget->font());
        paint(picturePainter);
        m_valid = true;
        ++m_paints;
    }
    painter.drawImage(QPointF(0.0, 0.0), m_picture);
}

void PanelPicture::Invalidate()
{
    m_valid = false;
}

int PanelPicture::Paints() const
{
    return m_paints;
}
