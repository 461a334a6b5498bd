/*
 * Checks the system popups: charger notice, USB storage notice, power-off prompt, free-space
 * warning, calibration warning and Bluetooth failure. Each is a real or recording popup on a shown
 * screen. Every controller is built with its view, linked to the test application model by
 * Construct and then stepped with AnimationTimerFired, with conditions set directly on the model
 * between ticks. Rig makes the recording view manager the model's view manager, so tests can see
 * whether a popup lowered the on-screen keyboard. Button presses reach the model at once, but the
 * popup itself hides only on the next tick. A controller that was never constructed shows nothing
 * and passes no presses on.
 */
#include "BluetoothConnectionFailedViewController.h"
#include "CalibrationWarningViewController.h"
#include "ChargerDetectViewController.h"
#include "FreeSpaceWarningViewController.h"
#include "MassStorageDetectViewController.h"
#include "PoweroffViewController.h"

#include "BluetoothConnectionFailPopupView.h"
#include "DismissiblePopupView.h"
#include "ExceptionCodes.h"
#include "GuiTestApplicationModel.h"
#include "PoweroffView.h"
#include "RecordingPopupView.h"
#include "RecordingViewManager.h"
#include "TarvellTest.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

namespace
{
// Returns the ExceptionCodes value thrown by action as an int, or 0 when nothing is thrown; other
// exception types pass through.
int CodeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (ExceptionCodes code) {
        return static_cast<int>(code);
    }
    return 0;
}

// The Bluetooth failure popup, keeping the body it is given.
class RecordingFailPopup : public BluetoothConnectionFailPopupView
{
public:
    explicit RecordingFailPopup(QWidget* parent)
        : BluetoothConnectionFailPopupView(QString(), parent)
    {
    }
    // Copies the body before passing it on to the base, so the test can compare the exact text.
    void SetFailText(QString& text) override
    {
        body = text;
        BluetoothConnectionFailPopupView::SetFailText(text);
    }
    QString body;
};

// A shown 800 x 480 screen over the test kit's device services and a recording view
// manager.
struct Rig
{
    // The screen is shown because, in Qt, isVisible is false for any child of a hidden widget.
    // Popups created with new on this screen are deleted together with it.
    Rig()
    {
        model.viewManager = &views;
        screen.resize(800, 480);
        screen.show();
    }

    // Fills in only a name and an address, which is enough for the failure popup to name the
    // rangefinder.
    DeviceDescription_t Disto(const QString& name)
    {
        DeviceDescription_t device;
        device.name = name;
        device.address = QStringLiteral("00:11:22:33:44:55");
        return device;
    }

    // Members are destroyed in reverse order, so the screen and its popups go before views and
    // model. Controllers, declared after the Rig in each test, go before all three.
    GuiTestApplicationModel model;
    RecordingViewManager views;
    QWidget screen;
};
}

class TestSystemPopupControllers : public QObject
{
    Q_OBJECT

private slots:
    void MissingViewsThrow();
    void ChargerNoticeOncePerPluggingIn_data();
    void ChargerNoticeOncePerPluggingIn();
    void UsbNoticeAndItsForcing();
    void PoweroffPromptFollowsTheRequest();
    void PoweroffButtonsReachThePowerModel();
    void FreeSpaceWarningUntilDismissed();
    void CalibrationWarningOnlyWithinThirtyDays_data();
    void CalibrationWarningOnlyWithinThirtyDays();
    void BluetoothFailureNamesTheRangefinder();
    void NothingBeforeConstruct();
};

void TestSystemPopupControllers::MissingViewsThrow()
{
    QWidget parent;
    // Each controller refuses a null view with code 911; the power-off one is refused even with a
    // real parent.
    QCOMPARE(CodeOf([] { FreeSpaceWarningViewController(nullptr); }), 911);
    QCOMPARE(CodeOf([] { ChargerDetectViewController(nullptr); }), 911);
    QCOMPARE(CodeOf([] { MassStorageDetectViewController(nullptr); }), 911);
    QCOMPARE(CodeOf([&] { PoweroffViewController(nullptr, &parent); }), 911);
    QCOMPARE(CodeOf([] { CalibrationWarningViewController(nullptr); }), 911);
    QCOMPARE(CodeOf([] { BluetoothConnectionFailedViewController(nullptr); }), 911);
}

void TestSystemPopupControllers::ChargerNoticeOncePerPluggingIn_data()
{
    QTest::addColumn<bool>("peripheral");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    // Both boxes are centred across the 800-pixel width: (800 - 384) / 2 = 208 and (800 - 672) / 2
    // = 64. The longer text gets the wider box.
    QTest::newRow("plain") << false << "Please turn unit off to charge" << QRect(208, 171, 384, 92);
    QTest::newRow("peripheral connected")
        << true << "Bluetooth disconnect required to connect over USB" << QRect(64, 171, 672, 92);
}

