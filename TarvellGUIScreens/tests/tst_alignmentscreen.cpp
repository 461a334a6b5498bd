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
    void SubscribeForAnimationTimerTicks(IAnimationTimerRecipient* recipient) override { recipients.append(recipient); }
    void UnSubscribeFromAnimationTimerTicks(IAnimationTimerRecipient* recipient) override
    {
        if (!recipients.removeOne(recipient))
            throw ExceptionCodeBadArgument;
    }
    void Tick()
    {
        for (IAnimationTimerRecipient* recipient : recipients)
            recipient->AnimationTimerFired(200);
    }
    QList<IAnimationTimerRecipient*> recipients;
};

// The alignment screen at 800 x 480, constructed and ticking, with the alignment screen
// on show, a calibrated accelerometer and an antenna target.
struct Bench
{
    Bench()
        : site(QStringLiteral("TVL-1"), QStringLiteral("A"), QStringLiteral("2"), 120.0f, 2.0f, 0.0f)
        , screen(nullptr)
    {
        model.viewManager = &views;
        views.current = Alignment;
        model.preferences->GetAccelerometerCalibrationValidSetting()->SetValue(true);
        model.commands.insert(ShowSiteInformationEntryScreen, &siteEntry);
        model.commands.insert(ShowPathInformationEntryScreen, &pathEntry);
        model.commands.insert(ShowManualHeightScreen, &heightEntry);
        model.aligner.SetSiteInformation(&site);
        model.aligner.target.UpdateOrientation(120.0f, 2.0f, 0.0f);
        screen.resize(800, 480);
        screen.Construct(&model);
        screen.SetAnimationTimerProvider(&ticks);
        // Shown, as the view manager shows it, so that it takes its size.
        screen.show();
        exposed = QTest::qWaitForWindowExposed(&screen);
    }
    ~Bench() { screen.Shutdown(); }
    template <class View>
    View* Find() const
    {
        return screen.findChild<View*>();
    }

    GuiTestApplicationModel model;
    RecordingViewManager views;
    RecordingCommand siteEntry;
    RecordingCommand pathEntry;
    RecordingCommand heightEntry;
    RecordingTickProvider ticks;
    SiteInformation site;
    AlignmentScreen screen;
    bool exposed = false;
};

bool isYellow(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 60;
}
}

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
};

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
    QCOMPARE(bench.Find<AzimuthIndicatorView>()->geometry(), QRect(341, 260, 227, 220));
    QCOMPARE(bench.Find<TiltIndicatorView>()->geometry(), QRect(558, 45, 242, 73));
    QCOMPARE(bench.Find<RollIndicatorView>()->geometry(), QRect(110, 45, 242, 73));
    QCOMPARE(bench.Find<SitePathInformationView>()->geometry(), QRect(110, 369, 201, 111));
    QCOMPARE(bench.Find<GpsAlignmentInformationView>()->geometry(), QRect(597, 369, 203, 111));
    QCOMPARE(bench.Find<CrosshairsBullseyeOrientationView>()->geometry(), QRect(110, 45, 690, 324));
    QCOMPARE(bench.Find<VirtualHorizonOrientationView>()->geometry(), QRect(110, 45, 690, 480));
    // Without a camera the horizon stays in the picture area.
    bench.screen.ScreenWillAppear(&bench.model);
    QVERIFY(bench.Find<VirtualHorizonOrientationView>()->isVisibleTo(&bench.screen));
}

void TestAlignmentScreen::ControllersTickInSubscriptionOrder()
{
    Bench bench;
    const QList<IAnimationTimerRecipient*>& order = bench.ticks.recipients;
    QVERIFY(order.size() >= 7);
    for (int i = 0; i < 5; ++i)
        QVERIFY(dynamic_cast<OrientationViewController*>(order.at(i)));
    QVERIFY(dynamic_cast<SitePathInformationViewController*>(order.at(5)));
    QVERIFY(dynamic_cast<GeolocationInfoViewController*>(order.at(6)));
}

void TestAlignmentScreen::TicksShowTheOrientationAgainstTheTarget()
{
    Bench bench;
    bench.model.formatter.date = QStringLiteral("12/12/26");
    bench.model.orientation.orientation.UpdateOrientation(120.4f, 5.0f, 0.2f);
    bench.ticks.Tick();
    auto* azimuth = bench.Find<AzimuthIndicatorView>();
    auto* tilt = bench.Find<TiltIndicatorView>();
    QCOMPARE(azimuth->ValueText(), QStringLiteral("120.4°"));
    QCOMPARE(azimuth->ValueColour(), QColor(0, 255, 0));
    QCOMPARE(azimuth->TargetText(), QStringLiteral("120°"));
    QCOMPARE(tilt->ValueText(), QStringLiteral("5.0°"));
    QCOMPARE(tilt->ValueColour(), QColor(255, 255, 255));
    QCOMPARE(bench.Find<RollIndicatorView>()->ValueText(), QStringLiteral("0°"));
    QCOMPARE(bench.Find<SitePathInformationView>()->InformationText(),
             QStringLiteral("Site ID: TVL-1\nSector: A\nAntenna: 2"));
    QVERIFY(bench.Find<GpsAlignmentInformationView>()->InformationText().startsWith("Date: 12/12/26\n"));
    QCOMPARE(bench.model.buzzer.targetAcquiredBeeps, 0);

    // Reaching the target beeps once, whatever the number of displays.
    bench.model.orientation.orientation.UpdateTilt(2.4f);
    bench.ticks.Tick();
    QCOMPARE(tilt->ValueColour(), QColor(0, 255, 0));
    // One request per display; the buzzer's spacing leaves one tone.
    QCOMPARE(bench.model.buzzer.targetAcquiredBeeps, 5);

    // Uncalibrated: "CAL" in place of tilt and roll.
    bench.model.preferences->GetAccelerometerCalibrationValidSetting()->SetValue(false);
    bench.model.orientation.orientation.UpdateTilt(2.3f);
    bench.ticks.Tick();
    QCOMPARE(tilt->ValueText(), QStringLiteral("CAL"));
    QCOMPARE(bench.Find<RollIndicatorView>()->ValueText(), QStringLiteral("CAL"));

    bench.screen.ScreenWillAppear(&bench.model);
    GrabWidget(&bench.screen, QStringLiteral("antenna"), true);
}

