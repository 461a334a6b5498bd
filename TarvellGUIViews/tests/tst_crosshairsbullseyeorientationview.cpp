/*
 * Checks the orientation overlay by painting it and testing the colour of single pixels at points
 * worked out from the angles pushed into it. The Overlay fixture wires one view, 690 by 324, to
 * two switch settings that it owns and shows the view with both switches on. Show pushes a full
 * set of current and target angles, and Picture grabs the view under the running test's name.
 * CountingOverlay counts paint events, so one test can check which setting changes repaint the
 * view and that none reach it once it is gone.
 */
#include "CrosshairsBullseyeOrientationView.h"

#include "BooleanSetting.h"
#include "GrabWidget.h"
#include "TarvellTest.h"

#include <QImage>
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
    // Any run of characters other than letters, digits and hyphens becomes one underscore, so the
    // data tag "across north" gives the name "BullseyeStandsAtTheDifferences-across_north".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]+")), QStringLiteral("_"));
    return GrabWidget(widget, name);
}

const QColor kWhite(255, 255, 255, 255);
// Centre of the 690 x 324 overlay of the alignment screen.
const int kCx = 345;
const int kCy = 162;

bool isRed(QRgb pixel)
{
    // The limits let antialiased pixels near a pure colour pass. The alpha test keeps faint or
    // transparent pixels out.
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60 && qAlpha(pixel) > 200;
}
bool isGreen(QRgb pixel)
{
    return qGreen(pixel) > 200 && qRed(pixel) < 60 && qBlue(pixel) < 60 && qAlpha(pixel) > 200;
}
bool isYellow(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 60 && qAlpha(pixel) > 200;
}

class CountingOverlay : public CrosshairsBullseyeOrientationView
{
public:
    CountingOverlay()
        : CrosshairsBullseyeOrientationView(nullptr)
    {
    }
    // The test sets this to zero itself once the first paints are done, then reads it after each
    // batch of setting changes.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        CrosshairsBullseyeOrientationView::paintEvent(event);
    }
};

// The overlay as the alignment screen has it, both switches on.
struct Overlay
{
    Overlay()
        : crosshairs(QStringLiteral("Show Crosshairs"), true)
        , bullseye(QStringLiteral("Show Target Bullseye"), true)
        , view(nullptr)
    {
        view.resize(690, 324);
        // The view keeps pointers to the settings below, so they must outlive it.
        view.AssignCrosshairsSetting(&crosshairs);
        view.AssignDisplayBullseyeSetting(&bullseye);
    }
    // What the orientation controller pushes on a refresh with every angle valid.
    void Show(float azimuth, float tilt, float roll, float targetAzimuth, float targetTilt, float targetRoll,
              bool aligned)
    {
        // Every angle is given a valid value and white text, so a missing dot can only come from
        // the angles themselves.
        view.setAzimuthDisplay(azimuth, kWhite);
        view.setTiltDisplay(tilt, kWhite, false);
        view.setRollDisplay(roll, kWhite);
        view.setTargetAzimuthDisplay(targetAzimuth, kWhite);
        view.setTargetTiltDisplay(targetTilt, kWhite, false);
        view.setTargetRollDisplay(targetRoll, kWhite);
        view.setOrientationIsProperlyAligned(aligned);
    }
    QImage Picture(const QString& suffix = QString()) { return picture(&view, suffix); }

    BooleanSetting crosshairs;
    BooleanSetting bullseye;
    // This is declared after both settings, so it is destroyed before them and never holds a
    // pointer to a setting that is already gone.
    CrosshairsBullseyeOrientationView view;
};
}

class TestCrosshairsBullseyeOrientationView : public QObject
{
    Q_OBJECT

private slots:
    void CrosshairsFollowTheirSetting();
    void BullseyeStandsAtTheDifferences_data();
    void BullseyeStandsAtTheDifferences();
    void BullseyeIsGreenOnlyWhenAligned();
    void ArrowBeyondTheTurningPoint_data();
    void ArrowBeyondTheTurningPoint();
    void NothingOfTheTargetWithoutBothOrientations();
    void SettingChangesRepaintAndEndWithTheOverlay();
};

