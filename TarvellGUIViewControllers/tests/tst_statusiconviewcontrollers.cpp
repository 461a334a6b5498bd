/*
 * Checks the status-bar controllers for battery, satellite fix, Bluetooth link, Bluetooth spinner
 * and screen title. Each one gets a recording view and is stepped with AnimationTimerFired. The
 * recording views turn every pushed value into a log entry, so a test can show what a tick sends
 * and that an unchanged model sends nothing. Model changes are made on the test application model
 * between ticks, and in these tests they appear only on the next tick. The title is the exception:
 * it also follows PresentScreen at once. Four of the constructors refuse a null model or view by
 * throwing.
 */
#include "BatteryIconViewController.h"
#include "BluetoothRadialSpinnerViewController.h"
#include "BluetoothStatusIconViewController.h"
#include "GpsStatusIconViewController.h"
#include "ScreenTitleViewController.h"

#include "ExceptionCodes.h"
#include "GuiTestApplicationModel.h"
#include "IBatteryView.h"
#include "IBluetoothView.h"
#include "IEnumeratedSetting.h"
#include "IGpsStatusView.h"
#include "IRadialSpinnerIconView.h"
#include "ITextView.h"
#include "PreferencesModel.h"
#include "RecordingViewManager.h"
#include "TarvellTest.h"

#include <functional>

namespace
{
// Runs action and returns the ExceptionCodes value it throws as an int, or 0 if it returns
// normally. Any other exception type passes through to the test.
int CodeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (ExceptionCodes code) {
        return static_cast<int>(code);
    }
    return 0;
}

// Views that log what their controllers push into them.
class RecordingBatteryView : public IBatteryView
{
public:
    RecordingBatteryView() : IBatteryView(nullptr) {}
    void UpdateBatteryView(unsigned int level, bool low, bool charging) override
    {
        // Booleans enter the log as 1 or 0, so "38 1 1" reads as level 38, low set, charging set.
        log.append(QStringLiteral("%1 %2 %3").arg(level).arg(low).arg(charging));
    }
    QStringList log;
};

class RecordingGpsView : public IGpsStatusView
{
public:
    RecordingGpsView() : IGpsStatusView(nullptr) {}
    // Each setter logs separately, so the log order is the controller's call order: title, state,
    // then level.
    void setSignalLevelPercentage(unsigned int level) override { log.append(QStringLiteral("level %1").arg(level)); }
    void setState(GpsSystemState state) override { log.append(QStringLiteral("state %1").arg(state)); }
    void setTitle(QString title) override { log.append(QStringLiteral("title ") + title); }
    QStringList log;
};

class RecordingBluetoothView : public IBluetoothView
{
public:
    RecordingBluetoothView() : IBluetoothView(nullptr) {}
    // The enabled state is not recorded; only SetConnected calls are kept, in call order.
    void SetEnabled(bool) override {}
    void SetConnected(bool isConnected) override { connected.append(isConnected); }
    QList<bool> connected;
};

class RecordingSpinner : public IRadialSpinnerIconView
{
public:
    RecordingSpinner() : IRadialSpinnerIconView(nullptr) {}
    // Twelve increments per turn; the tests count Increment calls and stay well below one turn.
    int SpinIncrements() override { return 12; }
    void Increment() override { ++steps; }
    int steps = 0;
};

class RecordingTextView : public ITextView
{
public:
    void SetText(QString& text) override { texts.append(text); }
    void SetColor(QColor&) override {}
    void SetTextOptions(QTextOption&) override {}
    QStringList texts;
};

// A failing QVERIFY here returns only from the helper, so the caller's next steps still run. Keys
// 0, 1 and 2 are used as inactive, rangefinder and companion-app mode.
void SetBluetoothMode(GuiTestApplicationModel& model, unsigned key)
{
    QVERIFY(model.preferences->GetBluetoothModeSetting()->AssignValueWithKey(key));
}
}

class TestStatusIconViewControllers : public QObject
{
    Q_OBJECT

private slots:
    void MissingPiecesThrow();
    void BatteryHiddenUntilTheFirstReading();
    void SatelliteSystemLevelOnlyWhileSearching();
    void NoRefreshWithoutAnOrientationModel();
    void BluetoothSymbolByMode();
    void SpinnerTurnsWhileARangefinderConnects();
    void TitleAtOnceAndOnTheNextTick();
};

