#include "VirtualHorizonOrientationView.h"

#include "GrabWidget.h"
#include "TarvellTest.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <limits>

namespace
{
// The picture of a widget as painted, saved for review under the test's own name.
QImage picture(QWidget* widget, const QString& suffix = QString())
{
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        name += QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag());
    if (!suffix.isEmpty())
        name += QLatin1Char('-') + suffix;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]+")), QStringLiteral("_"));
    return GrabWidget(widget, name);
}

const QColor kWhite(255, 255, 255, 255);
const QPoint kMarker(345345, 223123);
// Centre of the 690 x 480 horizon of the alignment screen.
const int kCx = 345;
const int kCy = 240;

bool isOpaqueWhite(QRgb pixel)
{
    return qAlpha(pixel) > 230 && qRed(pixel) > 230 && qGreen(pixel) > 230 && qBlue(pixel) > 230;
}

// The summed opacity of a block of the picture: the sky's glow and the grid's lines.
qint64 opacity(const QImage& picture, const QRect& block)
{
    qint64 sum = 0;
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x)
            sum += qAlpha(picture.pixel(x, y));
    return sum;
}

// The mean difference of opacity within 200 pixels of the centre.
double alphaDifference(const QImage& a, const QImage& b)
{
    qint64 sum = 0;
    int count = 0;
    for (int y = kCy - 200; y <= kCy + 200; ++y)
        for (int x = kCx - 200; x <= kCx + 200; ++x) {
            if ((x - kCx) * (x - kCx) + (y - kCy) * (y - kCy) > 200 * 200)
                continue;
            sum += qAbs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y)));
            ++count;
        }
    return double(sum) / count;
}

QImage paint(float azimuth, float tilt, float roll)
{
    VirtualHorizonOrientationView view(nullptr);
    view.resize(690, 480);
    view.setAzimuthDisplay(azimuth, kWhite);
    view.setTiltDisplay(tilt, kWhite, false);
    view.setRollDisplay(roll, kWhite);
    return picture(&view, QStringLiteral("%1-%2-%3").arg(double(azimuth)).arg(double(tilt)).arg(double(roll)));
}
}

class TestVirtualHorizonOrientationView : public QObject
{
    Q_OBJECT

private slots:
    void RotationTruncatesTowardsZero_data();
    void RotationTruncatesTowardsZero();
    void Projection_data();
    void Projection();
    void KeepsTheLastGoodOrientation();
    void LevelFacingNorth();
    void HeadingTurnsTheCompass();
    void RollLeansThePicture();
    void UpsideDownHasNoSkyAbove();
};

void TestVirtualHorizonOrientationView::RotationTruncatesTowardsZero_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<double>("radians");
    QTest::addColumn<QPoint>("rotated");
    // The second coordinate is mirrored: no turn maps (x, y) to (x, -y).
    QTest::newRow("no turn") << QPoint(3, 4) << 0.0 << QPoint(3, -4);
    QTest::newRow("positive") << QPoint(10, 0) << 0.5 << QPoint(8, 4);
    QTest::newRow("negative") << QPoint(-10, 0) << 0.5 << QPoint(-8, -4);
    QTest::newRow("mixed") << QPoint(-7, 3) << 2.0 << QPoint(5, -5);
}

void TestVirtualHorizonOrientationView::RotationTruncatesTowardsZero()
{
    QFETCH(QPoint, point);
    QFETCH(double, radians);
    QFETCH(QPoint, rotated);
    QCOMPARE(VirtualHorizonOrientationView::_Rotate(point, radians), rotated);
}

void TestVirtualHorizonOrientationView::Projection_data()
{
    QTest::addColumn<float>("tilt");
    QTest::addColumn<QVector3D>("point");
    QTest::addColumn<QPoint>("projected");
    // The horizon 17000 ahead on the ground 600 below: 600 x 771 / 17000.
    QTest::newRow("horizon, level") << 0.0f << QVector3D(0, 600, -17000) << QPoint(0, 27);
    QTest::newRow("sky glow start, level") << 0.0f << QVector3D(0, -2000, -17000) << QPoint(0, -90);
    QTest::newRow("horizon, tilted down") << 10.0f << QVector3D(0, 600, -17000) << QPoint(0, -108);
    QTest::newRow("horizon, tilted up") << -30.0f << QVector3D(0, 600, -17000) << QPoint(0, 482);
    QTest::newRow("ground aside") << 0.0f << QVector3D(-4000, 600, -2000) << QPoint(-1542, 231);
    QTest::newRow("just beyond the plane") << 0.0f << QVector3D(0, 600, -772) << QPoint(0, 599);
    QTest::newRow("on the plane") << 0.0f << QVector3D(0, 600, -771) << kMarker;
    QTest::newRow("behind") << 0.0f << QVector3D(0, 600, 3000) << kMarker;
    QTest::newRow("sky behind when steep") << 85.0f << QVector3D(0, -2000, -17000) << kMarker;
}

