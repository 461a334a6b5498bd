/*
 * Exercises the calibration select page, the tilt calibration wizard and the GNSS calibration page
 * with Qt Test. Each screen runs inside a ServiceScreenRig over a fake application model, and each
 * data function supplies rows that the matching slot fetches by column name. GnssRig stores a
 * ScriptedGnssCalibrationManager in the model before the screen is built. Tests drive the screens
 * with Appear, Tick, button presses and ScreenDidDisappear. They then check labels, pictures,
 * button states and geometry, command execution counts, buzzer counts and the calls the fakes
 * recorded.
 */
#include "CalibrationScreen.h"
#include "CalibrationSelectScreen.h"
#include "GnssCalibrationScreen.h"

#include "DebugCapture.h"
#include "ExceptionCodes.h"
#include "GrabWidget.h"
#include "IPreferencesModel.h"
#include "ProgressWheelView.h"
#include "PreferencesModel.h"
#include "ScriptedGnssCalibrationManager.h"
#include "ServiceScreenRig.h"
#include "TarvellTest.h"

namespace
{
// Resource paths that ShowsPicture compares against the GNSS page's picture label, one per kind of
// page the rows expect.
const char kInfoIcon[] = ":/icons/info-icon-128.png";
const char kSuccessIcon[] = ":/icons/success-icon-128.png";
const char kFailIcon[] = ":/icons/fail-icon-128.png";

// The GNSS page over the scripted calibration manager.
struct GnssParts
{
    // Tests set its state and cameraPassed and call Finish to steer the page, then read its calls
    // and state to see what the page asked of it.
    ScriptedGnssCalibrationManager manager;
};

// GnssParts is listed first, so the manager is already constructed when the ServiceScreenRig base
// is built with a hook that takes its address.
struct GnssRig : GnssParts, ServiceScreenRig<GnssCalibrationScreen>
{
    // The hook puts the scripted manager into the model's gnssCalibrationManager, so the screen
    // talks to the fake rather than a real manager.
    GnssRig()
        : ServiceScreenRig([this](GuiTestApplicationModel& m) { m.gnssCalibrationManager = &manager; })
    {
    }

    QLabel* Caption() const { return CaptionOf(screen); }
    QLabel* Picture() const { return PictureOf(screen); }
    // The caption sits just below the picture: the picture spans y 50 to 271 (50 + 221), and the
    // caption starts at y 280 with the same x and width.
    static QLabel* CaptionOf(const QWidget& screen) { return LabelAt(screen, QRect(215, 280, 361, 31)); }
    static QLabel* PictureOf(const QWidget& screen) { return LabelAt(screen, QRect(215, 50, 361, 221)); }
    // The page's own labels have no names: they are found where the page places them.
    static QLabel* LabelAt(const QWidget& screen, const QRect& where)
    {
        // Only unnamed direct children match, so a named label such as InstructionLabel is never
        // taken even at the same place; the first match wins, and nullptr comes back when none
        // fits, which is why the state test checks Caption() before reading its text.
        for (QLabel* label : screen.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (label->objectName().isEmpty() && label->geometry() == where)
                return label;
        }
        return nullptr;
    }
};
}

class TestCalibrationScreens : public QObject
{
    Q_OBJECT

private slots:
    void SelectShowsBothDates_data();
    void SelectShowsBothDates();
    void SelectButtonsPresentTheCalibrations();
    void SelectNeedsAnApplicationModel();
    void TiltAppearingStartsTheWizardAfresh();
    void TiltLeavingStopsMeasuring();
    void GnssPagesFollowTheManager_data();
    void GnssPagesFollowTheManager();
    void GnssResultsNameTheChecksAndTheOutcome_data();
    void GnssResultsNameTheChecksAndTheOutcome();
    void GnssAcceptStartsAndDismisses();
    void GnssRejectCancelsAndGoesBack();
    void GnssIllegalStateDrawsNothing();
};

void TestCalibrationScreens::SelectShowsBothDates_data()
{
    // Each row gives a date format name, whether the stored date is valid, and the full texts
    // expected in the two date labels.
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("next");
    // The stored date is 15 March 2017 (set in the test), and the next date shown is two years on;
    // the output uses dots even though the format names use slashes.
    QTest::newRow("day first") << "DD/MM/YY" << true << "Last Calibration Date:15.03.17"
                               << "Next Calibration Date:15.03.19";
    QTest::newRow("month first") << "MM/DD/YY" << true << "Last Calibration Date:03.15.17"
                                 << "Next Calibration Date:03.15.19";
    // An invalid date leaves only the label prefix, with nothing after the colon.
    QTest::newRow("no valid date") << "DD/MM/YY" << false << "Last Calibration Date:" << "Next Calibration Date:";
}

