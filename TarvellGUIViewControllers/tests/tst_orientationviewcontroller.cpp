/*
 * Tests OrientationViewController by feeding it a measured orientation and a target from a test
 * application model. It draws on one RecordingDisplay that serves as both its orientation view and
 * its target view. The order of use is Construct with the model, then AnimationTimerFired for each
 * refresh, then Disconnect. A refresh pushes the offset, the three measured axes with colours, the
 * three target axes, the calibration mark and the alignment flag. The display logs each call as a
 * line of text, so tests compare exact call order, final colours, the alignment flag and how many
 * target-acquired beeps the model's buzzer recorded. Bench builds a model with fixed starting
 * preferences, and Wired pairs one controller with its own display.
 */
#include "OrientationViewController.h"

#include "AzimuthOffsetSetting.h"
#include "ExceptionCodes.h"
#include "GuiTestApplicationModel.h"
#include "IOrientationView.h"
#include "ITargetOrientationView.h"
#include "PreferencesModel.h"
#include "RecordingViewManager.h"
#include "TarvellTest.h"

#include <cmath>
#include <limits>

namespace
{
const QColor kWhite(255, 255, 255, 255);
const QColor kGreen(0, 255, 0, 255);

// Turns a colour into "G" or "W" so expected call lines stay short; any other colour prints as hex
// ARGB and shows up in a failure message.
QString letter(const QColor& colour)
{
    if (colour == kGreen)
        return QStringLiteral("G");
    if (colour == kWhite)
        return QStringLiteral("W");
    return colour.name(QColor::HexArgb);
}

// A display that writes every call it receives as a line, and "repaint" when it is
// painted, and keeps the colour each axis was last given.
class RecordingDisplay : public IOrientationView, public ITargetOrientationView
{
public:
    void ClearOrientationDisplay() override { calls << "clear"; }
    void setAzimuthDisplay(float azimuth, QColor colour) override
    {
        // The float is widened to double for QString::arg, so 359.5 prints as "359.5" and 0 as
        // "0".
        calls << QStringLiteral("azimuth %1 %2").arg(double(azimuth)).arg(letter(colour));
        azimuthColour = colour;
    }
    void setTiltDisplay(float tilt, QColor colour, bool inverted) override
    {
        // The third placeholder is " inverted" or empty, giving lines such as "tilt 1.5 W
        // inverted".
        calls << QStringLiteral("tilt %1 %2%3").arg(double(tilt)).arg(letter(colour)).arg(inverted ? " inverted" : "");
        tiltColour = colour;
    }
    void setRollDisplay(float roll, QColor colour) override
    {
        calls << QStringLiteral("roll %1 %2").arg(double(roll)).arg(letter(colour));
        rollColour = colour;
    }
    void setOrientationIsProperlyAligned(bool isAligned) override
    {
        calls << QStringLiteral("aligned %1").arg(isAligned);
        aligned = isAligned;
    }
    // Clearing resets the stored colour to white, so Colours reports W for a cleared axis.
    void ClearAzimuthDisplay() override
    {
        calls << "clear azimuth";
        azimuthColour = kWhite;
    }
    void ClearTiltDisplay() override
    {
        calls << "clear tilt";
        tiltColour = kWhite;
    }
    void ClearRollDisplay() override
    {
        calls << "clear roll";
        rollColour = kWhite;
    }
    void setAzimuthOffset(float offset) override { calls << QStringLiteral("offset %1").arg(double(offset)); }
    void IndicateInvalidCalibration(QColor colour) override { calls << "CAL " + letter(colour); }
    void setTargetAzimuthDisplay(float azimuth, QColor colour) override
    {
        calls << QStringLiteral("target azimuth %1 %2").arg(double(azimuth)).arg(letter(colour));
    }
    void setTargetTiltDisplay(float tilt, QColor colour, bool inverted) override
    {
        calls << QStringLiteral("target tilt %1 %2%3").arg(double(tilt)).arg(letter(colour)).arg(inverted ? " inverted" : "");
    }
    void setTargetRollDisplay(float roll, QColor colour) override
    {
        calls << QStringLiteral("target roll %1 %2").arg(double(roll)).arg(letter(colour));
    }
    void ClearTargetDisplay() override { calls << "clear target"; }

