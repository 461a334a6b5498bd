/*
 * Drives the alignment screen through Qt Test. A Bench fixture builds the screen at 800 x 480 on a
 * GuiTestApplicationModel whose commands are RecordingCommand objects. Each test then changes the
 * model, setting values or widgets, and checks geometry, texts, colours, buzzer counts and command
 * executions. No real timer runs: RecordingTickProvider keeps every recipient the screen
 * subscribes, and Tick() calls each one, so a test decides exactly when the controllers refresh.
 * ScreenWillAppear and ScreenDidDisappear are called directly, as the view manager would call
 * them, and Shutdown runs in the Bench destructor.
 */
#include "AlignmentScreen.h"

#include "AzimuthIndicatorView.h"
#include "CrosshairsBullseyeOrientationView.h"
#include "ExceptionCodes.h"
#include "GeolocationInfoViewController.h"
#include "GpsAlignmentInformationView.h"
#include "GuiTestApplicationModel.h"
#include "IAnimationTimerProvider.h"
#include "OrientationViewController.h"
#include "PreferencesModel.h"
#include "RecordingCommand.h"
#include "RecordingViewManager.h"
#include "RollIndicatorView.h"
#include "SiteInformation.h"
#include "SitePathInformationView.h"
#include "SitePathInformationViewController.h"
#include "TarvellCommand.h"
#include "GrabWidget.h"
#include "Job.h"
#include "CameraEnableButton.h"
#include "CameraEnableButtonViewController.h"
#include "ICommandSubscriber.h"
#include "ChoicePromptView.h"
#include "DismissiblePopupView.h"
#include "IconPopupView.h"
#include "SavePopupView.h"
#include "TextPopupView.h"

#include <QLabel>
#include <QPushButton>
#include "TarvellTest.h"
#include "TiltIndicatorView.h"
#include "VirtualHorizonOrientationView.h"

#include <QImage>

namespace
{
// A tick provider that keeps its recipients in subscription order and ticks them on
// demand.
class RecordingTickProvider : public IAnimationTimerProvider
{
public:
    // Appends without checking for duplicates, so a recipient subscribed twice is ticked twice and
    // would have to unsubscribe twice. The order of this list is what
    // ControllersTickInSubscriptionOrder checks.
    void SubscribeForAnimationTimerTicks(IAnimationTimerRecipient* recipient) override { recipients.append(recipient); }
    void UnSubscribeFromAnimationTimerTicks(IAnimationTimerRecipient* recipient) override
    {
        // removeOne drops only the first match. An unsubscribe for a recipient that is not in the
        // list throws ExceptionCodeBadArgument, so an unpaired unsubscribe ends the test with an
        // exception.
        if (!recipients.removeOne(recipient))
            throw ExceptionCodeBadArgument;
    }
    // Every recipient gets the value 200, in the order it subscribed.
    void Tick()
    {
        for (IAnimationTimerRecipient* recipient : recipients)
            recipient->AnimationTimerFired(200);
    }
    // Public so that tests can count and inspect the subscribers directly.
    QList<IAnimationTimerRecipient*> recipients;
};

// The alignment screen at 800 x 480, constructed and ticking, with the alignment screen
// on show, a calibrated accelerometer and an antenna target.
struct Bench
{
    // All model setup comes before Construct, so the screen is built against a complete model. The
    // tick provider is handed over only after Construct, once the screen and its controllers
    // exist.
    Bench()
        : site(QStringLiteral("TVL-1"), QStringLiteral("A"), QStringLiteral("2"), 120.0f, 2.0f, 0.0f)
        , screen(nullptr)
    {
        model.viewManager = &views;
        views.current = Alignment;
        // Starts calibrated, so tilt and roll show numbers;
        // TicksShowTheOrientationAgainstTheTarget clears this setting to get "CAL".
        model.preferences->GetAccelerometerCalibrationValidSetting()->SetValue(true);
        // Each command is a RecordingCommand owned by the bench, so tests read its executions and
        // toggle its enabled flag.
        model.commands.insert(ShowSiteInformationEntryScreen, &siteEntry);
        model.commands.insert(ShowPathInformationEntryScreen, &pathEntry);
        model.commands.insert(ShowManualHeightScreen, &heightEntry);
        model.commands.insert(SaveReports, &save);
        model.commands.insert(ShowTaskManagerScreen, &taskManager);
        model.commands.insert(ResetScreens, &reset);
        model.commands.insert(ShowJobEditScreen, &jobEdit);
        // The aligner keeps the address of site, which is why site is a member that lives as long
        // as the screen.
        model.aligner.SetSiteInformation(&site);
        model.aligner.target.UpdateOrientation(120.0f, 2.0f, 0.0f);
        screen.resize(800, 480);
        screen.Construct(&model);
        screen.SetAnimationTimerProvider(&ticks);
        // Shown, as the view manager shows it, so that it takes its size.
        screen.show();
        // Records whether the window was exposed in time; TapsOpenTheEntryScreens requires this
        // before it sends clicks.
        exposed = QTest::qWaitForWindowExposed(&screen);
    }
    // Shutdown runs in the destructor body, before any member is destroyed. Members are destroyed
    // in reverse order, so screen also goes before ticks and the command objects it refers to.
    ~Bench() { screen.Shutdown(); }
    template <class View>
    View* Find() const
    {
        // findChild searches recursively and returns the first match, or null. A second child of
        // the same type would never be returned.
        return screen.findChild<View*>();
    }
    // The screen's own save warning, made after the screen base's free-space warning.
    DismissiblePopupView* SaveWarning() const { return screen.findChildren<DismissiblePopupView*>().last(); }
    template <class Widget>
    Widget* Named(const char* name) const
    {
        // Looks a widget up by objectName, which must match the given name exactly; null when
        // nothing matches.
        return screen.findChild<Widget*>(QString::fromLatin1(name));
    }
    // SaveWaitsTenTicksAfterEachAppearance counts ticks through this call.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            ticks.Tick();
    }