void TestStatusIconViewControllers::MissingPiecesThrow()
{
    GuiTestApplicationModel model;
    RecordingBatteryView battery;
    RecordingGpsView bar;
    RecordingSpinner spinner;
    RecordingTextView title;
    RecordingViewManager views;
    // Each lambda builds a temporary controller with one null argument and expects code 911. A
    // null orientation model is not among these cases; see NoRefreshWithoutAnOrientationModel.
    QCOMPARE(CodeOf([&] { BatteryIconViewController(nullptr, &battery); }), 911);
    QCOMPARE(CodeOf([&] { BatteryIconViewController(&model.battery, nullptr); }), 911);
    QCOMPARE(CodeOf([&] { GpsStatusIconViewController(nullptr, &bar, &model.orientation); }), 911);
    QCOMPARE(CodeOf([&] { GpsStatusIconViewController(&model.gps.gpsSystem, nullptr, &model.orientation); }), 911);
    QCOMPARE(CodeOf([&] { BluetoothRadialSpinnerViewController(nullptr, &spinner); }), 911);
    QCOMPARE(CodeOf([&] { BluetoothRadialSpinnerViewController(model.preferences->GetBluetoothModeSetting(), nullptr); }), 911);
    QCOMPARE(CodeOf([&] { ScreenTitleViewController(nullptr, &title); }), 911);
    QCOMPARE(CodeOf([&] { ScreenTitleViewController(&views, nullptr); }), 911);
    // A refused controller leaves no subscription behind: these notifications would
    // reach freed controllers.
    model.battery.Report(50, false, false);
    model.gps.gpsSystem.UpdateSatellites(true, 3);
    QVERIFY(model.preferences->GetBluetoothModeSetting()->AssignValueWithKey(1));
    views.PresentScreen(Settings);
}

void TestStatusIconViewControllers::BatteryHiddenUntilTheFirstReading()
{
    GuiTestApplicationModel model;
    RecordingBatteryView view;
    // Shown first, so that the hidden check after construction proves the controller hides the
    // view.
    view.show();
    BatteryIconViewController controller(&model.battery, &view);
    QVERIFY(view.isHidden());
    controller.AnimationTimerFired(200);
    QVERIFY(view.isHidden());
    QVERIFY(view.log.isEmpty());
    // Reports are held until the next tick, and only the latest one, 38, reaches the view.
    model.battery.Report(40, true, false);
    model.battery.Report(38, true, true);
    QVERIFY(view.log.isEmpty());
    controller.AnimationTimerFired(200);
    QVERIFY(view.isVisible());
    // Two readings, one refresh.
    QCOMPARE(view.log, QStringList({"38 1 1"}));
    // A tick with no new reading sends nothing again.
    controller.AnimationTimerFired(200);
    QCOMPARE(view.log.size(), 1);
    controller.Disconnect();
}

void TestStatusIconViewControllers::SatelliteSystemLevelOnlyWhileSearching()
{
    GuiTestApplicationModel model;
    RecordingGpsView view;
    GpsStatusIconViewController controller(&model.gps.gpsSystem, &view, &model.orientation);
    // The first tick pushes all three values although nothing has changed yet.
    controller.AnimationTimerFired(200);
    // Searching with no satellites.
    QCOMPARE(view.log, QStringList({"title GPS", "state 1", "level 0"}));
    view.log.clear();
    model.gps.gpsSystem.UpdateSatellites(true, 4);
    controller.AnimationTimerFired(200);
    // Four satellites while searching give level 40.
    QCOMPARE(view.log, QStringList({"title GPS", "state 1", "level 40"}));
    view.log.clear();
    // Tracking: the stored level stays, the bar paints full.
    model.gps.gpsSystem.SetHeadingFix(true);
    model.gps.gpsSystem.UpdateSatellites(true, 6);
    controller.AnimationTimerFired(200);
    // While tracking, title and state are pushed but the level is not, even though six satellites
    // were reported.
    QCOMPARE(view.log, QStringList({"title GPS", "state 2"}));
    view.log.clear();
    controller.AnimationTimerFired(200);
    QVERIFY(view.log.isEmpty());
    controller.Disconnect();
}

void TestStatusIconViewControllers::NoRefreshWithoutAnOrientationModel()
{
    GuiTestApplicationModel model;
    RecordingGpsView view;
    // A null orientation model is accepted without an exception, but then no tick pushes anything,
    // even after the satellite count changes.
    GpsStatusIconViewController controller(&model.gps.glonass, &view, nullptr);
    model.gps.glonass.UpdateSatellites(true, 3);
    controller.AnimationTimerFired(200);
    QVERIFY(view.log.isEmpty());
    controller.Disconnect();
}

