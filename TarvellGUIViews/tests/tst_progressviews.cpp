/*
 * Grabs ProgressWheelView and RadialSpinnerIconView into images and checks their geometry and
 * colours. For the wheel it checks where the title and arc go and how far the arc reaches for a
 * clamped percentage. For the spinner it checks that the spoke greys shift by one spoke per
 * Increment and that fewer than one spoke is refused.
 */
#include "ExceptionCodes.h"
#include "ProgressWheelView.h"
#include "RadialSpinnerIconView.h"

#include "GrabWidget.h"
#include "TarvellTest.h"

#include <QtMath>

namespace {

bool IsWhite(const QColor& c)
{
    return c.red() >= 200 && c.green() >= 200 && c.alpha() >= 200;
}

QImage GrabWheel(int percentage, const QString& name)
{
    // Each call builds a fresh 300 x 200 wheel titled Progress, so grabs at different percentages
    // differ only in the arc.
    ProgressWheelView wheel(nullptr);
    wheel.resize(300, 200);
    QString title = QStringLiteral("Progress");
    wheel.SetTitle(title);
    wheel.SetProgressPercentage(percentage);
    return GrabWidget(&wheel, name);
}

// The arc's area: below the title, inside the panel's outline.
const QRect kArcArea(10, 66, 280, 128);

} // namespace

class TestProgressViews : public QObject
{
    Q_OBJECT

private slots:
    void WheelLayout();
    void WheelArcFollowsTheClampedPercentage();
    void SpinnerSpokesDarkenTowardsThePosition();
    void SpinnerNeedsAtLeastOneSpoke();
};

void TestProgressViews::WheelLayout()
{
    const QImage full = GrabWheel(100, QStringLiteral("wheel-100"));
    // The title hangs from the top of (14, 14, 272, 57).
    const QRect title = InkBounds(full, IsWhite, QRect(14, 6, 272, 60));
    QVERIFY(QRect(14, 14, 272, 57).contains(title));
    QVERIFY(title.top() <= 24);
    QVERIFY(qAbs(title.center().x() - 150) <= 2);

    // A full circle on the square (92, 71, 115, 115), drawn with an 8-pixel pen.
    const QRect arc = InkBounds(full, IsWhite, kArcArea);
    // Half of the 8-pixel pen, 4 pixels, lies outside the 115 square: left 92 − 4 = 88 and top 71
    // − 4 = 67; right and bottom allow 1 pixel either way.
    QVERIFY2(qAbs(arc.left() - 88) <= 1 && qAbs(arc.top() - 67) <= 1 && qAbs(arc.right() - 210) <= 1
                 && qAbs(arc.bottom() - 189) <= 1,
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(arc.x()).arg(arc.y()).arg(arc.width()).arg(arc.height())));
}

void TestProgressViews::WheelArcFollowsTheClampedPercentage()
{
    const QImage none = GrabWheel(0, QStringLiteral("wheel-0"));
    QVERIFY(InkBounds(none, IsWhite, kArcArea).isNull());
    // Below 0 paints like 0, and above 100 paints like 100.
    QCOMPARE(GrabWheel(-5, QStringLiteral("wheel-minus-5")), none);
    QCOMPARE(GrabWheel(150, QStringLiteral("wheel-150")), GrabWheel(100, QStringLiteral("wheel-full")));

    // A quarter turns counter-clockwise from three o'clock: the upper right only.
    const QRect quarter = InkBounds(GrabWheel(25, QStringLiteral("wheel-25")), IsWhite, kArcArea);
    // The square's centre is near (149.5, 128.5): the quarter must stay right of it and above it,
    // with a few pixels allowed for the pen, and reach the circle's right edge.
    QVERIFY(quarter.left() >= 149 - 4);
    QVERIFY(quarter.bottom() <= 128 + 5);
    QVERIFY(quarter.right() >= 206);
}

void TestProgressViews::SpinnerSpokesDarkenTowardsThePosition()
{
    RadialSpinnerIconView spinner(nullptr, 12);
    spinner.resize(100, 100);
    QCOMPARE(spinner.SpinIncrements(), 12);

    // The grey of the spoke at a clockwise angle: the most covered pixel along it.
    auto spokeGrey = [](const QImage& image, int degrees) {
        // Samples radii 30 to 45 from the centre (50, 50) along the angle and one pixel to each
        // side of it; since y grows downward, a positive angle turns clockwise. The most opaque
        // sample stands for the spoke.
        QColor best(0, 0, 0, 0);
        const qreal a = qDegreesToRadians(qreal(degrees));
        for (int r = 30; r <= 45; ++r) {
            for (int d = -1; d <= 1; ++d) {
                const QColor c = image.pixelColor(qRound(50 + r * qCos(a) - d * qSin(a)),
                                                  qRound(50 + r * qSin(a) + d * qCos(a)));
                if (c.alpha() > best.alpha())
                    best = c;
            }
        }
        return best;
    };
    const QImage start = GrabWidget(&spinner, QStringLiteral("spinner-0"));
    for (int i = 0; i < 12; ++i) {
        const QColor grey = spokeGrey(start, i * 30);
        // Spoke i at i × 30 degrees has a red of about 10 + 12i, from 10 at three o'clock up to
        // 142 at i = 11, and it is grey because red equals blue.
        QVERIFY2(qAbs(grey.red() - (10 + 12 * i)) <= 2, qPrintable(QString::number(i)));
        QCOMPARE(grey.red(), grey.blue());
    }

    spinner.Increment();
    const QImage once = GrabWidget(&spinner, QStringLiteral("spinner-1"));
    // One Increment moves the darkest spoke clockwise to 30 degrees and leaves 142 at 0 degrees;
    // twelve in all bring back the first image.
    QVERIFY(qAbs(spokeGrey(once, 30).red() - 10) <= 2);
    QVERIFY(qAbs(spokeGrey(once, 0).red() - 142) <= 2);
    for (int i = 1; i < 12; ++i)
        spinner.Increment();
    QCOMPARE(GrabWidget(&spinner, QStringLiteral("spinner-12")), start);
}

void TestProgressViews::SpinnerNeedsAtLeastOneSpoke()
{
    QVERIFY_EXCEPTION_THROWN(RadialSpinnerIconView(nullptr, 0), ExceptionCodes);
    QVERIFY_EXCEPTION_THROWN(RadialSpinnerIconView(nullptr, -3), ExceptionCodes);
    // One spoke is the smallest count accepted, and incrementing and painting it must not throw.
    RadialSpinnerIconView single(nullptr, 1);
    single.Increment();
    single.resize(20, 20);
    GrabWidget(&single, QStringLiteral("spinner-single"));
}

TARVELL_GUI_TEST_MAIN(TestProgressViews)
#include "tst_progressviews.moc"