    // The model whose orientation, aligner, buzzer, accelerometer, jobs and preferences the tests
    // set and read.
    GuiTestApplicationModel model;
    RecordingViewManager views;
    RecordingCommand siteEntry;
    RecordingCommand pathEntry;
    RecordingCommand heightEntry;
    RecordingCommand save;
    RecordingCommand taskManager;
    RecordingCommand reset;
    RecordingCommand jobEdit;
    RecordingTickProvider ticks;
    // Declared before screen, so it is destroyed after the screen.
    SiteInformation site;
    // Has no parent widget; every view, popup and button that the tests look up is a descendant of
    // it.
    AlignmentScreen screen;
    bool exposed = false;
};

// Allows for antialiased edges: red and green above 200 and blue below 60. For example (255, 255,
// 0) passes and white (255, 255, 255) fails on blue.
bool isYellow(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 60;
}
}

// Each slot builds its own Bench or screen, so no state carries from one test to the next; each
// _data slot supplies the rows of the test with the same name.
class TestAlignmentScreen : public QObject
{
    Q_OBJECT

private slots:
    void ConstructNeedsTheApplicationModel();
    void ViewsTakeTheirPlaces();
    void ControllersTickInSubscriptionOrder();
    void TicksShowTheOrientationAgainstTheTarget();
    void AppearingStartsTheAccelerometerAndHandsTheOverlayItsSwitches();
    void RollTileFollowsItsSettingAndHidesInPathMode();
    void TapsOpenTheEntryScreens_data();
    void TapsOpenTheEntryScreens();
    void ShutdownLeavesNothingListening();
    void NullTickProviderOnlyWritesItsLine();
    void FormAndPopupsTakeTheirPlaces();
    void SaveWaitsTenTicksAfterEachAppearance();
    void SaveButtonRunsTheSaveAndShowsItsOutcome();
    void JobModeChangesTitleAndButtons_data();
    void JobModeChangesTitleAndButtons();
    void AddToJobNeedsATarget();
    void ExitJobAsksFirst();
};