void TestStatusIconViewControllers::BluetoothSymbolByMode()
{
    GuiTestApplicationModel model;
    RecordingBluetoothView view;
    view.show();
    BluetoothStatusIconViewController controller(&view);
    // Nothing before Construct.
    controller.AnimationTimerFired(200);
    QVERIFY(view.connected.isEmpty());
    controller.Construct(&model);

    // Inactive (the default): hidden, not connected.
    controller.AnimationTimerFired(200);
    QVERIFY(view.isHidden());
    QCOMPARE(view.connected, QList<bool>({false}));

    // Rangefinder, link up but measurement channel not ready: the pictures alternate.
    SetBluetoothMode(model, 1);
    model.bluetooth.linkConnected = true;
    view.connected.clear();
    for (int i = 0; i < 4; ++i)
        controller.AnimationTimerFired(200);
    QVERIFY(view.isVisible());
    // While the link is up and the devices are not connected, the picture toggles on each tick,
    // starting from false.
    QCOMPARE(view.connected, QList<bool>({false, true, false, true}));
    // Connected: steady.
    model.bluetooth.devices.SetConnected(true);
    view.connected.clear();
    controller.AnimationTimerFired(200);
    controller.AnimationTimerFired(200);
    QCOMPARE(view.connected, QList<bool>({true, true}));

    // Peripheral: the companion app's link.
    SetBluetoothMode(model, 2);
    view.connected.clear();
    controller.AnimationTimerFired(200);
    // In companion-app mode only model.peripheral.connected counts; the rangefinder devices marked
    // connected above do not make the first tick true.
    model.peripheral.connected = true;
    controller.AnimationTimerFired(200);
    QCOMPARE(view.connected, QList<bool>({false, true}));

    // Going back to inactive hides the icon and pushes not-connected.
    SetBluetoothMode(model, 0);
    controller.AnimationTimerFired(200);
    QVERIFY(view.isHidden());
    QCOMPARE(view.connected.last(), false);
}

void TestStatusIconViewControllers::SpinnerTurnsWhileARangefinderConnects()
{
    GuiTestApplicationModel model;
    RecordingSpinner spinner;
    spinner.show();
    IEnumeratedSetting* mode = model.preferences->GetBluetoothModeSetting();
    BluetoothRadialSpinnerViewController controller(mode, &spinner);
    controller.Construct(&model);
    // Pending is set before any mode, so the mode alone decides whether the spinner shows.
    model.bluetooth.pending = true;
    // Companion-app mode: no spinner while pending.
    SetBluetoothMode(model, 2);
    controller.AnimationTimerFired(200);
    QVERIFY(spinner.isHidden());
    SetBluetoothMode(model, 1);
    // In rangefinder mode each tick while pending shows the spinner and adds exactly one
    // increment.
    controller.AnimationTimerFired(200);
    controller.AnimationTimerFired(200);
    QVERIFY(spinner.isVisible());
    QCOMPARE(spinner.steps, 2);
    model.bluetooth.pending = false;
    // Once nothing is pending, the spinner hides and gets no further increment.
    controller.AnimationTimerFired(200);
    QVERIFY(spinner.isHidden());
    QCOMPARE(spinner.steps, 2);
    controller.Disconnect();
}

void TestStatusIconViewControllers::TitleAtOnceAndOnTheNextTick()
{
    RecordingViewManager views;
    RecordingTextView title;
    ScreenTitleViewController controller(&views, &title);
    // No screen has been presented yet, so the tick sets no title.
    controller.AnimationTimerFired(200);
    QVERIFY(title.texts.isEmpty());
    views.title = QStringLiteral("Settings");
    // Presenting pushes the title at once, without waiting for a tick.
    views.PresentScreen(Settings);
    QCOMPARE(title.texts, QStringList({"Settings"}));
    views.title = QStringLiteral("Settings 2");
    // A title changed without presenting a screen is picked up on the next tick.
    controller.AnimationTimerFired(200);
    QCOMPARE(title.texts, QStringList({"Settings", "Settings 2"}));
    controller.AnimationTimerFired(200);
    QCOMPARE(title.texts.size(), 2);
    // Presenting the screen on show changes nothing.
    views.PresentScreen(Settings);
    controller.AnimationTimerFired(200);
    QCOMPARE(title.texts.size(), 2);
    controller.Disconnect();
}

TARVELL_GUI_TEST_MAIN(TestStatusIconViewControllers)
#include "tst_statusiconviewcontrollers.moc"
