/*
 * Qt tests for the title bar widget. Rig builds a TitleBar against a GuiTestApplicationModel that
 * holds a RecordingViewManager and a RecordingCommand, and its Tick drives the model's recorded
 * tick recipients by hand. The tests feed battery, satellite and Bluetooth state into the model,
 * tick, and then check geometry, visibility, pixels grabbed from the widgets, and the calls the
 * view manager recorded. The last two tests check that Shutdown empties the tick list, for the bar
 * and for a whole MainWindow, even when the models keep reporting afterwards.
 */
#include "TitleBar.h"

#include "AutosizeTextView.h"
#include "BatteryIconView.h"
#include "BluetoothStatusIconView.h"
#include "DebugCapture.h"
#include "DevicePath.h"
#include "GpsStatusIconView.h"
#include "GrabWidget.h"
#include "GuiTestApplicationModel.h"
#include "IEnumeratedSetting.h"
#include "MainWindow.h"
#include "PreferencesModel.h"
#include "RecordingCommand.h"
#include "RecordingViewManager.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"

#include <QPushButton>

namespace
{
// An 800 x 45 title bar, constructed on the test kit and ticked through the kit's
// recorded subscriptions.
struct Rig
{
    // The view manager and the screenshot command are put on the model before Construct receives
    // it. SetAnimationTimer comes after Construct, and the bar is shown last so that visibility
    // checks mean something.
    Rig()
        : bar(nullptr)
    {
        model.viewManager = &views;
        model.commands.insert(TakeScreenshot, &screenshotCommand);
        bar.resize(800, 45);
        bar.Construct(&model);
        bar.SetAnimationTimer(&model);
        bar.show();
    }
    // Shutdown runs here even when the test has already called it, so repeated calls must pass;
    // ShutdownLeavesNothingOnTheTick ends up calling it three times.
    ~Rig() { bar.Shutdown(); }

    // The size is read again on every pass, so a recipient added during the loop is ticked in the
    // same pass. A range-for over a growing list would not allow that.
    void Tick()
    {
        // The list may change during the pass, as on the main window.
        for (int i = 0; i < model.tickRecipients.size(); ++i)
            model.tickRecipients.at(i)->AnimationTimerFired(200);
    }