// code stays 0 unless Construct throws an ExceptionCodes value, so the comparison below also fails
// when nothing is thrown.
void TestAlignmentScreen::ConstructNeedsTheApplicationModel()
{
    AlignmentScreen screen(nullptr);
    int code = 0;
    try {
        screen.Construct(nullptr);
    } catch (ExceptionCodes thrown) {
        code = thrown;
    }
    QCOMPARE(code, 911);
}

void TestAlignmentScreen::ViewsTakeTheirPlaces()
{
    Bench bench;
    // Rectangles are in screen coordinates. The tiles start right of the 110-pixel menu bar: roll
    // starts at x 110, and tilt ends at 558 + 242 = 800.
    QCOMPARE(bench.Find<AzimuthIndicatorView>()->geometry(), QRect(341, 260, 227, 220));
    QCOMPARE(bench.Find<TiltIndicatorView>()->geometry(), QRect(558, 45, 242, 73));
    QCOMPARE(bench.Find<RollIndicatorView>()->geometry(), QRect(110, 45, 242, 73));
    QCOMPARE(bench.Find<SitePathInformationView>()->geometry(), QRect(110, 369, 201, 111));
    QCOMPARE(bench.Find<GpsAlignmentInformationView>()->geometry(), QRect(597, 369, 203, 111));
    // The overlay covers 690 x 324 from (110, 45) and ends at y 369, where both information panels
    // begin.
    QCOMPARE(bench.Find<CrosshairsBullseyeOrientationView>()->geometry(), QRect(110, 45, 690, 324));
    // The horizon is 480 tall from y 45, so it runs past the bottom of the 480-pixel screen.
    QCOMPARE(bench.Find<VirtualHorizonOrientationView>()->geometry(), QRect(110, 45, 690, 480));
    // Without a camera the horizon stays in the picture area.
    bench.screen.ScreenWillAppear(&bench.model);
    QVERIFY(bench.Find<VirtualHorizonOrientationView>()->isVisibleTo(&bench.screen));
}

void TestAlignmentScreen::ControllersTickInSubscriptionOrder()
{
    Bench bench;
    const QList<IAnimationTimerRecipient*>& order = bench.ticks.recipients;
    // Indices 0 to 7 are the view controllers checked by type, and index 9 must be the screen.
    // Index 8 is not checked, so the list needs at least 11 entries.
    QVERIFY(order.size() >= 11);
    for (int i = 0; i < 5; ++i)
        QVERIFY(dynamic_cast<OrientationViewController*>(order.at(i)));
    QVERIFY(dynamic_cast<CameraEnableButtonViewController*>(order.at(5)));
    QVERIFY(dynamic_cast<SitePathInformationViewController*>(order.at(6)));
    QVERIFY(dynamic_cast<GeolocationInfoViewController*>(order.at(7)));
    // Then the warning popup, the screen itself (the save countdown) and the exit prompt.
    QCOMPARE(order.at(9), static_cast<IAnimationTimerRecipient*>(&bench.screen));
}