void TestCalibrationScreens::SelectShowsBothDates()
{
    QFETCH(QString, format);
    QFETCH(bool, valid);
    QFETCH(QString, last);
    QFETCH(QString, next);
    ServiceScreenRig<CalibrationSelectScreen> rig;
    rig.model.calibrationDate.calibrationDate = QDate(2017, 3, 15);
    rig.model.calibrationDate.valid = valid;
    // The named format must exist among the preference's choices, or the test stops here.
    QVERIFY(ChooseByName(rig.model.preferences->GetDateFormatSetting(), format));
    rig.Appear();
    QCOMPARE(rig.Label("LastCalibrationDateLabel")->text(), last);
    QCOMPARE(rig.Label("NextCalibrationDateLabel")->text(), next);
    QCOMPARE(rig.screen.ScreenTitle(), QStringLiteral("Calibration"));
    // Only one row grabs the image, so there is a single "calibrationselect" picture.
    if (valid && format == QLatin1String("DD/MM/YY"))
        GrabWidget(&rig.screen, QStringLiteral("calibrationselect"), true);

    // A changed format shows at the next visit.
    QVERIFY(ChooseByName(rig.model.preferences->GetDateFormatSetting(),
                         format == QLatin1String("DD/MM/YY") ? QStringLiteral("MM/DD/YY") : QStringLiteral("DD/MM/YY")));
    // The labels are filled on each appearance, so switching to the other format must change the
    // last date's text. The invalid row shows only the prefix in either format, so it is skipped.
    rig.Appear();
    if (valid)
        QVERIFY(rig.Label("LastCalibrationDateLabel")->text() != last);
}

void TestCalibrationScreens::SelectButtonsPresentTheCalibrations()
{
    ServiceScreenRig<CalibrationSelectScreen> rig;
    rig.model.calibrationDate.valid = false;
    rig.Appear();
    QCOMPARE(rig.Button("TiltCalibrationButton")->geometry(), QRect(250, 180, 128, 128));
    QCOMPARE(rig.Button("CalibrationLightButton")->geometry(), QRect(530, 180, 128, 128));
    QTest::mousePress(rig.Button("TiltCalibrationButton"), Qt::LeftButton);
    // Each press runs exactly one command from the rig's table, and all three presses together
    // give three valid beeps.
    QCOMPARE(rig.commands[8].executions, 1);
    QTest::mousePress(rig.Button("CalibrationLightButton"), Qt::LeftButton);
    QCOMPARE(rig.commands[36].executions, 1);
    QTest::mousePress(rig.Button("backButton"), Qt::LeftButton);
    QCOMPARE(rig.commands[0].executions, 1);
    QCOMPARE(rig.model.buzzer.validBeeps, 3);
}

void TestCalibrationScreens::SelectNeedsAnApplicationModel()
{
    CalibrationSelectScreen screen(nullptr);
    int code = 0;
    try {
        // A null model makes Construct throw an ExceptionCodes value. If nothing is thrown, code
        // stays 0 and the comparison below fails.
        screen.Construct(nullptr);
    } catch (ExceptionCodes thrown) {
        code = thrown;
    }
    QCOMPARE(code, 911);
    // DebugCapture gathers the debug lines written after it is created. A null animation provider
    // is logged rather than thrown.
    DebugCapture debug;
    screen.SetAnimationTimerProvider(nullptr);
    QCOMPARE(debug.Lines(), QStringList({"Null animation provider given to Calibration"}));
}