void TestAlignmentScreen::AppearingStartsTheAccelerometerAndHandsTheOverlayItsSwitches()
{
    Bench bench;
    auto* overlay = bench.Find<CrosshairsBullseyeOrientationView>();
    // No switch is held before the first appearance: no cross-hairs.
    QVERIFY(!isYellow(overlay->grab().toImage().pixel(345 - 12, 162)));

    bench.screen.ScreenWillAppear(&bench.model);
    QCOMPARE(bench.model.accelerometer.starts, 1);
    QVERIFY(isYellow(overlay->grab().toImage().pixel(345 - 12, 162)));
    bench.model.preferences->GetShowCrosshairsSetting()->SetValue(false);
    QVERIFY(!isYellow(overlay->grab().toImage().pixel(345 - 12, 162)));

    bench.screen.ScreenDidDisappear(&bench.model);
    QCOMPARE(bench.model.accelerometer.stops, 1);
    QVERIFY(!bench.model.accelerometer.measuring);
}

void TestAlignmentScreen::RollTileFollowsItsSettingAndHidesInPathMode()
{
    Bench bench;
    auto* roll = bench.Find<RollIndicatorView>();
    bench.screen.grab();
    QVERIFY(roll->isVisibleTo(&bench.screen));

    bench.model.preferences->GetRollIndicatorEnabledSetting()->SetValue(false);
    bench.ticks.Tick();
    bench.screen.grab();
    QVERIFY(!roll->isVisibleTo(&bench.screen));

    bench.model.preferences->GetRollIndicatorEnabledSetting()->SetValue(true);
    bench.ticks.Tick();
    bench.model.aligner.SetMode(AlignmentInformationType::Path);
    bench.ticks.Tick();
    GrabWidget(&bench.screen, QStringLiteral("path"), true);
    QVERIFY(!roll->isVisibleTo(&bench.screen));
    QVERIFY(bench.Find<TiltIndicatorView>()->isVisibleTo(&bench.screen));
}

void TestAlignmentScreen::TapsOpenTheEntryScreens_data()
{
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
    bench.model.aligner.mode = static_cast<AlignmentInformationType>(mode);
    QVERIFY(bench.exposed);
    QWidget* target = nullptr;
    QPoint where(50, 50);
    if (tapped == "tilt" || tapped == "azimuth") {
        OrientationView* tile = tapped == "tilt" ? static_cast<OrientationView*>(bench.Find<TiltIndicatorView>())
                                                 : static_cast<OrientationView*>(bench.Find<AzimuthIndicatorView>());
        tile->grab();
        target = tile;
        where = tile->ClickHotSpot().center();
    } else if (tapped == "site panel") {
        target = bench.Find<SitePathInformationView>();
    } else {
        target = bench.Find<GpsAlignmentInformationView>();
    }
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, where);
    QCOMPARE(bench.siteEntry.executions, command == "site" ? 1 : 0);
    QCOMPARE(bench.pathEntry.executions, command == "path" ? 1 : 0);
    QCOMPARE(bench.heightEntry.executions, command == "height" ? 1 : 0);
    // One valid beep from the screen; the site panel adds its own.
    QCOMPARE(bench.model.buzzer.validBeeps, tapped == "site panel" ? 2 : 1);

    // A disabled command makes the tap do nothing beyond the beep.
    bench.siteEntry.enabled = bench.pathEntry.enabled = bench.heightEntry.enabled = false;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, where);
    QCOMPARE(bench.siteEntry.executions + bench.pathEntry.executions + bench.heightEntry.executions, 1);
}

void TestAlignmentScreen::ShutdownLeavesNothingListening()
{
    GuiTestApplicationModel model;
    RecordingTickProvider ticks;
    {
        AlignmentScreen screen(nullptr);
        screen.Construct(&model);
        screen.SetAnimationTimerProvider(&ticks);
        screen.ScreenWillAppear(&model);
        const int subscribed = ticks.recipients.size();
        screen.Shutdown();
        // The deleted controllers left the tick.
        QCOMPARE(ticks.recipients.size(), subscribed - 7);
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
    for (IEnumeratedSetting* setting : {preferences->GetDistanceUnitsSetting(), preferences->GetCoordinateFormatSetting(),
                                        preferences->GetGeoidFormatSetting(), preferences->GetHeightSourceSetting()})
        setting->SetCurrentValue(setting->GetAvailableValue(0));
}

void TestAlignmentScreen::NullTickProviderOnlyWritesItsLine()
{
    GuiTestApplicationModel model;
    AlignmentScreen screen(nullptr);
    screen.Construct(&model);
    QTest::ignoreMessage(QtDebugMsg, "Null animation provider passed to alignment screen");
    screen.SetAnimationTimerProvider(nullptr);
    screen.Shutdown();
}

TARVELL_GUI_TEST_MAIN(TestAlignmentScreen)
#include "tst_alignmentscreen.moc"