void TestAlignmentScreen::TicksShowTheOrientationAgainstTheTarget()
{
    Bench bench;
    // A fixed date, so the first line of the GPS panel text is known.
    bench.model.formatter.date = QStringLiteral("12/12/26");
    // Azimuth 120.4 against target 120 shows green; tilt 5.0 against target 2 is off target and
    // shows white.
    bench.model.orientation.orientation.UpdateOrientation(120.4f, 5.0f, 0.2f);
    bench.ticks.Tick();
    auto* azimuth = bench.Find<AzimuthIndicatorView>();
    auto* tilt = bench.Find<TiltIndicatorView>();
    // The value keeps one decimal while the target shows none: 120.4° against 120°.
    QCOMPARE(azimuth->ValueText(), QStringLiteral("120.4°"));
    QCOMPARE(azimuth->ValueColour(), QColor(0, 255, 0));
    QCOMPARE(azimuth->TargetText(), QStringLiteral("120°"));
    QCOMPARE(tilt->ValueText(), QStringLiteral("5.0°"));
    QCOMPARE(tilt->ValueColour(), QColor(255, 255, 255));
    // Roll 0.2 reads "0°", with no decimal shown.
    QCOMPARE(bench.Find<RollIndicatorView>()->ValueText(), QStringLiteral("0°"));
    QCOMPARE(bench.Find<SitePathInformationView>()->InformationText(),
             QStringLiteral("Site ID: TVL-1\nSector: A\nAntenna: 2"));
    QVERIFY(bench.Find<GpsAlignmentInformationView>()->InformationText().startsWith("Date: 12/12/26\n"));
    // No beep yet, because tilt is still off target.
    QCOMPARE(bench.model.buzzer.targetAcquiredBeeps, 0);

    // Reaching the target beeps once, whatever the number of displays.
    bench.model.orientation.orientation.UpdateTilt(2.4f);
    bench.ticks.Tick();
    // Tilt 2.4 against target 2 now counts as on target, so the tilt tile turns green.
    QCOMPARE(tilt->ValueColour(), QColor(0, 255, 0));
    // One request per display; the buzzer's spacing leaves one tone.
    QCOMPARE(bench.model.buzzer.targetAcquiredBeeps, 5);

    // Uncalibrated: "CAL" in place of tilt and roll.
    bench.model.preferences->GetAccelerometerCalibrationValidSetting()->SetValue(false);
    // Tilt changes and calibration is now off, so the next tick must replace both the tilt and the
    // roll readings.
    bench.model.orientation.orientation.UpdateTilt(2.3f);
    bench.ticks.Tick();
    QCOMPARE(tilt->ValueText(), QStringLiteral("CAL"));
    QCOMPARE(bench.Find<RollIndicatorView>()->ValueText(), QStringLiteral("CAL"));

    // The screen appears again before the picture is taken, so the grab shows its state after an
    // appearance.
    bench.screen.ScreenWillAppear(&bench.model);
    GrabWidget(&bench.screen, QStringLiteral("antenna"), true);
}

void TestAlignmentScreen::AppearingStartsTheAccelerometerAndHandsTheOverlayItsSwitches()
{
    Bench bench;
    // The probe is 12 pixels left of x 345, which is half of the overlay's width of 690. The
    // cross-hairs are drawn there in yellow when they are on.
    auto* overlay = bench.Find<CrosshairsBullseyeOrientationView>();
    // No switch is held before the first appearance: no cross-hairs.
    QVERIFY(!isYellow(overlay->grab().toImage().pixel(345 - 12, 162)));

    bench.screen.ScreenWillAppear(&bench.model);
    // One appearance starts the accelerometer exactly once.
    QCOMPARE(bench.model.accelerometer.starts, 1);
    QVERIFY(isYellow(overlay->grab().toImage().pixel(345 - 12, 162)));
    // No tick follows the change: the next grab() already draws without cross-hairs.
    bench.model.preferences->GetShowCrosshairsSetting()->SetValue(false);
    QVERIFY(!isYellow(overlay->grab().toImage().pixel(345 - 12, 162)));

    bench.screen.ScreenDidDisappear(&bench.model);
    // Disappearing stops the accelerometer once and leaves it not measuring.
    QCOMPARE(bench.model.accelerometer.stops, 1);
    QVERIFY(!bench.model.accelerometer.measuring);
}

void TestAlignmentScreen::RollTileFollowsItsSettingAndHidesInPathMode()
{
    Bench bench;
    auto* roll = bench.Find<RollIndicatorView>();
    // grab() lays out and paints the screen before the check. isVisibleTo checks against the
    // screen, not against the desktop.
    bench.screen.grab();
    QVERIFY(roll->isVisibleTo(&bench.screen));

    // The roll tile hides only after the next tick.
    bench.model.preferences->GetRollIndicatorEnabledSetting()->SetValue(false);
    bench.ticks.Tick();
    bench.screen.grab();
    QVERIFY(!roll->isVisibleTo(&bench.screen));

    bench.model.preferences->GetRollIndicatorEnabledSetting()->SetValue(true);
    bench.ticks.Tick();
    // Path mode hides roll even with its setting on, while the tilt tile stays visible.
    bench.model.aligner.SetMode(AlignmentInformationType::Path);
    bench.ticks.Tick();
    GrabWidget(&bench.screen, QStringLiteral("path"), true);
    QVERIFY(!roll->isVisibleTo(&bench.screen));
    QVERIFY(bench.Find<TiltIndicatorView>()->isVisibleTo(&bench.screen));
}