    // Three letters in azimuth, tilt, roll order; for example "WGG" means only azimuth is outside
    // its threshold.
    QString Colours() const { return letter(azimuthColour) + letter(tiltColour) + letter(rollColour); }
    // Shown on the offscreen screen, so that an update() turns into one paint.
    void ShowAndSettle()
    {
        // The display is a widget through one of its interfaces, since it can be resized, shown
        // and painted.
        resize(40, 40);
        show();
        QVERIFY(QTest::qWaitForWindowExposed(this));
        QCoreApplication::processEvents();
        // Drops the lines from showing, including any first paint, so only what follows is
        // compared.
        calls.clear();
    }
    QStringList Settle()
    {
        // Delivers pending paint events so any "repaint" is logged before the list is returned.
        QCoreApplication::processEvents();
        return calls;
    }

    QStringList calls;
    QColor azimuthColour = kWhite;
    QColor tiltColour = kWhite;
    QColor rollColour = kWhite;
    bool aligned = false;

protected:
    // Logs the paint without drawing anything.
    void paintEvent(QPaintEvent*) override { calls << "repaint"; }
};

// The application model with the preferences a technician starts aligning with:
// thresholds 1.0, no offset, a calibrated accelerometer, antenna mode, the alignment
// screen on show and the target (0.3, 0, 0).
struct Bench
{
    Bench()
    {
        // The controller reads the current screen through this manager to decide whether to beep.
        model.viewManager = &views;
        views.current = Alignment;
        Preferences()->GetAccelerometerCalibrationValidSetting()->SetValue(true);
        // Every setting not changed here keeps the model's starting value, which the tests treat
        // as thresholds of 1.0 and no offset.
        model.aligner.target.UpdateOrientation(0.3f, 0.0f, 0.0f);
    }
    PreferencesModel* Preferences() { return model.preferences.get(); }
    MutableOrientation& Measured() { return model.orientation.orientation; }
    void SetOffset(float degrees)
    {
        // The offset is stored as a setting built by GetSettingWithOffset rather than as a bare
        // number.
        Preferences()->GetAzimuthOffsetSetting()->SetCurrentValue(AzimuthOffsetSetting::GetSettingWithOffset(degrees));
    }

    GuiTestApplicationModel model;
    RecordingViewManager views;
};

// A controller on its own display, constructed, disconnected at the end.
struct Wired
{
    // The same display serves as both the orientation view and the target view. visibility stays
    // null unless a test passes a setting to follow.
    Wired(Bench& bench, IBooleanSetting* visibility = nullptr)
        : controller(&bench.Measured(), &bench.model.aligner.target, &display, &display, visibility)
    {
        controller.Construct(&bench.model);
    }
    // Disconnects before the members are destroyed, so neither the model nor the settings keep a
    // pointer to a controller that is gone.
    ~Wired() { controller.Disconnect(); }
    // Each call is one refresh; every tick passes 200 to AnimationTimerFired.
    void Tick() { controller.AnimationTimerFired(200); }

    RecordingDisplay display;
    OrientationViewController controller;
};

// Returns the thrown ExceptionCodes value as an int, or 0 if the action throws nothing; any other
// exception type passes through.
int thrownBy(const std::function<void()>& action)
{
    try {
        action();
    } catch (ExceptionCodes code) {
        return code;
    }
    return 0;
}
}

class TestOrientationViewController : public QObject
{
    Q_OBJECT

private slots:
    void Decision_data();
    void Decision();
    void PushOrderOfOneRefresh();
    void OffsetIsAddedForDisplayAndComparison();
    void LostHeadingKeepsTheOffsetOnTheStoredAzimuth();
    void NotANumberIsNeverComparedOrShown();
    void OneBeepPerAlignedSpellOnTheAlignmentScreen();
    void NoBeepAwayFromTheAlignmentScreenUntilItShows();
    void ManyChangesGiveOneRefreshAndOneRepaint();
    void VisibilitySettingShowsAndHidesTheDisplay();
    void DisconnectedControllerHearsNothingAndIsSafeToDelete();
    void TickBeforeConstructOrAfterDisconnectDoesNothing();
    void MissingCollaboratorThrowsAndLeavesNoSubscription();
};