void TestCalibrationScreens::TiltAppearingStartsTheWizardAfresh()
{
    ServiceScreenRig<CalibrationScreen> rig;
    FakeAccelerometerModel& accelerometer = rig.model.accelerometer;
    // A run left over from an earlier visit, in verification mode.
    accelerometer.mode = 1;
    accelerometer.running = true;
    rig.Appear();
    // Appearing starts measuring, forces mode 0 and cancels the leftover run, in exactly this
    // order.
    QCOMPARE(accelerometer.calls, QStringList({"StartMeasuring", "SetMode 0", "Cancel"}));
    QVERIFY(accelerometer.measuring);
    QCOMPARE(accelerometer.mode, 0);
    QVERIFY(!accelerometer.running);
    QCOMPARE(rig.Label("CaptionLabel")->text(), QStringLiteral("WARNING!"));
    QVERIFY(ShowsPicture(rig.Label("PictureLabel"), QStringLiteral(":/icons/warning-icon-128.png")));
    QCOMPARE(rig.Label("RejectLabel")->text(), QStringLiteral("Back"));
    GrabWidget(&rig.screen, QStringLiteral("tiltcalibration-warning"), true);

    // The wheel takes the middle two thirds of the picture's place.
    ProgressWheelView* wheel = rig.screen.findChild<ProgressWheelView*>();
    QVERIFY(wheel);
    QCOMPARE(wheel->geometry(), QRect(330, 50, 240, 221));

    // Into the first measurement, then a fresh visit starts at the warning again.
    QTest::mousePress(rig.Button("AcceptButton"), Qt::LeftButton);
    QTest::mousePress(rig.Button("AcceptButton"), Qt::LeftButton);
    // Progress is read on the tick, so Tick is needed before the wheel shows it.
    accelerometer.progress = 40.0f;
    rig.Tick();
    QVERIFY(wheel->isVisible());
    GrabWidget(&rig.screen, QStringLiteral("tiltcalibration-sampling"), true);
    // Leaving and appearing again acts as a fresh visit: the wizard must be back at the warning,
    // with accept enabled and no run going.
    rig.screen.ScreenDidDisappear(&rig.model);
    rig.Appear();
    QCOMPARE(rig.Label("CaptionLabel")->text(), QStringLiteral("WARNING!"));
    QVERIFY(rig.Button("AcceptButton")->isEnabled());
    QVERIFY(!accelerometer.running);
}

void TestCalibrationScreens::TiltLeavingStopsMeasuring()
{
    ServiceScreenRig<CalibrationScreen> rig;
    rig.Appear();
    rig.screen.ScreenDidDisappear(&rig.model);
    // One visit gives exactly one start and one stop of measuring.
    QCOMPARE(rig.model.accelerometer.starts, 1);
    QCOMPARE(rig.model.accelerometer.stops, 1);
    QVERIFY(!rig.model.accelerometer.measuring);
    // The side bar's back button goes back through its command.
    QTest::mousePress(rig.Button("BackButton"), Qt::LeftButton);
    QCOMPARE(rig.commands[0].executions, 1);
}

void TestCalibrationScreens::GnssPagesFollowTheManager_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("reject");
    // One row per manager state. Accept is disabled while running and after failure; reject is
    // disabled after success.
    QTest::newRow("0 idle") << 0 << "Calibration Instructions" << kInfoIcon << true << true;
    QTest::newRow("1 ready") << 1 << "Calibration Instructions" << kInfoIcon << true << true;
    QTest::newRow("2 running") << 2 << "Calibrating..." << kInfoIcon << false << true;
    QTest::newRow("3 succeeded") << 3 << "Success" << kSuccessIcon << true << false;
    QTest::newRow("4 failed") << 4 << "Calibration Failed" << kFailIcon << false << true;
}

void TestCalibrationScreens::GnssPagesFollowTheManager()
{
    QFETCH(int, state);
    QFETCH(QString, caption);
    QFETCH(QString, picture);
    QFETCH(bool, accept);
    QFETCH(bool, reject);
    GnssRig rig;
    // The state is set before Appear, so the first drawing already follows it.
    rig.manager.state = state;
    rig.Appear();
    QVERIFY(rig.Caption());
    QCOMPARE(rig.Caption()->text(), caption);
    QVERIFY(ShowsPicture(rig.Picture(), picture));
    QCOMPARE(rig.Button("AcceptButton")->isEnabled(), accept);
    QCOMPARE(rig.Button("CancelButton")->isEnabled(), reject);
    // The two buttons keep the same place in every state.
    QCOMPARE(rig.Button("AcceptButton")->geometry(), QRect(600, 350, 96, 96));
    QCOMPARE(rig.Button("CancelButton")->geometry(), QRect(95, 350, 96, 96));
    QVERIFY(rig.Label("InstructionLabel")->isVisible());
    // The instruction text is checked only in states 0 and 1; later states reuse the label for
    // other text, as the results test shows.
    if (state < 2)
        QCOMPARE(rig.Label("InstructionLabel")->text(),
                 QStringLiteral("Take the unit outisde, and\nwait for the GPS bar to turn green.\n"
                                "When GPS bar is green, press accept."));
    GrabWidget(&rig.screen, QStringLiteral("gnsscalibration-%1").arg(state), true);
}