void TestAlignmentScreen::TapsOpenTheEntryScreens_data()
{
    // mode is cast to AlignmentInformationType: 0 in the antenna rows, 1 in the path rows. command
    // names the one RecordingCommand that should run.
    QTest::addColumn<QString>("tapped");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("command");
    QTest::newRow("tilt tile, antenna") << "tilt" << 0 << "site";
    QTest::newRow("tilt tile, path") << "tilt" << 1 << "path";
    QTest::newRow("azimuth tile, antenna") << "azimuth" << 0 << "site";
    QTest::newRow("site panel, path") << "site panel" << 1 << "path";
    QTest::newRow("position panel") << "position panel" << 0 << "height";
}

void TestAlignmentScreen::TapsOpenTheEntryScreens()
{
    QFETCH(QString, tapped);
    QFETCH(int, mode);
    QFETCH(QString, command);
    Bench bench;
    // Mode is written to the field directly, not through SetMode, before any tap.
    bench.model.aligner.mode = static_cast<AlignmentInformationType>(mode);
    QVERIFY(bench.exposed);
    QWidget* target = nullptr;
    // Panels are clicked at (50, 50); tiles are clicked at the centre of their hot spot.
    QPoint where(50, 50);
    if (tapped == "tilt" || tapped == "azimuth") {
        OrientationView* tile = tapped == "tilt" ? static_cast<OrientationView*>(bench.Find<TiltIndicatorView>())
                                                 : static_cast<OrientationView*>(bench.Find<AzimuthIndicatorView>());
        // The tile is painted before ClickHotSpot is read.
        tile->grab();
        target = tile;
        where = tile->ClickHotSpot().center();
    } else if (tapped == "site panel") {
        target = bench.Find<SitePathInformationView>();
    } else {
        target = bench.Find<GpsAlignmentInformationView>();
    }
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, where);
    // Exactly one entry command runs, chosen by what was tapped and the mode. Tilt or azimuth
    // opens site entry in antenna mode and path entry in path mode, the site panel opens path
    // entry in path mode, and the position panel opens height entry.
    QCOMPARE(bench.siteEntry.executions, command == "site" ? 1 : 0);
    QCOMPARE(bench.pathEntry.executions, command == "path" ? 1 : 0);
    QCOMPARE(bench.heightEntry.executions, command == "height" ? 1 : 0);
    // One valid beep from the screen; the site panel adds its own.
    QCOMPARE(bench.model.buzzer.validBeeps, tapped == "site panel" ? 2 : 1);

    // A disabled command makes the tap do nothing beyond the beep.
    bench.siteEntry.enabled = bench.pathEntry.enabled = bench.heightEntry.enabled = false;
    // A second click with all three commands disabled, so the total stays at one.
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, where);
    QCOMPARE(bench.siteEntry.executions + bench.pathEntry.executions + bench.heightEntry.executions, 1);
}