void TestSystemPopupControllers::ChargerNoticeOncePerPluggingIn()
{
    QFETCH(bool, peripheral);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    Rig rig;
    auto* popup = new RecordingPopupView(&rig.screen);
    popup->show();
    // Constructing the controller hides the popup shown just above.
    ChargerDetectViewController controller(popup);
    QVERIFY(popup->isHidden());
    controller.Construct(&rig.model);
    // Read when the notice is shown, this flag chooses between the two texts.
    rig.model.peripheral.connected = peripheral;

    controller.AnimationTimerFired(200);
    QVERIFY(popup->isHidden());
    // Going from unplugged to plugged in shows the notice, and the recording popup records result
    // true.
    rig.model.power.externalPower = true;
    controller.AnimationTimerFired(200);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->successText, text);
    QVERIFY(popup->result);
    QCOMPARE(popup->geometry(), geometry);
    // Still plugged in: no second notice, even after the first has gone.
    QTRY_VERIFY_WITH_TIMEOUT(popup->isHidden(), 4000);
    controller.AnimationTimerFired(200);
    QVERIFY(popup->isHidden());
    // Unplugged and plugged in again: the notice comes again.
    rig.model.power.externalPower = false;
    controller.AnimationTimerFired(200);
    rig.model.power.externalPower = true;
    controller.AnimationTimerFired(200);
    QVERIFY(popup->isVisible());
    // The log now holds the same success text twice, once for each plugging in.
    QCOMPARE(popup->log.count(QStringLiteral("success ") + text), 2);
}

void TestSystemPopupControllers::UsbNoticeAndItsForcing()
{
    Rig rig;
    auto* popup = new RecordingPopupView(&rig.screen);
    MassStorageDetectViewController controller(popup);
    controller.Construct(&rig.model);
    // With storage available, the first tick shows nothing.
    controller.AnimationTimerFired(200);
    QVERIFY(popup->isHidden());
    // Available: forcing shows nothing.
    controller.ForceUpdate();
    QVERIFY(popup->isHidden());

    rig.model.paths.storageAvailable = false;
    controller.AnimationTimerFired(200);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->successText, QStringLiteral("Please unplug USB to access reports"));
    // (800 - 480) / 2 = 160 centres this notice as well.
    QCOMPARE(popup->geometry(), QRect(160, 171, 480, 92));
    // The notice goes by itself within five seconds. The next tick does not bring it back while
    // storage is still unavailable.
    QTRY_VERIFY_WITH_TIMEOUT(popup->isHidden(), 5000);
    controller.AnimationTimerFired(200);
    QVERIFY(popup->isHidden());
    // The technician asks to open a report meanwhile.
    controller.ForceUpdate();
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->successText, QStringLiteral("Please unplug USB to access reports"));
}

void TestSystemPopupControllers::PoweroffPromptFollowsTheRequest()
{
    Rig rig;
    auto* view = new PoweroffView(&rig.screen);
    PoweroffViewController controller(view, &rig.screen);
    // Construction alone hides the prompt and adds a dimming label to the parent, hidden and
    // covering the whole 800 x 480 screen.
    QVERIFY(view->isHidden());
    auto* dimming = rig.screen.findChild<QLabel*>();
    QVERIFY(dimming);
    QVERIFY(dimming->isHidden());
    QCOMPARE(dimming->geometry(), QRect(0, 0, 800, 480));
    controller.Construct(&rig.model);
    // Construct registers exactly the accept and reject buttons with the buzzer, in that order.
    QCOMPARE(rig.model.buzzer.validWidgets,
             QList<QObject*>({view->GetAcceptButton(), view->GetRejectButton()}));

    // Two 500 ms polls of a held button are not yet a request.
    rig.model.power.powerOffRequest = 2;
    controller.AnimationTimerFired(200);
    QVERIFY(view->isHidden());
    // A count of 3 is the first to show the prompt. The low power state set at the same time
    // changes the prompt's layout.
    rig.model.power.powerOffRequest = 3;
    rig.model.power.powerState = PowerStateLow;
    controller.AnimationTimerFired(200);
    QVERIFY(view->isVisible());
    QVERIFY(dimming->isVisible());
    QCOMPARE(view->geometry(), QRect(0, 0, 800, 480));
    // The low battery moves the buttons down under the warning.
    QCOMPARE(view->GetAcceptButton()->geometry().top(), 125);
    QVERIFY(rig.views.keyboardLowered);

    // A keyboard raised over the prompt goes behind it again on the next tick.
    rig.views.keyboardLowered = false;
    controller.AnimationTimerFired(200);
    QVERIFY(rig.views.keyboardLowered);
    QVERIFY(view->isVisible());

    // Cancel withdraws the request; the prompt goes on the next tick.
    QTest::mousePress(view->GetRejectButton(), Qt::LeftButton);
    // A press alone, not a full click, already reaches the power model, and reject maps to
    // ClearPowerOffRequest.
    QCOMPARE(rig.model.power.calls, QStringList({"ClearPowerOffRequest"}));
    QVERIFY(view->isVisible());
    controller.AnimationTimerFired(200);
    QVERIFY(view->isHidden());
    QVERIFY(dimming->isHidden());
    // Hiding the prompt and the dimming also releases the keyboard.
    QVERIFY(!rig.views.keyboardLowered);
}

