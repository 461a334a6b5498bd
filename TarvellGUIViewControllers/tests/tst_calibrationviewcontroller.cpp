/*
 * Tests the tilt/roll calibration wizard as a state machine that CurrentState reports as 0
 * (warning) through 6 (error), driven by accept and reject presses and by the fake accelerometer
 * in GuiTestApplicationModel. Rig builds the eight widgets on a shown screen, constructs the
 * wizard and resets it to state 0. Accept presses the accept button and ticks. Tick sets the
 * accelerometer's progress and flags and ticks twice. Shown folds the captions and widget
 * visibility into one string, which each test compares with Expect, while accelerometer and
 * view-manager call logs show the side effects.
 */
#include "CalibrationViewController.h"

#include "ExceptionCodes.h"
#include "GuiTestApplicationModel.h"
#include "ProgressWheelView.h"
#include "RecordingViewManager.h"
#include "TarvellTest.h"

#include <QLabel>
#include <QPushButton>

namespace
{
// These texts must match the wizard's strings character for character, line breaks included.
const char kWarning[] = "Do you wish to continue with tilt/roll calibration? Improper calibration will "
                        "result in tilt/roll errors.";
const char kLevel[] = "1. Place unit on a perfectly level surface\n2. Press down on unit as shown above\n"
                      "3. Remain still during calibration\n4. Press accept\n";
const char kMeasuring[] = "Calibrating... Do not move the unit until prompted";
const char kFlat[] = "1. Place the handle flat on the table\n2. Press down on unit as shown above\n"
                     "3. Remain still during calibration\n4. Press accept\n";
const char kFailed[] = "Calibration failed. Make sure the unit is held flat and kept still.";

// The tilt calibration screen's eight widgets with the wizard on them, shown, over the
// test kit's accelerometer.
struct Rig
{
    // Every widget is a child of screen, because isVisible is true only when the whole parent
    // chain is shown; the wheel is heap-allocated and owned by screen.
    Rig()
        : reject(&screen)
        , accept(&screen)
        , picture(&screen)
        , instruction(&screen)
        , caption(&screen)
        , rejectLabel(&screen)
        , acceptLabel(&screen)
        , wheel(new ProgressWheelView(&screen))
        , wizard(&reject, &accept, &picture, &instruction, &caption, &rejectLabel, &acceptLabel, wheel)
    {
        model.viewManager = &views;
        screen.show();
        wizard.Construct(&model);
        // Reset plus one tick put the wizard in state 0 with its first screen drawn, and the call
        // log is then emptied so that tests see only their own calls.
        wizard.ResetCalibration();
        wizard.AnimationTimerFired(200);
        model.accelerometer.calls.clear();
    }

    void Accept()
    {
        // Only a press is sent; the state checks after Accept show that the wizard acts on it.
        QTest::mousePress(&accept, Qt::LeftButton);
        wizard.AnimationTimerFired(200);
    }
    // The run of the measurement goes on, finishes or is stopped by the model.
    void Tick(float progress, bool running, bool successful)
    {
        model.accelerometer.progress = progress;
        model.accelerometer.running = running;
        model.accelerometer.successful = successful;
        // Two ticks give the wizard two chances to act on the new accelerometer values before the
        // test looks.
        wizard.AnimationTimerFired(200);
        wizard.AnimationTimerFired(200);
    }

    GuiTestApplicationModel model;
    RecordingViewManager views;
    QWidget screen;
    QPushButton reject;
    QPushButton accept;
    QLabel picture;
    QLabel instruction;
    QLabel caption;
    QLabel rejectLabel;
    QLabel acceptLabel;
    ProgressWheelView* wheel;
    CalibrationViewController wizard;
};

// What the wizard shows: caption, instruction, picture shown, wheel shown, accept shown and
// enabled, reject shown.
QString Shown(const Rig& rig)
{
    // Example: "WARNING!|<warning text>|P-ARL" means picture shown, wheel hidden, accept shown and
    // enabled, reject shown, and both button labels shown. A lower-case a means accept is shown
    // but disabled, and each dash marks a hidden item.
    return QStringLiteral("%1|%2|%3%4%5%6%7")
        .arg(rig.caption.text(), rig.instruction.text())
        .arg(rig.picture.isVisible() ? 'P' : '-')
        .arg(rig.wheel->isVisible() ? 'W' : '-')
        .arg(rig.accept.isVisible() ? (rig.accept.isEnabled() ? 'A' : 'a') : '-')
        .arg(rig.reject.isVisible() ? 'R' : '-')
        .arg(rig.acceptLabel.isVisible() && rig.rejectLabel.isVisible() ? 'L' : '-');
}

QString Expect(const char* caption, const char* instruction, const char* flags)
{
    return QString::fromLatin1(caption) + QLatin1Char('|') + QString::fromLatin1(instruction) +
           QLatin1Char('|') + QString::fromLatin1(flags);
}
}

