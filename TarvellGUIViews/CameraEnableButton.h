#pragma once

#include <QImage>
#include <QPushButton>

// Every int is a value of the type: any but CameraButtonLarge draws the small button.
enum CameraEnableButtonSize_t : int
{
    CameraButtonSmall = 0,
    CameraButtonLarge = 1,
};

// The camera preview's on/off button: a camera with a small pause symbol in the bottom
// right corner while the preview runs, a play symbol while it is off, and only a grey
// camera while the button is disabled.
class CameraEnableButton : public QPushButton
{
    Q_OBJECT

public:
    // Any size other than CameraButtonLarge gives the small button.
    CameraEnableButton(QWidget* parent, CameraEnableButtonSize_t size);

    // Stores the state; the caller repaints.
    void SetPlaying(bool playing);
    bool IsPlaying() const;

    // The symbol scaled into the overlay square in the bottom right corner.
    void PaintPlaySymbol(QPainter& painter);
    void PaintPauseSymbol(QPainter& painter);

    // The image with every pixel's red, green and blue replaced by its grey
    // (11 R + 16 G + 5 B) / 32, alpha kept.
    static QImage GreyCopy(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintSymbol(QPainter& painter, const QImage& symbol);

    QImage m_cameraImage;
    QImage m_playImage;
    QImage m_pauseImage;
    bool m_playing = true;
    int m_cameraOffset;
    int m_overlayWidth;
    int m_overlayHeight;
};