void TestCrosshairsBullseyeOrientationView::CrosshairsFollowTheirSetting()
{
    Overlay overlay;
    // The left tick of the ring, between radius 15 and 9.
    QVERIFY(isYellow(overlay.Picture().pixel(kCx - 12, kCy)));
    // A fresh picture is grabbed after the change, so the view must act on the setting by its next
    // paint.
    overlay.crosshairs.SetValue(false);
    QVERIFY(!isYellow(overlay.Picture().pixel(kCx - 12, kCy)));
}

void TestCrosshairsBullseyeOrientationView::BullseyeStandsAtTheDifferences_data()
{
    QTest::addColumn<float>("azimuth");
    QTest::addColumn<float>("targetAzimuth");
    QTest::addColumn<float>("tilt");
    QTest::addColumn<float>("targetTilt");
    QTest::addColumn<QPoint>("dot");
    // 14.3 pixels per degree: 5 degrees is 71.5 pixels.
    QTest::newRow("target right") << 5.0f << 10.0f << 0.0f << 0.0f << QPoint(kCx + 71, kCy);
    // 2 degrees across north, not -358.
    QTest::newRow("across north") << 359.0f << 1.0f << 0.0f << 0.0f << QPoint(kCx + 28, kCy);
    // A tilt difference of 3 degrees gives 42.9 pixels downward; the sampled pixel lies inside the
    // dot drawn there.
    QTest::newRow("target lower") << 0.0f << 0.0f << 1.0f << 4.0f << QPoint(kCx, kCy + 42);
    // Azimuth 20 to 17 is -3 degrees, about -43 pixels, and tilt 0 to -2 is about -29 pixels, so
    // the dot is up and to the left.
    QTest::newRow("target up left") << 20.0f << 17.0f << 0.0f << -2.0f << QPoint(kCx - 43, kCy - 29);
}

void TestCrosshairsBullseyeOrientationView::BullseyeStandsAtTheDifferences()
{
    QFETCH(float, azimuth);
    QFETCH(float, targetAzimuth);
    QFETCH(float, tilt);
    QFETCH(float, targetTilt);
    QFETCH(QPoint, dot);
    Overlay overlay;
    overlay.Show(azimuth, tilt, 0.0f, targetAzimuth, targetTilt, 0.0f, false);
    const QImage picture = overlay.Picture();
    QVERIFY(isRed(picture.pixel(dot)));
    // The tick on top of the ring, 17 to 23 pixels out, is red too; the dot's mirror
    // image is not.
    QVERIFY(isRed(picture.pixel(dot + QPoint(0, -20))));
    // This reflects the dot through the centre; for "target right" (416, 162) gives (274, 162). A
    // flipped sign in either difference would put the red dot here.
    const QPoint mirror(2 * kCx - dot.x(), 2 * kCy - dot.y());
    QVERIFY(!isRed(picture.pixel(mirror)));
}

void TestCrosshairsBullseyeOrientationView::BullseyeIsGreenOnlyWhenAligned()
{
    Overlay overlay;
    // Azimuth 5 to target 10 puts the dot 71 pixels right of centre, the same place as in the red
    // checks.
    overlay.Show(5.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, true);
    QVERIFY(isGreen(overlay.Picture().pixel(kCx + 71, kCy)));
    overlay.view.setOrientationIsProperlyAligned(false);
    QVERIFY(isRed(overlay.Picture().pixel(kCx + 71, kCy)));
}

void TestCrosshairsBullseyeOrientationView::ArrowBeyondTheTurningPoint_data()
{
    QTest::addColumn<float>("targetAzimuth");
    QTest::addColumn<bool>("bullseyeSetting");
    QTest::addColumn<bool>("arrow");
    // 324 / 2 - 8 = 154 pixels: 10.7 degrees is 153 pixels, 11 degrees 157.
    QTest::newRow("inside") << 10.7f << true << false;
    QTest::newRow("beyond") << 11.0f << true << true;
    // With the bullseye switched off, no arrow is drawn even though the target is past the turning
    // point.
    QTest::newRow("beyond, bullseye off") << 11.0f << false << false;
    // The bullseye has left the overlay; the arrow still points the way.
    QTest::newRow("off the overlay") << 30.0f << true << true;
}