void TestOrientationViewController::Decision_data()
{
    QTest::addColumn<float>("azimuth");
    QTest::addColumn<float>("tilt");
    QTest::addColumn<float>("roll");
    // Letters of the measured angles that are missing: a, t, r.
    QTest::addColumn<QString>("missing");
    QTest::addColumn<float>("targetAzimuth");
    QTest::addColumn<float>("targetTilt");
    QTest::addColumn<float>("targetRoll");
    // "precision1", "path", "noTiltIndicator", "noRollIndicator", "noAzimuthIndicator",
    // "uncalibrated", "inverted", "targetIncomplete".
    QTest::addColumn<QString>("switches");
    QTest::addColumn<QString>("colours");
    QTest::addColumn<bool>("aligned");

    // Folded across north, 359.6 against 0.3 is 0.7 apart (360 - 359.3), which is within 1.0, so
    // all three axes are green.
    QTest::newRow("fold across north") << 359.6f << 0.f << 0.f << "" << 0.3f << 0.f << 0.f << "" << "GGG" << true;
    // 1.31 - 0.3 = 1.01, just past 1.0, so only azimuth turns white.
    QTest::newRow("azimuth outside") << 1.31f << 0.f << 0.f << "" << 0.3f << 0.f << 0.f << "" << "WGG" << false;
    // 358 - 0.3 = 357.7, which folds to 2.3, outside the threshold.
    QTest::newRow("azimuth outside across north")
        << 358.0f << 0.f << 0.f << "" << 0.3f << 0.f << 0.f << "" << "WGG" << false;
    // A tilt of 1.5 against 0 is past 1.0.
    QTest::newRow("tilt outside") << 0.3f << 1.5f << 0.f << "" << 0.3f << 0.f << 0.f << "" << "GWG" << false;
    // Exactly on the threshold is inside; the values are exact in binary.
    QTest::newRow("on every threshold")
        << 10.5f << 10.5f << 10.5f << "" << 9.5f << 9.5f << 9.5f << "precision1" << "GGG" << true;
    // 10.53125 - 9.5 = 1.03125, exact in binary and just past 1.0 on each axis.
    QTest::newRow("just past every threshold")
        << 10.53125f << 10.53125f << 10.53125f << "" << 9.5f << 9.5f << 9.5f << "precision1" << "WWW" << false;
    // Whole degrees: 1.5 rounds to 2, 1.4 to 1, -1.5 away from zero to -2.
    QTest::newRow("precision 0, roll 1.5") << 0.3f << 0.f << 1.5f << "" << 0.3f << 0.f << 0.f << "" << "GGW" << false;
    QTest::newRow("precision 0, roll 1.4") << 0.3f << 0.f << 1.4f << "" << 0.3f << 0.f << 0.f << "" << "GGG" << true;
    QTest::newRow("precision 0, roll -1.5") << 0.3f << 0.f << -1.5f << "" << 0.3f << 0.f << 0.f << "" << "GGW" << false;
    // 2.5 rounds to 3 and 1.6 to 2, a difference of 1, which counts as inside.
    QTest::newRow("precision 0, both rolls round")
        << 0.3f << 0.f << 2.5f << "" << 0.3f << 0.f << 1.6f << "" << "GGG" << true;
    // With one decimal, 1.4 against 0 stays 1.4 apart, past 1.0.
    QTest::newRow("precision 1, roll 1.4")
        << 0.3f << 0.f << 1.4f << "" << 0.3f << 0.f << 0.f << "precision1" << "GGW" << false;
    // In path mode a roll of 5 against 0 does not count against alignment.
    QTest::newRow("path mode ignores roll") << 0.3f << 0.f << 5.f << "" << 0.3f << 0.f << 0.f << "path" << "GGG" << true;
    QTest::newRow("roll indicator off")
        << 0.3f << 0.f << 5.f << "" << 0.3f << 0.f << 0.f << "noRollIndicator" << "GGG" << true;
    QTest::newRow("tilt indicator off")
        << 0.3f << 30.f << 0.f << "" << 0.3f << 0.f << 0.f << "noTiltIndicator" << "GGG" << true;
    // Inversion changes only how tilt is drawn; both tilts are 3.2, so they match.
    QTest::newRow("inverted display, compared as measured")
        << 0.3f << 3.2f << 0.f << "" << 0.3f << 3.2f << 0.f << "inverted" << "GGG" << true;
    // Every axis is green, yet an uncalibrated accelerometer blocks alignment and adds "CAL W".
    QTest::newRow("uncalibrated") << 0.3f << 0.f << 0.f << "" << 0.3f << 0.f << 0.f << "uncalibrated" << "GGG" << false;
    // A lost heading with its indicator on whitens all three axes and blocks alignment.
    QTest::newRow("no heading, azimuth indicator on")
        << 0.3f << 0.f << 0.f << "a" << 0.3f << 0.f << 0.f << "" << "WWW" << false;
    // With the azimuth indicator off, a lost heading whitens only azimuth and still allows
    // alignment.
    QTest::newRow("no heading, azimuth indicator off")
        << 0.3f << 0.f << 0.f << "a" << 0.3f << 0.f << 0.f << "noAzimuthIndicator" << "WGG" << true;
    QTest::newRow("no tilt") << 0.3f << 0.f << 0.f << "t" << 0.3f << 0.f << 0.f << "" << "WWW" << false;
    QTest::newRow("no roll") << 0.3f << 0.f << 0.f << "r" << 0.3f << 0.f << 0.f << "" << "WWW" << false;
    // A target missing its roll whitens every axis and clears the target display.
    QTest::newRow("incomplete target")
        << 0.3f << 0.f << 0.f << "" << 0.3f << 0.f << 0.f << "targetIncomplete" << "WWW" << false;
}