void TestSystemPopupControllers::PoweroffButtonsReachThePowerModel()
{
    Rig rig;
    auto* view = new PoweroffView(&rig.screen);
    PoweroffViewController controller(view, &rig.screen);
    controller.Construct(&rig.model);
    rig.model.power.powerOffRequest = 3;
    controller.AnimationTimerFired(200);
    // Accept, pressed on the shown prompt, calls PowerOff and nothing else.
    QTest::mousePress(view->GetAcceptButton(), Qt::LeftButton);
    QCOMPARE(rig.model.power.calls, QStringList({"PowerOff"}));
}

void TestSystemPopupControllers::FreeSpaceWarningUntilDismissed()
{
    Rig rig;
    auto* view = new DismissiblePopupView(QStringLiteral("WARNING!"), QStringLiteral("s"),
                                          QStringLiteral("f"), &rig.screen);
    FreeSpaceWarningViewController controller(view);
    controller.Construct(&rig.model);
    // Only the clear button is registered with the buzzer.
    QCOMPARE(rig.model.buzzer.validWidgets, QList<QObject*>({view->ClearButton()}));
    controller.UpdateViewGeometry();
    // UpdateViewGeometry places the warning at x = (800 - 576) / 2 = 112, 184 pixels high.
    QCOMPARE(view->geometry(), QRect(112, 125, 576, 184));
    controller.AnimationTimerFired(200);
    QVERIFY(view->isHidden());

    // Storage found full at start shows the warning with its clear button and lowers the keyboard.
    rig.model.paths.fullAtStart = true;
    controller.AnimationTimerFired(200);
    QVERIFY(view->isVisible());
    QVERIFY(view->ClearButton()->isVisible());
    QVERIFY(rig.views.keyboardLowered);
    // Clicking clear marks the warning dismissed in the model. The popup goes on the next tick,
    // and the keyboard is released.
    QTest::mouseClick(view->ClearButton(), Qt::LeftButton);
    QVERIFY(rig.model.paths.warningDismissed);
    controller.AnimationTimerFired(200);
    QVERIFY(view->isHidden());
    QVERIFY(!rig.views.keyboardLowered);
    // Once dismissed, the warning does not come back, although fullAtStart is still set.
    controller.AnimationTimerFired(200);
    QVERIFY(view->isHidden());
}

void TestSystemPopupControllers::CalibrationWarningOnlyWithinThirtyDays_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("text");
    // Only 1 to 30 days with a valid date give a warning; 31, 0, a negative count and an invalid
    // date give none. The text says "days" even for 1.
    QTest::newRow("30 days") << 30 << true << "Warning, calibration due in 30 days";
    QTest::newRow("1 day") << 1 << true << "Warning, calibration due in 1 days";
    QTest::newRow("31 days") << 31 << true << "";
    QTest::newRow("due today") << 0 << true << "";
    QTest::newRow("overdue") << -5 << true << "";
    QTest::newRow("no valid date") << 10 << false << "";
}

void TestSystemPopupControllers::CalibrationWarningOnlyWithinThirtyDays()
{
    QFETCH(int, days);
    QFETCH(bool, valid);
    QFETCH(QString, text);
    Rig rig;
    rig.model.calibrationDate.daysLeft = days;
    rig.model.calibrationDate.valid = valid;
    auto* popup = new RecordingPopupView(&rig.screen);
    CalibrationWarningViewController controller(popup);
    controller.Construct(&rig.model);
    controller.UpdateViewGeometry();
    // Same 480-wide centred box as the USB notice.
    QCOMPARE(popup->geometry(), QRect(160, 171, 480, 92));
    controller.AnimationTimerFired(200);
    // The popup is visible exactly when a text is expected.
    QCOMPARE(popup->isVisible(), !text.isEmpty());
    QCOMPARE(popup->successText, text);
    if (text.isEmpty()) {
        // Asked again on the next tick.
        controller.AnimationTimerFired(200);
        QCOMPARE(rig.model.calibrationDate.questions, 2);
        return;
    }
    // Once only, for the life of the controller.
    QTRY_VERIFY_WITH_TIMEOUT(popup->isHidden(), 6000);
    controller.AnimationTimerFired(200);
    QVERIFY(popup->isHidden());
    // After the warning has shown, later ticks no longer query the date, so the count stays at 1.
    QCOMPARE(rig.model.calibrationDate.questions, 1);
}