class TestCalibrationViewController : public QObject
{
    Q_OBJECT

private slots:
    void EveryWidgetIsRequired();
    void ASuccessfulRunThroughEveryStep();
    void WithoutASecondAxisTheFirstRunEndsIt();
    void AStoppedRunFails_data();
    void AStoppedRunFails();
    void AcceptDuringAMeasurementChangesNothing();
    void AcceptAfterASuccessfulVerificationStoresItAndEnds();
    void RejectCancelsAndLeaves();
};

void TestCalibrationViewController::EveryWidgetIsRequired()
{
    QPushButton button;
    QLabel label;
    ProgressWheelView wheel(nullptr);
    // Each pass nulls one argument in turn: 0 and 1 are the buttons, 2 to 6 the labels and 7 the
    // wheel. Every one must throw 911.
    for (int missing = 0; missing < 8; ++missing) {
        int code = 0;
        try {
            CalibrationViewController wizard(missing == 0 ? nullptr : &button, missing == 1 ? nullptr : &button,
                                             missing == 2 ? nullptr : &label, missing == 3 ? nullptr : &label,
                                             missing == 4 ? nullptr : &label, missing == 5 ? nullptr : &label,
                                             missing == 6 ? nullptr : &label, missing == 7 ? nullptr : &wheel);
        } catch (ExceptionCodes thrown) {
            code = thrown;
        }
        QCOMPARE(code, 911);
    }
}

void TestCalibrationViewController::ASuccessfulRunThroughEveryStep()
{
    Rig rig;
    // Construct registers reject and accept, in that order, for valid beeps.
    QCOMPARE(rig.model.buzzer.validWidgets, QList<QObject*>({&rig.reject, &rig.accept}));
    QCOMPARE(rig.wizard.CurrentState(), 0);
    QCOMPARE(Shown(rig), Expect("WARNING!", kWarning, "P-ARL"));

    rig.Accept();
    QCOMPARE(rig.wizard.CurrentState(), 1);
    QCOMPARE(Shown(rig), Expect("", kLevel, "P-ARL"));
    // Moving from the warning to the level instruction does not touch the accelerometer.
    QVERIFY(rig.model.accelerometer.calls.isEmpty());

    rig.Accept();
    QCOMPARE(rig.wizard.CurrentState(), 2);
    // The first measurement runs in mode 0, and accept is disabled while it runs.
    QCOMPARE(rig.model.accelerometer.calls, QStringList({"SetMode 0", "Start"}));
    QCOMPARE(Shown(rig), Expect("", kMeasuring, "-WaRL"));
    // Progress without success keeps the wizard measuring in state 2.
    rig.Tick(42.7f, true, false);
    QCOMPARE(rig.wizard.CurrentState(), 2);

    // The first run finishes: its offsets are worked out and the verification is set.
    rig.model.accelerometer.calls.clear();
    rig.Tick(100.0f, true, true);
    QCOMPARE(rig.wizard.CurrentState(), 3);
    // A successful first run is completed and the accelerometer switches to mode 1 for the
    // flat-handle step.
    QCOMPARE(rig.model.accelerometer.calls, QStringList({"Complete", "SetMode 1"}));
    QCOMPARE(Shown(rig), Expect("", kFlat, "P-ARL"));

    rig.model.accelerometer.calls.clear();
    rig.Accept();
    QCOMPARE(rig.wizard.CurrentState(), 4);
    // Accepting the flat-handle step sets mode 1 again before starting the second run.
    QCOMPARE(rig.model.accelerometer.calls, QStringList({"SetMode 1", "Start"}));
    QCOMPARE(Shown(rig), Expect("", kMeasuring, "-WaRL"));
    rig.model.accelerometer.calls.clear();
    rig.Tick(100.0f, true, true);
    QCOMPARE(rig.wizard.CurrentState(), 5);
    QCOMPARE(rig.model.accelerometer.calls, QStringList({"Complete"}));
    // Success hides everything but the picture.
    QCOMPARE(Shown(rig), Expect("Calibration Successful!", "", "P----"));
    // The technician leaves with the screen's back button; accept does nothing here.
    rig.wizard.AcceptButtonPressed();
    QCOMPARE(rig.wizard.CurrentState(), 5);
}

