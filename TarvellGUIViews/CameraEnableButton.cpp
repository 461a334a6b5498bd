/*
 * Paints the camera button from three loaded images: the camera at an offset, plus a play or pause
 * symbol in a square at the bottom right. The size picks the camera image, its offset and the
 * symbol square. The enabled state, read at each paint, chooses full colour or a grey copy from
 * GreyCopy. m_playing is only stored by SetPlaying and read in paintEvent.
 */
#include "CameraEnableButton.h"

#include "PanelLook.h"

#include <QPainter>

CameraEnableButton::CameraEnableButton(QWidget* parent, CameraEnableButtonSize_t size)
    : QPushButton(parent)
{
    const bool large = size == CameraButtonLarge;
    m_cameraImage = QImage(large ? QStringLiteral(":/icons/Camera-icon-96.png") : QStringLiteral(":/icons/Camera-icon-72.png"));
    m_playImage = QImage(QStringLiteral(":/icons/play-icon-24.png"));
    m_pauseImage = QImage(QStringLiteral(":/icons/pause-icon-24.png"));
    // Small button: camera at (6, 6) with a 24-pixel symbol square. Large button: camera at the
    // corner with a 32-pixel square, so the 24-pixel symbols are scaled up.
    m_cameraOffset = large ? 0 : 6;
    m_overlayWidth = large ? 32 : 24;
    m_overlayHeight = m_overlayWidth;
    setCheckable(false);
    setStyleSheet(QString::fromLatin1(PanelLook::kTransparentStyleSheet));
}

void CameraEnableButton::SetPlaying(bool playing)
{
    m_playing = playing;
}

bool CameraEnableButton::IsPlaying() const
{
    return m_playing;
}

QImage CameraEnableButton::GreyCopy(const QImage& image)
{
    // Converted to a 32-bit format so that each scan line can be read and written as QRgb values.
    QImage grey = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb pixel = line[x];
            // The weights sum to 32, so white stays 255 and no grey exceeds 255. For example, pure
            // red gives 11 × 255 / 32 = 87.
            const int g = (11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel)) / 32;
            line[x] = qRgba(g, g, g, qAlpha(pixel));
        }
    }
    return grey;
}

void CameraEnableButton::PaintSymbol(QPainter& painter, const QImage& symbol)
{
    if (symbol.isNull())
        return;
    const QRect square(width() - m_overlayWidth, height() - m_overlayHeight, m_overlayWidth, m_overlayHeight);
    // A new grey copy is made at every paint while the button is disabled.
    painter.drawImage(square, isEnabled() ? symbol : GreyCopy(symbol));
}

void CameraEnableButton::PaintPlaySymbol(QPainter& painter)
{
    PaintSymbol(painter, m_playImage);
}

void CameraEnableButton::PaintPauseSymbol(QPainter& painter)
{
    PaintSymbol(painter, m_pauseImage);
}

void CameraEnableButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);
    const QPoint corner(m_cameraOffset, m_cameraOffset);
    if (!isEnabled()) {
        // A disabled button shows only the grey camera and no symbol.
        painter.drawImage(corner, GreyCopy(m_cameraImage));
        return;
    }
    painter.drawImage(corner, m_cameraImage);
    // The symbol shows the other state: pause while playing, play while stopped.
    if (m_playing)
        PaintPauseSymbol(painter);
    else
        PaintPlaySymbol(painter);
}