void TestAlignmentScreen::ShutdownLeavesNothingListening()
{
    GuiTestApplicationModel model;
    RecordingTickProvider ticks;
    {
        // The inner block destroys the screen before the model is changed below.
        AlignmentScreen screen(nullptr);
        screen.Construct(&model);
        screen.SetAnimationTimerProvider(&ticks);
        screen.ScreenWillAppear(&model);
        // Counted after appearance, so subscriptions made when the screen appears are included.
        const int subscribed = ticks.recipients.size();
        screen.Shutdown();
        // The deleted controllers left the tick.
        QCOMPARE(ticks.recipients.size(), subscribed - 8);
    }
    // Every model, setting and height the screen observed changes without reaching it
    // (the sanitizer would stop here otherwise).
    PreferencesModel* preferences = model.preferences.get();
    model.orientation.orientation.UpdateOrientation(1.0f, 2.0f, 3.0f);
    model.aligner.target.UpdateOrientation(1.0f, 2.0f, 3.0f);
    model.aligner.SetMode(AlignmentInformationType::Path);
    model.gps.geolocation.UpdateGeolocation(45.0, -73.0, 30.0);
    model.sharedHeight.SetGPSHeight(10.0);
    preferences->GetTiltIndicatorEnabledSetting()->SetValue(false);
    preferences->GetRollIndicatorEnabledSetting()->SetValue(false);
    preferences->GetShowCrosshairsSetting()->SetValue(false);
    preferences->GetShowTargetBullseyeSetting()->SetValue(false);
    preferences->GetCameraEnabledSetting()->SetValue(false);
    // Each enumerated setting is set to its first available value.
    for (IEnumeratedSetting* setting : {preferences->GetDistanceUnitsSetting(), preferences->GetCoordinateFormatSetting(),
                                        preferences->GetGeoidFormatSetting(), preferences->GetHeightSourceSetting()})
        setting->SetCurrentValue(setting->GetAvailableValue(0));
}

void TestAlignmentScreen::NullTickProviderOnlyWritesItsLine()
{
    GuiTestApplicationModel model;
    AlignmentScreen screen(nullptr);
    screen.Construct(&model);
    // The test expects exactly this debug line when the provider is null.
    QTest::ignoreMessage(QtDebugMsg, "Null animation provider passed to alignment screen");
    screen.SetAnimationTimerProvider(nullptr);
    // Shutdown runs even though no tick provider was ever set.
    screen.Shutdown();
}

void TestAlignmentScreen::FormAndPopupsTakeTheirPlaces()
{
    Bench bench;
    QCOMPARE(bench.screen.objectName(), QStringLiteral("AlignmentScreen"));
    // The menu bar is 110 wide, which is the x where every tile and panel starts.
    QCOMPARE(bench.Named<QWidget>("LeftMenuBar")->geometry(), QRect(0, 0, 110, 480));
    // The menu buttons are 82 x 82 at x 15, stacked at y 55, 158 and 263, with the camera button
    // at 376.
    QCOMPARE(bench.Named<QPushButton>("backButton")->geometry(), QRect(15, 55, 82, 82));
    QCOMPARE(bench.Named<QPushButton>("SaveButton")->geometry(), QRect(15, 158, 82, 82));
    QCOMPARE(bench.Named<QPushButton>("JobButton")->geometry(), QRect(15, 263, 82, 82));
    QCOMPARE(bench.Named<QLabel>("BackLabel")->text(), QStringLiteral("Back"));
    QCOMPARE(bench.Named<QLabel>("SaveLabel")->text(), QStringLiteral("Save"));
    QCOMPARE(bench.Named<QLabel>("CameraLabel")->text(), QStringLiteral("Camera"));
    QCOMPARE(bench.Named<QLabel>("JobLabel")->geometry(), QRect(3, 346, 101, 20));
    QCOMPARE(bench.Find<CameraEnableButton>()->geometry(), QRect(15, 376, 82, 82));
    // Both popups are 192 wide and centred across the tile area: 110 + (690 - 192) / 2 = 359.
    QCOMPARE(bench.Find<IconPopupView>()->geometry(), QRect(359, 171, 192, 92));
    QCOMPARE(bench.Find<SavePopupView>()->geometry(), QRect(359, 171, 192, 92));
    // The warning is 576 wide: 110 + (690 - 576) / 2 = 167, the same x as the no-space popup.
    QCOMPARE(bench.SaveWarning()->geometry(), QRect(167, 125, 576, 184));
    // Several TextPopupViews exist, so the no-space popup is recognised by its geometry rather
    // than found with findChild.
    const QList<TextPopupView*> texts = bench.screen.findChildren<TextPopupView*>();
    bool noSpaceFound = false;
    for (TextPopupView* popup : texts)
        noSpaceFound = noSpaceFound || popup->geometry() == QRect(167, 171, 576, 92);
    QVERIFY(noSpaceFound);
    // Nothing pops up by itself.
    QVERIFY(!bench.Find<IconPopupView>()->isVisible());
    QVERIFY(!bench.Find<SavePopupView>()->isVisible());
}