void TestVirtualHorizonOrientationView::Projection()
{
    QFETCH(float, tilt);
    QFETCH(QVector3D, point);
    QFETCH(QPoint, projected);
    VirtualHorizonOrientationView view(nullptr);
    view.setTiltDisplay(tilt, kWhite, false);
    QCOMPARE(view._ProjectPointFrom(point), projected);
    QCOMPARE(VirtualHorizonOrientationView::_PointIsReal(projected), projected != kMarker);
}

void TestVirtualHorizonOrientationView::KeepsTheLastGoodOrientation()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    VirtualHorizonOrientationView view(nullptr);
    view.resize(690, 480);
    view.setTiltDisplay(10.0f, kWhite, false);
    view.setAzimuthDisplay(15.0f, kWhite);
    picture(&view, QStringLiteral("first"));
    const QImage before = picture(&view, QStringLiteral("before"));

    view.ClearOrientationDisplay();
    view.ClearTiltDisplay();
    view.ClearAzimuthDisplay();
    view.setTiltDisplay(nan, kWhite, false);
    view.setAzimuthDisplay(inf, kWhite);
    view.setRollDisplay(-inf, kWhite);
    QCOMPARE(view._ProjectPointFrom(QPoint(0, -17000)), QPoint(0, -108));
    QCOMPARE(picture(&view, QStringLiteral("after")), before);
}

void TestVirtualHorizonOrientationView::LevelFacingNorth()
{
    const QImage picture = paint(0.0f, 0.0f, 0.0f);
    // The 0° mark stands on the horizon, 27 pixels below the centre, 20 pixels high,
    // with its label above it.
    QVERIFY(isOpaqueWhite(picture.pixel(kCx, kCy + 27 - 10)));
    QVERIFY(opacity(picture, QRect(kCx - 18, kCy + 27 - 38 - 16, 24, 16)) > 255 * 20);
    // The sky glows just above the horizon and fades out upwards.
    QVERIFY(qAlpha(picture.pixel(kCx - 200, kCy + 27 - 3)) > 120);
    QVERIFY(qAlpha(picture.pixel(kCx - 200, kCy - 100)) < 10);
    // Nothing is drawn in the top corners.
    QCOMPARE(qAlpha(picture.pixel(2, 2)), 0);
    QCOMPARE(qAlpha(picture.pixel(687, 2)), 0);
}

void TestVirtualHorizonOrientationView::HeadingTurnsTheCompass()
{
    // Facing 15°, north lies 771 x tan 15° = 206 pixels to the left, 28 below the centre.
    const QImage picture = paint(15.0f, 0.0f, 0.0f);
    QVERIFY(isOpaqueWhite(picture.pixel(kCx - 206, kCy + 28 - 10)));
    QVERIFY(!isOpaqueWhite(picture.pixel(kCx, kCy + 27 - 10)));
}

void TestVirtualHorizonOrientationView::RollLeansThePicture()
{
    const QImage level = paint(0.0f, 0.0f, 0.0f);
    const QImage leaning = paint(0.0f, 0.0f, 10.0f);
    // The level picture turned by -10 degrees about the centre, as a raster.
    QImage turned(level.size(), QImage::Format_ARGB32);
    turned.fill(Qt::transparent);
    {
        QPainter painter(&turned);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(kCx, kCy);
        painter.rotate(-10.0);
        painter.translate(-kCx, -kCy);
        painter.drawImage(0, 0, level);
    }
    // Within 200 pixels of the centre the leaning picture is the level one turned, and
    // far from the level one itself.
    QVERIFY(alphaDifference(leaning, turned) * 4 < alphaDifference(leaning, level));
}

void TestVirtualHorizonOrientationView::UpsideDownHasNoSkyAbove()
{
    const QRect above(kCx - 300, kCy - 100, 200, 120);
    QVERIFY(opacity(paint(0.0f, 0.0f, 0.0f), above) > 255 * 1000);
    QVERIFY(opacity(paint(0.0f, 120.0f, 0.0f), above) < opacity(paint(0.0f, 0.0f, 0.0f), above) / 10);
}

TARVELL_GUI_TEST_MAIN(TestVirtualHorizonOrientationView)
#include "tst_virtualhorizonorientationview.moc"