void TestSystemPopupControllers::BluetoothFailureNamesTheRangefinder()
{
    Rig rig;
    auto* popup = new RecordingFailPopup(&rig.screen);
    BluetoothConnectionFailedViewController controller(popup);
    controller.Construct(&rig.model);
    QCOMPARE(rig.model.buzzer.validWidgets, QList<QObject*>({popup->ClearButton()}));
    controller.UpdateViewGeometry();
    // Same 576-wide box at x = 112 as the free-space warning.
    QCOMPARE(popup->geometry(), QRect(112, 125, 576, 184));

    // A failure with no rangefinder to name shows nothing.
    rig.model.bluetooth.failed = true;
    controller.AnimationTimerFired(200);
    QVERIFY(popup->isHidden());
    // With one device listed, the next tick shows the popup, and its body names that device.
    rig.model.bluetooth.devices.AddDevice(rig.Disto(QStringLiteral("DISTO 1234567")));
    controller.AnimationTimerFired(200);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->body, QStringLiteral("Please make sure DISTO 1234567 is turned on\n and in range"));
    QVERIFY(rig.views.keyboardLowered);
    // A keyboard raised over it is lowered again on the next tick.
    rig.views.keyboardLowered = false;
    controller.AnimationTimerFired(200);
    QVERIFY(rig.views.keyboardLowered);

    // The click clears the failure in the model once, but the popup stays until the next tick.
    QTest::mouseClick(popup->ClearButton(), Qt::LeftButton);
    QCOMPARE(rig.model.bluetooth.failureClears, 1);
    QVERIFY(popup->isVisible());
    controller.AnimationTimerFired(200);
    QVERIFY(popup->isHidden());
    // Hidden again, and the keyboard is no longer lowered.
    QVERIFY(!rig.views.keyboardLowered);
}

void TestSystemPopupControllers::NothingBeforeConstruct()
{
    Rig rig;
    // Each of these settings would show one of the six popups once its controller is constructed;
    // 5 is above the count of 3 that shows the power-off prompt.
    rig.model.power.externalPower = true;
    rig.model.power.powerOffRequest = 5;
    rig.model.paths.fullAtStart = true;
    rig.model.paths.storageAvailable = false;
    rig.model.calibrationDate.daysLeft = 3;
    rig.model.bluetooth.failed = true;
    auto* charger = new RecordingPopupView(&rig.screen);
    auto* usb = new RecordingPopupView(&rig.screen);
    auto* calibration = new RecordingPopupView(&rig.screen);
    auto* poweroff = new PoweroffView(&rig.screen);
    auto* freeSpace = new DismissiblePopupView(QString(), QString(), QString(), &rig.screen);
    auto* bluetooth = new RecordingFailPopup(&rig.screen);
    ChargerDetectViewController c1(charger);
    MassStorageDetectViewController c2(usb);
    CalibrationWarningViewController c3(calibration);
    PoweroffViewController c4(poweroff, &rig.screen);
    FreeSpaceWarningViewController c5(freeSpace);
    BluetoothConnectionFailedViewController c6(bluetooth);
    // No controller was constructed, so a tick shows none of the six popups, despite the
    // conditions above.
    for (IAnimationTimerRecipient* controller : std::initializer_list<IAnimationTimerRecipient*>{&c1, &c2, &c3, &c4, &c5, &c6})
        controller->AnimationTimerFired(200);
    for (QWidget* view : std::initializer_list<QWidget*>{charger, usb, calibration, poweroff, freeSpace, bluetooth})
        QVERIFY(view->isHidden());
    // Presses without a model reach nothing.
    QTest::mousePress(poweroff->GetAcceptButton(), Qt::LeftButton);
    QTest::mouseClick(bluetooth->ClearButton(), Qt::LeftButton);
    // Neither the power model nor the Bluetooth model received a call.
    QVERIFY(rig.model.power.calls.isEmpty());
    QCOMPARE(rig.model.bluetooth.failureClears, 0);
}

TARVELL_GUI_TEST_MAIN(TestSystemPopupControllers)
#include "tst_systempopupcontrollers.moc"