void TestOrientationViewController::Decision()
{
    QFETCH(float, azimuth);
    QFETCH(float, tilt);
    QFETCH(float, roll);
    QFETCH(QString, missing);
    QFETCH(float, targetAzimuth);
    QFETCH(float, targetTilt);
    QFETCH(float, targetRoll);
    QFETCH(QString, switches);
    QFETCH(QString, colours);
    QFETCH(bool, aligned);

    Bench bench;
    PreferencesModel* preferences = bench.Preferences();
    // Each switch word sets one preference before the controller exists; precision1 gives one
    // decimal and its absence whole degrees.
    preferences->GetRollPrecisionSetting()->SetValue(switches.contains("precision1") ? 1 : 0);
    preferences->GetTiltIndicatorEnabledSetting()->SetValue(!switches.contains("noTiltIndicator"));
    preferences->GetRollIndicatorEnabledSetting()->SetValue(!switches.contains("noRollIndicator"));
    preferences->GetAzimuthIndicatorEnabledSetting()->SetValue(!switches.contains("noAzimuthIndicator"));
    preferences->GetAccelerometerCalibrationValidSetting()->SetValue(!switches.contains("uncalibrated"));
    preferences->GetTiltDisplayInvertedSetting()->SetValue(switches.contains("inverted"));
    bench.model.aligner.mode = switches.contains("path") ? AlignmentInformationType::Path : AlignmentInformationType::Site;
    bench.model.aligner.target.UpdateOrientation(targetAzimuth, targetTilt, targetRoll);
    if (switches.contains("targetIncomplete"))
        bench.model.aligner.target.InvalidateRoll();
    // The measured axes are set after the target, and each missing letter then invalidates one
    // axis.
    bench.Measured().UpdateOrientation(azimuth, tilt, roll);
    if (missing.contains('a'))
        bench.Measured().InvalidateAzimuth();
    if (missing.contains('t'))
        bench.Measured().InvalidTilt();
    if (missing.contains('r'))
        bench.Measured().InvalidateRoll();

    // Built after every setting, so the first tick sees them all.
    Wired wired(bench);
    wired.Tick();
    QCOMPARE(wired.display.Colours(), colours);
    QCOMPARE(wired.display.aligned, aligned);
    QCOMPARE(wired.display.calls.contains("CAL W"), switches.contains("uncalibrated"));
    QCOMPARE(wired.display.calls.contains("clear target"), switches.contains("targetIncomplete"));
    // The bench starts on the alignment screen, so each aligned row gives exactly one beep.
    QCOMPARE(bench.model.buzzer.targetAcquiredBeeps, aligned ? 1 : 0);
}