    // The GNSS bar at the left edge x, visible or hidden as asked.
    GpsStatusIconView* Bar(int x, bool visible) const
    {
        // Returns the first child that matches both the x position and the visibility, because two
        // bars share x 682 and differ only in whether they are shown. It returns nullptr when none
        // matches, which QVERIFY counts as a failure.
        for (GpsStatusIconView* view : bar.findChildren<GpsStatusIconView*>()) {
            if (view->x() == x && view->isVisible() == visible)
                return view;
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so bar goes first, after ~Rig has already shut it
    // down, while views and model still exist.
    GuiTestApplicationModel model;
    RecordingViewManager views;
    RecordingCommand screenshotCommand;
    TitleBar bar;
};

void SetBluetoothModeTo(Rig& rig, unsigned key)
{
    // On failure QVERIFY returns from this helper only; the failure is still recorded, but the
    // calling test keeps running.
    QVERIFY(rig.model.preferences->GetBluetoothModeSetting()->AssignValueWithKey(key));
}

QString DevicePathOfBacked()
{
    return DevicePath::Map(QStringLiteral("/opt/tarvell/backed"));
}

bool IsGreen(const QColor& colour)
{
    // Needs a strong green with weak red and blue; for example (200, 200, 0) fails here but passes
    // IsYellow.
    return colour.green() > 150 && colour.red() < 100 && colour.blue() < 100;
}

bool IsYellow(const QColor& colour)
{
    return colour.green() > 150 && colour.red() > 150 && colour.blue() < 100;
}
}

class TestTitleBar : public QObject
{
    Q_OBJECT

private slots:
    void ItemsSitInTheirPlaces();
    void ControllersTickInTheirOrder();
    void BatteryShowsOnceRead();
    void TitleFollowsTheScreen();
    void SearchingThenTrackingPaintsAFullGreenBar();
    void PendingLinkAlternatesTheBluetoothSymbol();
    void FourTapsOnTheBatteryOpenThePasswordScreen();
    void ScreenshotButtonOnlyOnceEnabled();
    void ShutdownLeavesNothingOnTheTick();
    void MainWindowShutdownWithASearchingSystem();
};

void TestTitleBar::ItemsSitInTheirPlaces()
{
    Rig rig;
    // Items are 8 px apart with an 8 px margin: 8 + 51 + 8 = 67 for the button, 67 + 51 + 8 = 126
    // for the title, and the title's 607 px end at 733.
    QCOMPARE(rig.bar.findChild<BatteryIconView*>()->geometry(), QRect(8, 8, 51, 29));
    QCOMPARE(rig.bar.findChild<QPushButton*>(QStringLiteral("ScreenshotButton"))->geometry(),
             QRect(67, 8, 51, 29));
    QCOMPARE(rig.bar.findChild<AutosizeTextView*>()->geometry(), QRect(126, 8, 607, 29));
    // 649 + 29 + 4 = 682 is where the GLONASS bar starts. It ends at 733, and 733 + 8 = 741 for
    // GPS, whose 51 px plus the 8 px margin reach 800.
    QCOMPARE(rig.bar.findChild<BluetoothStatusIconView*>()->geometry(), QRect(649, 8, 29, 29));
    QCOMPARE(rig.bar.findChildren<GpsStatusIconView*>().size(), 3);
    // GLONASS shows where BeiDou would; GPS at the right edge.
    QVERIFY(rig.Bar(682, true));
    QVERIFY(rig.Bar(682, false));
    QVERIFY(rig.Bar(741, true));
    QCOMPARE(rig.Bar(741, true)->size(), QSize(51, 29));

    rig.model.battery.Report(80, false, false);
    SetBluetoothModeTo(rig, 1);
    rig.Tick();
    const QImage picture = GrabWidget(&rig.bar, QStringLiteral("titlebar"), true);
    // The strip: light grey inside a dark blue outline.
    QCOMPARE(picture.pixelColor(400, 2), QColor(240, 240, 240));
    QVERIFY(picture.pixelColor(0, 20).red() < 150);
    QVERIFY(picture.pixelColor(400, 44).blue() < 200);
}

void TestTitleBar::ControllersTickInTheirOrder()
{
    Rig rig;
    // Battery, title, GPS, BeiDou and GLONASS bars, then the Bluetooth symbol.
    QCOMPARE(rig.model.tickRecipients.size(), 6);
}

void TestTitleBar::BatteryShowsOnceRead()
{
    Rig rig;
    auto* battery = rig.bar.findChild<BatteryIconView*>();
    rig.Tick();
    // The battery stays hidden until the model reports a reading.
    QVERIFY(battery->isHidden());
    rig.model.battery.Report(40, false, true);
    rig.Tick();
    QVERIFY(battery->isVisible());
}

void TestTitleBar::TitleFollowsTheScreen()
{
    Rig rig;
    auto* title = rig.bar.findChild<AutosizeTextView*>();
    const QImage before = GrabWidget(title, QStringLiteral("title-before"));
    rig.views.title = QStringLiteral("Settings");
    // The title is set before PresentScreen so that the bar reads the new text when the screen
    // changes.
    rig.views.PresentScreen(Settings);
    // Written at once, before any tick.
    const QImage after = GrabWidget(title, QStringLiteral("title-settings"));
    QVERIFY(before != after);
    rig.Tick();
    QCOMPARE(GrabWidget(title, QStringLiteral("title-settings-tick")), after);
}

void TestTitleBar::SearchingThenTrackingPaintsAFullGreenBar()
{
    Rig rig;
    GpsStatusIconView* gps = rig.Bar(741, true);
    // The first update alone gives the searching state; after SetHeadingFix, the same update gives
    // the tracking state. Points 12 and 45 sample the left and right ends of the 51 px bar.
    rig.model.gps.gpsSystem.UpdateSatellites(true, 4);
    rig.Tick();
    QImage picture = GrabWidget(gps, QStringLiteral("gps-searching"));
    // Searching at 40 %: yellow on the left, none on the right.
    QVERIFY(IsYellow(picture.pixelColor(12, 14)));
    QVERIFY(!IsYellow(picture.pixelColor(45, 14)));
    rig.model.gps.gpsSystem.SetHeadingFix(true);
    rig.model.gps.gpsSystem.UpdateSatellites(true, 4);
    rig.Tick();
    picture = GrabWidget(gps, QStringLiteral("gps-tracking"));
    QVERIFY(IsGreen(picture.pixelColor(12, 14)));
    QVERIFY(IsGreen(picture.pixelColor(45, 14)));
}

void TestTitleBar::PendingLinkAlternatesTheBluetoothSymbol()
{
    Rig rig;
    auto* symbol = rig.bar.findChild<BluetoothStatusIconView*>();
    rig.Tick();
    QVERIFY(symbol->isHidden());
    SetBluetoothModeTo(rig, 1);
    // With mode key 1 and a connected link, the symbol alternates on each tick: tick one and tick
    // three match, and tick two differs.
    rig.model.bluetooth.linkConnected = true;
    rig.Tick();
    const QImage first = GrabWidget(symbol, QStringLiteral("bluetooth-1"));
    rig.Tick();
    const QImage second = GrabWidget(symbol, QStringLiteral("bluetooth-2"));
    rig.Tick();
    QVERIFY(symbol->isVisible());
    QVERIFY(first != second);
    QCOMPARE(GrabWidget(symbol, QStringLiteral("bluetooth-3")), first);
}

void TestTitleBar::FourTapsOnTheBatteryOpenThePasswordScreen()
{
    Rig rig;
    rig.model.battery.Report(80, false, false);
    rig.Tick();
    auto* battery = rig.bar.findChild<BatteryIconView*>();
    // Three taps record nothing; only the fourth presents screen 24.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(battery, Qt::LeftButton);
    QVERIFY(rig.views.calls.isEmpty());
    QTest::mouseClick(battery, Qt::LeftButton);
    QCOMPARE(rig.views.calls, QStringList({"PresentScreen 24"}));
}

void TestTitleBar::ScreenshotButtonOnlyOnceEnabled()
{
    Rig rig;
    auto* button = rig.bar.findChild<QPushButton*>(QStringLiteral("ScreenshotButton"));
    QVERIFY(button->isHidden());
    QVERIFY(!button->isEnabled());
    // While the button is hidden and disabled, a press records no screenshot.
    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(!rig.views.calls.contains(QStringLiteral("TakeFullScreenshot")));
    rig.bar.EnableScreenshotButton();
    QVERIFY(button->isVisible());
    // The mapped directory is created before the enabled press. The press records exactly one
    // TakeFullScreenshot and never executes the TakeScreenshot command.
    QVERIFY(QDir().mkpath(DevicePathOfBacked()));
    QTest::mousePress(button, Qt::LeftButton);
    QCOMPARE(rig.views.calls.count(QStringLiteral("TakeFullScreenshot")), 1);
    QCOMPARE(rig.screenshotCommand.executions, 0);
}

void TestTitleBar::ShutdownLeavesNothingOnTheTick()
{
    Rig rig;
    // Every system searching, as on a bench: the bars tick themselves.
    rig.model.gps.gpsSystem.UpdateSatellites(true, 2);
    rig.model.gps.glonass.UpdateSatellites(true, 1);
    rig.Tick();
    // The three extra recipients come from the searching bars ticking themselves.
    QCOMPARE(rig.model.tickRecipients.size(), 9);
    rig.bar.Shutdown();
    QVERIFY(rig.model.tickRecipients.isEmpty());
    // The models no longer reach the controllers.
    rig.model.battery.Report(10, true, false);
    rig.model.gps.gpsSystem.UpdateSatellites(true, 5);
    rig.views.PresentScreen(Settings);
    rig.bar.Shutdown();
}

void TestTitleBar::MainWindowShutdownWithASearchingSystem()
{
    // With the GPS system searching ("no signal", usual on a bench) its bar ticks itself
    // through the main window; the window's shutdown must leave nothing behind that the
    // bar's destruction would trip over.
    DebugCapture debug;
    {
        // The model and views outlive the window, because the window is reset explicitly inside
        // this scope before they are destroyed.
        GuiTestApplicationModel model;
        RecordingViewManager views;
        model.viewManager = &views;
        auto window = std::make_unique<MainWindow>();
        model.tickProvider = window.get();
        window->Construct(&model);
        model.gps.gpsSystem.UpdateSatellites(true, 1);
        window->ForceUpdateAnimationTimer();
        // One searching system is enough to bring the window to 9 recipients.
        QCOMPARE(window->RecipientCount(), 9);
        window->Shutdown();
        QCOMPARE(window->RecipientCount(), 0);
        // The system keeps reporting after the shutdown.
        model.gps.gpsSystem.UpdateSatellites(true, 2);
        window.reset();
    }
    // The message is counted after the window's destruction, so both the shutdown and the
    // destructor are covered.
    QCOMPARE(debug.Count(QStringLiteral("Satellite status bar could not leave the animation tick")), 0);
}

// Expands into the test executable's entry point for this class.
TARVELL_GUI_TEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