void TestCrosshairsBullseyeOrientationView::ArrowBeyondTheTurningPoint()
{
    QFETCH(float, targetAzimuth);
    QFETCH(bool, bullseyeSetting);
    QFETCH(bool, arrow);
    Overlay overlay;
    overlay.bullseye.SetValue(bullseyeSetting);
    overlay.Show(0.0f, 0.0f, 0.0f, targetAzimuth, 0.0f, 0.0f, true);
    const QImage picture = overlay.Picture();
    // Base 18 pixels and tip 35 pixels from the centre, towards the target; red even
    // when aligned.
    QCOMPARE(isRed(picture.pixel(kCx + 21, kCy)), arrow);
    QCOMPARE(isRed(picture.pixel(kCx + 32, kCy)), arrow);
    // Just past the arrow's tip, and on the side facing away from the target, nothing may be red.
    QVERIFY(!isRed(picture.pixel(kCx + 38, kCy)));
    QVERIFY(!isRed(picture.pixel(kCx - 21, kCy)));
}

void TestCrosshairsBullseyeOrientationView::NothingOfTheTargetWithoutBothOrientations()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Overlay overlay;
    overlay.Show(0.0f, 0.0f, 0.0f, 5.0f, 0.0f, 0.0f, false);
    QVERIFY(isRed(overlay.Picture().pixel(kCx + 71, kCy)));

    // Only the roll is cleared, while azimuth and tilt still hold values, yet the dot is expected
    // to disappear.
    overlay.view.ClearRollDisplay();
    QVERIFY(!isRed(overlay.Picture().pixel(kCx + 71, kCy)));

    // All angles are pushed again first, so only the cleared target can explain the missing dot.
    overlay.Show(0.0f, 0.0f, 0.0f, 5.0f, 0.0f, 0.0f, false);
    overlay.view.ClearTargetDisplay();
    QVERIFY(!isRed(overlay.Picture().pixel(kCx + 71, kCy)));

    // An angle that is not a number places nothing.
    overlay.Show(nan, 0.0f, 0.0f, 5.0f, 0.0f, 0.0f, false);
    const QImage picture = overlay.Picture();
    QVERIFY(!isRed(picture.pixel(kCx + 71, kCy)));
    // The crosshairs do not depend on the angles and are still drawn when the azimuth is NaN.
    QVERIFY(isYellow(picture.pixel(kCx - 12, kCy)));
}

void TestCrosshairsBullseyeOrientationView::SettingChangesRepaintAndEndWithTheOverlay()
{
    BooleanSetting crosshairs(QStringLiteral("Show Crosshairs"), true);
    BooleanSetting bullseye(QStringLiteral("Show Target Bullseye"), true);
    BooleanSetting other(QStringLiteral("Show Crosshairs"), true);
    {
        CountingOverlay view;
        view.AssignCrosshairsSetting(&other);
        // Assigning a second setting must drop the first one: the change to `other` below is
        // expected to cause no paint.
        view.AssignCrosshairsSetting(&crosshairs);
        view.AssignDisplayBullseyeSetting(&bullseye);
        view.resize(100, 100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // This flushes the paints queued by showing the view, so the counter starts from a quiet
        // view.
        QCoreApplication::processEvents();
        view.paints = 0;
        other.SetValue(false);
        QCoreApplication::processEvents();
        QCOMPARE(view.paints, 0);
        crosshairs.SetValue(false);
        bullseye.SetValue(false);
        QCoreApplication::processEvents();
        // Both changes are made before events are processed, and the updates they queue are
        // expected to merge into one paint.
        QCOMPARE(view.paints, 1);
    }
    // The overlay is gone and let go of every setting it held: none of these reaches it
    // (the sanitizer would stop here otherwise).
    crosshairs.SetValue(true);
    bullseye.SetValue(true);
    other.SetValue(true);
}

TARVELL_GUI_TEST_MAIN(TestCrosshairsBullseyeOrientationView)
#include "tst_crosshairsbullseyeorientationview.moc"