// The order of one refresh: the offset, the three measured axes, the three target axes, the
// calibration mark, the alignment flag, and a single repaint last.
void TestOrientationViewController::PushOrderOfOneRefresh()
{
    Bench bench;
    bench.Preferences()->GetAccelerometerCalibrationValidSetting()->SetValue(false);
    bench.Preferences()->GetTiltDisplayInvertedSetting()->SetValue(true);
    bench.Measured().UpdateOrientation(359.5f, 1.5f, -0.5f);
    Wired wired(bench);
    wired.display.ShowAndSettle();
    // 359.5 folds to 0.8 from the target, so azimuth is green; tilt 1.5 is white; roll -0.5 is
    // green. The target axes are drawn white, and an uncalibrated accelerometer means no alignment
    // and no beep.
    wired.Tick();
    QCOMPARE(wired.display.Settle(),
             QStringList({"offset 0", "azimuth 359.5 G", "tilt 1.5 W inverted", "roll -0.5 G", "target azimuth 0.3 W",
                          "target tilt 0 W inverted", "target roll 0 W", "CAL W", "aligned 0", "repaint"}));
    QCOMPARE(bench.model.buzzer.targetAcquiredBeeps, 0);
}

void TestOrientationViewController::OffsetIsAddedForDisplayAndComparison()
{
    Bench bench;
    // 90 degrees of offset is added to the measured azimuth only.
    bench.SetOffset(90);
    bench.model.aligner.target.UpdateOrientation(30.0f, 0.0f, 0.0f);
    // 300 + 90 = 390 is shown and compared; 390 - 30 = 360 folds to 0, so the bench aligns.
    bench.Measured().UpdateOrientation(300.0f, 0.0f, 0.0f);
    Wired wired(bench);
    wired.Tick();
    // The display gets 390; the fold brings 390 - 30 back to 0. The target is shown
    // without the offset.
    QVERIFY(wired.display.calls.contains("offset 90"));
    QVERIFY(wired.display.calls.contains("azimuth 390 G"));
    QVERIFY(wired.display.calls.contains("target azimuth 30 W"));
    QVERIFY(wired.display.aligned);
}

void TestOrientationViewController::LostHeadingKeepsTheOffsetOnTheStoredAzimuth()
{
    Bench bench;
    bench.SetOffset(90);
    bench.Measured().UpdateOrientation(300.0f, 0.0f, 0.0f);
    // The stored azimuth of 300 is kept after the heading is invalidated.
    bench.Measured().InvalidateAzimuth();
    Wired wired(bench);
    wired.Tick();
    // The horizon never clears: it keeps the last heading with the offset, as before
    // the heading was lost; the tiles clear it at once.
    const int shown = wired.display.calls.indexOf("azimuth 390 W");
    // The azimuth of 390 with the offset is still pushed, in white.
    QVERIFY(shown >= 0);
    // The clearing must come right after that push in the same refresh.
    QCOMPARE(wired.display.calls.value(shown + 1), QStringLiteral("clear azimuth"));
}

