/*
 * Qt Test cases for the camera enable button and the camera status icon. They compare grabbed
 * pixels with pictures painted here from the same resource icons. Expected builds the button's
 * picture and ScaledInto the status icon's, and CountingStatusIcon counts paint events so the test
 * can check that the icon repaints only when its state changes.
 */
#include "CameraEnableButton.h"
#include "CameraStatusIconView.h"

#include "GrabWidget.h"
#include "TarvellTest.h"

#include <QPainter>

namespace {

// A picture of what the button should show: the camera at its offset and the symbol
// scaled into the bottom right corner.
QImage Expected(const QSize& size, const QString& camera, int offset, const QString& symbol, int overlay)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The camera is drawn at its natural size with its top left at (offset, offset).
    painter.drawImage(QPoint(offset, offset), QImage(camera));
    if (!symbol.isEmpty())
        painter.drawImage(QRect(size.width() - overlay, size.height() - overlay, overlay, overlay), QImage(symbol));
    return image;
}

// The picture scaled into the square (0, 0, side, side).
QImage ScaledInto(const QString& path, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawImage(QRect(0, 0, side, side), QImage(path));
    return image;
}

// Counts a status icon's paint events.
class CountingStatusIcon : public CameraStatusIconView
{
public:
    using CameraStatusIconView::CameraStatusIconView;
    // Public, so the test can read the count directly.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        CameraStatusIconView::paintEvent(event);
    }
};

} // namespace

class TestCameraViews : public QObject
{
    Q_OBJECT

private slots:
    void SmallButtonShowsCameraAndSymbol();
    void LargeButtonUsesTheLargeCameraAndOverlay();
    void DisabledButtonShowsOnlyAGreyCamera();
    void StatusIconRepaintsOnlyOnAChange();
};

void TestCameraViews::SmallButtonShowsCameraAndSymbol()
{
    CameraEnableButton button(nullptr, CameraButtonSmall);
    button.resize(82, 82);
    QVERIFY(!button.isCheckable());
    // The background must be transparent.
    QCOMPARE(button.styleSheet(), QStringLiteral("background-color:rgba(0,0,0,0);"));
    QVERIFY(button.IsPlaying());

    // A new button plays: the pause symbol at (58, 58).
    QCOMPARE(GrabWidget(&button, QStringLiteral("camera-small-playing")),
             Expected(QSize(82, 82), QStringLiteral(":/icons/Camera-icon-72.png"), 6,
                      QStringLiteral(":/icons/pause-icon-24.png"), 24));

    // SetPlaying stores; the next paint shows the play symbol.
    button.SetPlaying(false);
    QVERIFY(!button.IsPlaying());
    QCOMPARE(GrabWidget(&button, QStringLiteral("camera-small-stopped")),
             Expected(QSize(82, 82), QStringLiteral(":/icons/Camera-icon-72.png"), 6,
                      QStringLiteral(":/icons/play-icon-24.png"), 24));

    // Any size but the large one is small.
    CameraEnableButton odd(nullptr, static_cast<CameraEnableButtonSize_t>(7));
    odd.resize(82, 82);
    QCOMPARE(GrabWidget(&odd, QStringLiteral("camera-odd-size")),
             Expected(QSize(82, 82), QStringLiteral(":/icons/Camera-icon-72.png"), 6,
                      QStringLiteral(":/icons/pause-icon-24.png"), 24));
}

void TestCameraViews::LargeButtonUsesTheLargeCameraAndOverlay()
{
    CameraEnableButton button(nullptr, CameraButtonLarge);
    button.resize(120, 110);
    // Large: the 96-pixel camera at (0, 0) and a 32-pixel overlay at (88, 78).
    QCOMPARE(GrabWidget(&button, QStringLiteral("camera-large")),
             Expected(QSize(120, 110), QStringLiteral(":/icons/Camera-icon-96.png"), 0,
                      QStringLiteral(":/icons/pause-icon-24.png"), 32));
}

void TestCameraViews::DisabledButtonShowsOnlyAGreyCamera()
{
    CameraEnableButton button(nullptr, CameraButtonSmall);
    button.resize(82, 82);
    button.setEnabled(false);
    const QImage image = GrabWidget(&button, QStringLiteral("camera-disabled"));
    const QImage camera(QStringLiteral(":/icons/Camera-icon-72.png"));
    const QImage colourCamera = camera.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 82; ++y) {
        for (int x = 0; x < 82; ++x) {
            const QColor shown = image.pixelColor(x, y);
            const QRect cameraArea(6, 6, 72, 72);
            // Outside the 72 by 72 camera placed at (6, 6), the grab must be fully transparent.
            if (!cameraArea.contains(x, y)) {
                QCOMPARE(shown.alpha(), 0);
                continue;
            }
            const QRgb source = colourCamera.pixel(x - 6, y - 6);
            QCOMPARE(shown.alpha(), qAlpha(source));
            if (qAlpha(source) == 255) {
                // Greys with weights 11, 16 and 5 out of 32, checked only on fully opaque pixels;
                // edge pixels are compared by alpha alone. Example: pure red (255, 0, 0) gives
                // 2805 / 32 = 87.
                const int grey = (11 * qRed(source) + 16 * qGreen(source) + 5 * qBlue(source)) / 32;
                QCOMPARE(shown, QColor(grey, grey, grey));
            }
        }
    }
}

void TestCameraViews::StatusIconRepaintsOnlyOnAChange()
{
    CountingStatusIcon icon(nullptr);
    icon.resize(48, 48);
    icon.show();
    QVERIFY(QTest::qWaitForWindowExposed(&icon));
    // Lets the first paints after showing finish, so before counts only those.
    QCoreApplication::processEvents();
    const int before = icon.paints;

    // The state does not change, so no paint may follow.
    icon.UpdateCameraView(false); // already off
    QCoreApplication::processEvents();
    QCOMPARE(icon.paints, before);

    icon.UpdateCameraView(true);
    // QTRY_COMPARE waits for the paint that the change schedules.
    QTRY_COMPARE(icon.paints, before + 1);
    const QImage on = GrabWidget(&icon, QStringLiteral("camera-status-on"));
    QCOMPARE(on, ScaledInto(QStringLiteral(":/icons/camera-status-icon-96.png"), 48));
    // Switching back is checked by its picture only, not by the count.
    icon.UpdateCameraView(false);
    QCOMPARE(GrabWidget(&icon, QStringLiteral("camera-status-off")),
             ScaledInto(QStringLiteral(":/icons/camera-status-off-icon-96.png"), 48));
}

TARVELL_GUI_TEST_MAIN(TestCameraViews)
#include "tst_cameraviews.moc"