void TestCalibrationViewController::WithoutASecondAxisTheFirstRunEndsIt()
{
    Rig rig;
    // With available false there is no second axis, so the first successful run goes straight to
    // state 5.
    rig.model.accelerometer.available = false;
    rig.Accept();
    rig.Accept();
    rig.Tick(100.0f, true, true);
    QCOMPARE(rig.wizard.CurrentState(), 5);
    QCOMPARE(rig.caption.text(), QStringLiteral("Calibration Successful!"));
}

void TestCalibrationViewController::AStoppedRunFails_data()
{
    QTest::addColumn<bool>("second");
    QTest::newRow("level measurement") << false;
    QTest::newRow("flat-handle measurement") << true;
}

void TestCalibrationViewController::AStoppedRunFails()
{
    QFETCH(bool, second);
    Rig rig;
    rig.Accept();
    rig.Accept();
    if (second) {
        rig.Tick(100.0f, true, true);
        rig.Accept();
        QCOMPARE(rig.wizard.CurrentState(), 4);
    }
    rig.model.accelerometer.calls.clear();
    // A run that stops without success fails in either measuring state, 2 or 4.
    rig.Tick(30.0f, false, false);
    QCOMPARE(rig.wizard.CurrentState(), 6);
    // The error screen keeps accept visible but disabled.
    QCOMPARE(Shown(rig), Expect("ERROR", kFailed, "P-aRL"));
    // The verification's offsets are never stored.
    QVERIFY(!rig.model.accelerometer.calls.contains(QStringLiteral("Complete")));
    rig.wizard.AcceptButtonPressed();
    QCOMPARE(rig.wizard.CurrentState(), 6);
    // The next visit starts over.
    rig.wizard.ResetCalibration();
    rig.wizard.AnimationTimerFired(200);
    QCOMPARE(rig.wizard.CurrentState(), 0);
    QVERIFY(rig.accept.isEnabled());
    // Resetting leaves mode 0 and a cancelled accelerometer as its last two calls.
    QCOMPARE(rig.model.accelerometer.calls.mid(rig.model.accelerometer.calls.size() - 2),
             QStringList({"SetMode 0", "Cancel"}));
}

void TestCalibrationViewController::AcceptDuringAMeasurementChangesNothing()
{
    Rig rig;
    rig.Accept();
    rig.Accept();
    rig.model.accelerometer.calls.clear();
    // Accept during the first measurement changes neither the state nor the accelerometer.
    rig.wizard.AcceptButtonPressed();
    QCOMPARE(rig.wizard.CurrentState(), 2);
    rig.Tick(100.0f, true, true);
    rig.Accept();
    rig.model.accelerometer.calls.clear();
    // The verification still runs.
    rig.wizard.AcceptButtonPressed();
    QCOMPARE(rig.wizard.CurrentState(), 4);
    QVERIFY(rig.model.accelerometer.calls.isEmpty());
}

void TestCalibrationViewController::AcceptAfterASuccessfulVerificationStoresItAndEnds()
{
    Rig rig;
    rig.Accept();
    rig.Accept();
    rig.Tick(100.0f, true, true);
    rig.Accept();
    // The run is marked successful without a tick, so it is the accept press that completes it and
    // ends the wizard.
    rig.model.accelerometer.successful = true;
    rig.model.accelerometer.calls.clear();
    rig.wizard.AcceptButtonPressed();
    QCOMPARE(rig.wizard.CurrentState(), 5);
    QCOMPARE(rig.model.accelerometer.calls, QStringList({"Complete"}));
}

void TestCalibrationViewController::RejectCancelsAndLeaves()
{
    Rig rig;
    rig.Accept();
    rig.Accept();
    // Reject in the middle of a measurement resets to state 0, cancels the accelerometer and asks
    // the view manager to go back.
    QTest::mousePress(&rig.reject, Qt::LeftButton);
    QCOMPARE(rig.wizard.CurrentState(), 0);
    QCOMPARE(rig.model.accelerometer.calls.mid(rig.model.accelerometer.calls.size() - 2),
             QStringList({"SetMode 0", "Cancel"}));
    QCOMPARE(rig.views.calls, QStringList({"GoBackToPreviousScreen"}));
    // Accept, disabled while measuring, is enabled again after the reset.
    QVERIFY(rig.accept.isEnabled());
}

TARVELL_GUI_TEST_MAIN(TestCalibrationViewController)
#include "tst_calibrationviewcontroller.moc"