void TestOrientationViewController::NotANumberIsNeverComparedOrShown()
{
    // quiet NaN and infinity, the two non-finite kinds of float.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Bench bench;
    bench.Preferences()->GetAzimuthIndicatorEnabledSetting()->SetValue(false);
    // A NaN azimuth, a finite tilt and an infinite roll.
    bench.Measured().UpdateOrientation(nan, 0.0f, inf);
    Wired wired(bench);
    wired.Tick();
    // Both non-finite axes are cleared instead of drawn, only tilt is pushed, and there is no CAL
    // line because the bench is calibrated. There is no repaint either, because this display was
    // never shown.
    QCOMPARE(wired.display.calls,
             QStringList({"offset 0", "clear azimuth", "tilt 0 W", "clear roll", "target azimuth 0.3 W",
                          "target tilt 0 W", "target roll 0 W", "aligned 0"}));

    // A target that is not a number is no target.
    bench.Measured().UpdateOrientation(0.3f, 0.0f, 0.0f);
    // A NaN target tilt makes the whole target count as missing.
    bench.model.aligner.target.UpdateOrientation(0.3f, nan, 0.0f);
    wired.display.calls.clear();
    wired.Tick();
    QVERIFY(wired.display.calls.contains("clear target"));
    QCOMPARE(wired.display.Colours(), QStringLiteral("WWW"));
    QVERIFY(!wired.display.aligned);
}

void TestOrientationViewController::OneBeepPerAlignedSpellOnTheAlignmentScreen()
{
    Bench bench;
    bench.Measured().UpdateOrientation(0.3f, 0.0f, 0.0f);
    // Two controllers share one model and so one buzzer.
    Wired first(bench);
    Wired second(bench);
    first.Tick();
    second.Tick();
    // Each controller asks once; the buzzer's spacing leaves one tone.
    QCOMPARE(bench.model.buzzer.targetAcquiredBeeps, 2);

    // A tilt of 0.5 stays within 1.0; still aligned, so neither controller asks again.
    bench.Measured().UpdateTilt(0.5f);
    first.Tick();
    second.Tick();
    QCOMPARE(bench.model.buzzer.targetAcquiredBeeps, 2);

    // A tilt of 5 breaks alignment and 0 restores it, so the first controller asks once more and
    // the count reaches 3.
    bench.Measured().UpdateTilt(5.0f);
    first.Tick();
    bench.Measured().UpdateTilt(0.0f);
    first.Tick();
    QCOMPARE(bench.model.buzzer.targetAcquiredBeeps, 3);
}

void TestOrientationViewController::NoBeepAwayFromTheAlignmentScreenUntilItShows()
{
    Bench bench;
    // Alignment is still worked out and shown away from the alignment screen, but no beep is asked
    // for there.
    bench.views.current = JobManager;
    bench.Measured().UpdateOrientation(0.3f, 0.0f, 0.0f);
    Wired wired(bench);
    wired.Tick();
    QVERIFY(wired.display.aligned);
    QCOMPARE(bench.model.buzzer.targetAcquiredBeeps, 0);

    // The screen changes to alignment, and a roll of 0.2 keeps the bench aligned.
    bench.views.PresentScreen(Alignment);
    bench.Measured().UpdateRoll(0.2f);
    wired.Tick();
    // The first refresh on the alignment screen while aligned beeps once.
    QCOMPARE(bench.model.buzzer.targetAcquiredBeeps, 1);
}

void TestOrientationViewController::ManyChangesGiveOneRefreshAndOneRepaint()
{
    Bench bench;
    Wired wired(bench);
    wired.display.ShowAndSettle();
    wired.Tick();
    wired.display.Settle();
    wired.display.calls.clear();
    // A tick with nothing changed pushes nothing at all.
    wired.Tick();
    QCOMPARE(wired.display.Settle(), QStringList());

    // Three changes between ticks, then two ticks.
    bench.Measured().UpdateAzimuth(1.0f);
    bench.Measured().UpdateTilt(0.2f);
    bench.model.aligner.target.UpdateOrientation(0.3f, 0.0f, 0.0f);
    wired.Tick();
    wired.Tick();
    const QStringList calls = wired.display.Settle();
    // The changes are pushed in one refresh and the second tick adds nothing; the single repaint
    // comes last.
    QCOMPARE(calls.count("offset 0"), 1);
    QCOMPARE(calls.count("repaint"), 1);
    QCOMPARE(calls.last(), QStringLiteral("repaint"));
}