void TestAlignmentScreen::SaveWaitsTenTicksAfterEachAppearance()
{
    Bench bench;
    auto* button = bench.Named<QPushButton>("SaveButton");
    // Appearing and then disappearing before any tick leaves the save command disabled.
    bench.screen.ScreenWillAppear(&bench.model);
    bench.screen.ScreenDidDisappear(&bench.model);
    QVERIFY(!bench.save.enabled);
    // The countdown starts again on each appearance. Nine ticks are not enough; the tenth enables
    // both the command and the button.
    bench.screen.ScreenWillAppear(&bench.model);
    bench.Ticks(9);
    QVERIFY(!bench.save.enabled);
    QVERIFY(!button->isEnabled());
    bench.Ticks(1);
    QVERIFY(bench.save.enabled);
    QVERIFY(button->isEnabled());
    // From then on the button follows the command.
    bench.save.enabled = false;
    // After the command is disabled from outside, the next tick disables the button as well.
    bench.Ticks(1);
    QVERIFY(!button->isEnabled());
}

void TestAlignmentScreen::SaveButtonRunsTheSaveAndShowsItsOutcome()
{
    Bench bench;
    // The screen's save controller is the only subscriber. The test calls it directly in place of
    // a real save.
    QCOMPARE(bench.save.subscribers.size(), 1);
    ICommandSubscriber* controller = bench.save.subscribers.first();
    // mousePress is enough; the save runs without a release.
    QTest::mousePress(bench.Named<QPushButton>("SaveButton"), Qt::LeftButton);
    QCOMPARE(bench.save.executions, 1);

    // Start and progress show the busy icon popup; finishing with a failure hides it and shows the
    // result popup.
    controller->ExecuteStartedCallback(SaveReports);
    controller->ExecuteProgressUpdateCallback(SaveReports, 50);
    QVERIFY(bench.Find<IconPopupView>()->isVisible());
    controller->ExecuteFinishedCallback(SaveReports, ExecuteResultFailure);
    QVERIFY(!bench.Find<IconPopupView>()->isVisible());
    QVERIFY(bench.Find<SavePopupView>()->isVisible());
    GrabWidget(&bench.screen, QStringLiteral("save-failed"), true);

    controller->ExecuteStartedCallback(SaveReports);
    // The no-space warning becomes visible only after a tick.
    controller->ExecuteFinishedCallback(SaveReports, ExecuteResultNoSpace);
    bench.ticks.Tick();
    QVERIFY(bench.SaveWarning()->isVisible());
    GrabWidget(&bench.screen, QStringLiteral("save-no-space"), true);
}

void TestAlignmentScreen::JobModeChangesTitleAndButtons_data()
{
    QTest::addColumn<int>("jobKind");
    QTest::addColumn<bool>("jobMode");
    QTest::addColumn<int>("alignerMode");
    QTest::addColumn<QString>("title");
    // The " - S1 (WO42)" suffix appears only when job mode is on and the job's kind matches the
    // aligner mode. A mismatch, or job mode off, gives the plain title.
    QTest::newRow("antenna job") << 0 << true << 0 << "Antenna Alignment - S1 (WO42)";
    QTest::newRow("path job") << 1 << true << 1 << "Microwave Alignment - S1 (WO42)";
    QTest::newRow("antenna job, path aligner") << 0 << true << 1 << "Microwave Alignment";
    QTest::newRow("job mode off") << 0 << false << 0 << "Antenna Alignment";
}