void TestCalibrationScreens::GnssResultsNameTheChecksAndTheOutcome_data()
{
    QTest::addColumn<bool>("camera");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QString>("results");
    // The system check follows the overall outcome passed to Finish, so a failed camera with a
    // failed run reports Fail twice; each line but the last ends with a blank before the line
    // feed.
    QTest::newRow("all pass") << true << true
                              << "Battery Check: Pass \nCamera Check: Pass \nGPS: Pass \nSystem Check: Pass";
    QTest::newRow("camera fails") << false << false
                                  << "Battery Check: Pass \nCamera Check: Fail \nGPS: Pass \nSystem Check: Fail";
}

void TestCalibrationScreens::GnssResultsNameTheChecksAndTheOutcome()
{
    QFETCH(bool, camera);
    QFETCH(bool, succeeded);
    QFETCH(QString, results);
    GnssRig rig;
    rig.Appear();
    QTest::mousePress(rig.Button("AcceptButton"), Qt::LeftButton);
    rig.Tick();
    QCOMPARE(rig.Caption()->text(), QStringLiteral("Calibrating..."));
    // cameraPassed is set before Finish, so the results drawn on the next tick take it into
    // account.
    rig.manager.cameraPassed = camera;
    // The end of the run is drawn on the tick after the manager tells of it.
    rig.manager.Finish(succeeded);
    rig.Tick();
    QCOMPARE(rig.Label("InstructionLabel")->text(), results);
}

void TestCalibrationScreens::GnssAcceptStartsAndDismisses()
{
    GnssRig rig;
    rig.Appear();
    QTest::mousePress(rig.Button("AcceptButton"), Qt::LeftButton);
    QCOMPARE(rig.manager.calls, QStringList({"Start"}));
    rig.Tick();
    // A press while running changes nothing (the button is disabled there anyway).
    QMetaObject::invokeMethod(rig.Button("AcceptButton"), "pressed");
    QCOMPARE(rig.manager.calls, QStringList({"Start"}));
    QVERIFY(!rig.views.calls.contains(QStringLiteral("GoBackToPreviousScreen")));

    // After success, accept cancels the manager back to state 0 and then returns to the previous
    // screen.
    rig.manager.Finish(true);
    rig.Tick();
    QTest::mousePress(rig.Button("AcceptButton"), Qt::LeftButton);
    QCOMPARE(rig.manager.calls, QStringList({"Start", "Cancel"}));
    QCOMPARE(rig.manager.state, 0);
    QCOMPARE(rig.views.calls.last(), QStringLiteral("GoBackToPreviousScreen"));
    // The next visit shows the instructions again.
    rig.Appear();
    QCOMPARE(rig.Caption()->text(), QStringLiteral("Calibration Instructions"));
}

void TestCalibrationScreens::GnssRejectCancelsAndGoesBack()
{
    GnssRig rig;
    rig.manager.state = GnssCalibrationStateRunning;
    rig.Appear();
    QTest::mousePress(rig.Button("CancelButton"), Qt::LeftButton);
    QCOMPARE(rig.manager.calls, QStringList({"Cancel"}));
    QCOMPARE(rig.manager.state, 0);
    QCOMPARE(rig.views.calls.last(), QStringLiteral("GoBackToPreviousScreen"));
    // The buzzer records the cancel button twice for this single press.
    QCOMPARE(rig.model.buzzer.validWidgets.count(rig.Button("CancelButton")), 2);
}

void TestCalibrationScreens::GnssIllegalStateDrawsNothing()
{
    GnssRig rig;
    rig.Appear();
    // State 9 lies outside the five states the rows cover.
    rig.manager.state = 9;
    DebugCapture debug;
    // The appearance is called directly, without Appear, while the state is illegal. It must only
    // log, so the caption keeps the text drawn on the first appearance.
    rig.screen.ScreenWillAppear(&rig.model);
    rig.Tick();
    QVERIFY(debug.Lines().contains(QStringLiteral("GNSS Calibration manager is in an illegal state")));
    QCOMPARE(rig.Caption()->text(), QStringLiteral("Calibration Instructions"));
}

TARVELL_GUI_TEST_MAIN(TestCalibrationScreens)
#include "tst_calibrationscreens.moc"