void TestOrientationViewController::VisibilitySettingShowsAndHidesTheDisplay()
{
    Bench bench;
    IBooleanSetting* tiltIndicator = bench.Preferences()->GetTiltIndicatorEnabledSetting();
    Wired wired(bench, tiltIndicator);
    wired.display.ShowAndSettle();
    // The display stays visible until the next tick; a change of the setting is applied only on
    // refresh.
    tiltIndicator->SetValue(false);
    QVERIFY(wired.display.isVisible());
    wired.Tick();
    QVERIFY(!wired.display.isVisible());
    tiltIndicator->SetValue(true);
    wired.Tick();
    QVERIFY(wired.display.isVisible());
}

void TestOrientationViewController::DisconnectedControllerHearsNothingAndIsSafeToDelete()
{
    Bench bench;
    IBooleanSetting* tiltIndicator = bench.Preferences()->GetTiltIndicatorEnabledSetting();
    RecordingDisplay display;
    auto* controller =
        new OrientationViewController(&bench.Measured(), &bench.model.aligner.target, &display, &display, tiltIndicator);
    controller->Construct(&bench.model);
    // A second Disconnect is accepted.
    controller->Disconnect();
    controller->Disconnect();
    delete controller;
    // None of the three still points at the deleted controller (the sanitizer would
    // stop here otherwise).
    bench.Measured().UpdateAzimuth(10.0f);
    bench.model.aligner.target.UpdateAzimuth(20.0f);
    tiltIndicator->SetValue(false);
    QCOMPARE(display.calls, QStringList());
}

void TestOrientationViewController::TickBeforeConstructOrAfterDisconnectDoesNothing()
{
    Bench bench;
    bench.Measured().UpdateOrientation(0.3f, 0.0f, 0.0f);
    RecordingDisplay display;
    OrientationViewController controller(&bench.Measured(), &bench.model.aligner.target, &display, &display, nullptr);
    // Before Construct a tick pushes nothing.
    controller.AnimationTimerFired(200);
    QCOMPARE(display.calls, QStringList());

    // The refresh waits for the construction.
    controller.Construct(&bench.model);
    controller.AnimationTimerFired(200);
    QVERIFY(display.calls.contains("aligned 1"));

    display.calls.clear();
    bench.Measured().UpdateTilt(3.0f);
    // The tilt of 3.0 set just before Disconnect is never pushed.
    controller.Disconnect();
    controller.AnimationTimerFired(200);
    QCOMPARE(display.calls, QStringList());
}

void TestOrientationViewController::MissingCollaboratorThrowsAndLeavesNoSubscription()
{
    Bench bench;
    RecordingDisplay display;
    MutableOrientation* measured = &bench.Measured();
    IMutableOrientation* target = &bench.model.aligner.target;
    // A null measured orientation, target, orientation view or target view each throws code 911
    // from the constructor. The visibility setting may be null, as Wired shows.
    QCOMPARE(thrownBy([&] { OrientationViewController(nullptr, target, &display, &display, nullptr); }), 911);
    QCOMPARE(thrownBy([&] { OrientationViewController(measured, nullptr, &display, &display, nullptr); }), 911);
    QCOMPARE(thrownBy([&] { OrientationViewController(measured, target, nullptr, &display, nullptr); }), 911);
    QCOMPARE(thrownBy([&] { OrientationViewController(measured, target, &display, nullptr, nullptr); }), 911);
    // Nobody is left subscribed: a change reaches no refused controller (the sanitizer
    // would stop here otherwise).
    measured->UpdateAzimuth(5.0f);
    // Nothing is asserted here; the updates must simply complete without reaching any refused
    // controller.
    bench.model.aligner.target.UpdateAzimuth(5.0f);
}

TARVELL_GUI_TEST_MAIN(TestOrientationViewController)
#include "tst_orientationviewcontroller.moc"