void TestAlignmentScreen::JobModeChangesTitleAndButtons()
{
    QFETCH(int, jobKind);
    QFETCH(bool, jobMode);
    QFETCH(int, alignerMode);
    QFETCH(QString, title);
    Bench bench;
    Job job(static_cast<AlignmentInformationType>(jobKind), QStringLiteral("S1"), QStringLiteral("WO42"),
            QStringLiteral("T1"), QDateTime::currentDateTime(), QDateTime::currentDateTime());
    // The model's job list holds a pointer to this stack job, so it is cleared at the end of the
    // test. The job is destroyed before bench, whose model would otherwise still point at it.
    bench.model.jobs.jobs.append(&job);
    QVERIFY(bench.model.jobs.SelectJob(&job));
    bench.model.aligner.jobMode = jobMode;
    bench.model.aligner.mode = static_cast<AlignmentInformationType>(alignerMode);
    bench.screen.ScreenWillAppear(&bench.model);

    QCOMPARE(bench.screen.ScreenTitle(), title);
    // Whether the screen is in a job is read from the expected title.
    const bool inJob = title.contains(QLatin1String(" - "));
    QCOMPARE(bench.Named<QLabel>("JobLabel")->text(), inJob ? QStringLiteral("Task Manager") : QStringLiteral("Add To Job"));
    QCOMPARE(bench.Named<QLabel>("BackLabel")->text(), inJob ? QStringLiteral("Exit Job") : QStringLiteral("Back"));
    QCOMPARE(bench.Named<QPushButton>("backButton")->isVisibleTo(&bench.screen), !inJob);
    QCOMPARE(bench.Named<QPushButton>("JobButton")->isVisibleTo(&bench.screen), !inJob);
    if (inJob)
        GrabWidget(&bench.screen, QStringLiteral("job"), true);
    bench.model.jobs.jobs.clear();
}

void TestAlignmentScreen::AddToJobNeedsATarget()
{
    Bench bench;
    auto* button = bench.Named<QPushButton>("JobButton");
    bench.screen.ScreenWillAppear(&bench.model);
    QVERIFY(button->isEnabled());
    QTest::mousePress(button, Qt::LeftButton);
    QCOMPARE(bench.jobEdit.executions, 1);
    // With no site information, appearing again disables the Add To Job button.
    bench.model.aligner.SetSiteInformation(nullptr);
    bench.screen.ScreenWillAppear(&bench.model);
    QVERIFY(!button->isEnabled());
}

void TestAlignmentScreen::ExitJobAsksFirst()
{
    Bench bench;
    Job job(AlignmentInformationType::Site, QStringLiteral("S1"), QStringLiteral("WO42"), QStringLiteral("T1"),
            QDateTime::currentDateTime(), QDateTime::currentDateTime());
    bench.model.jobs.jobs.append(&job);
    QVERIFY(bench.model.jobs.SelectJob(&job));
    bench.model.aligner.jobMode = true;
    bench.screen.ScreenWillAppear(&bench.model);
    auto* prompt = bench.Find<ChoicePromptView>();

    QPushButton* exitJob = nullptr;
    // The exit-job button has no name used here. It is found as the visible button in the back
    // button's place, because the back button itself is hidden in job mode.
    for (QPushButton* button : bench.screen.findChildren<QPushButton*>())
        if (button->isVisibleTo(&bench.screen) && button->geometry() == QRect(15, 55, 82, 82))
            exitJob = button;
    QVERIFY(exitJob);
    QTest::mousePress(exitJob, Qt::LeftButton);
    // The prompt becomes visible only after a tick.
    bench.ticks.Tick();
    QVERIFY(prompt->isVisible());

    // Reject: nothing changes.
    QTest::mousePress(prompt->GetRejectButton(), Qt::LeftButton);
    // After rejecting, job mode stays on and reset does not run.
    bench.ticks.Tick();
    QVERIFY(bench.model.aligner.jobMode);
    QCOMPARE(bench.reset.executions, 0);

    QTest::mousePress(exitJob, Qt::LeftButton);
    bench.ticks.Tick();
    // Accept takes effect with no tick: job mode turns off and reset runs once.
    QTest::mousePress(prompt->GetAcceptButton(), Qt::LeftButton);
    QVERIFY(!bench.model.aligner.jobMode);
    QCOMPARE(bench.reset.executions, 1);
    bench.model.jobs.jobs.clear();
}

TARVELL_GUI_TEST_MAIN(TestAlignmentScreen)
#include "tst_alignmentscreen.moc"
