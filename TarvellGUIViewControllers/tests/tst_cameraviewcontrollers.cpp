/*
 * Tests the camera-enable button controller and the camera status icon controller. They run
 * against a BooleanSetting, a CameraEnableButton and a recording ICameraView. The button shows the
 * setting only on ticks. Taps flip the setting at once, emit SetupCamera and beep, and Disconnect
 * stops both. The icon pushes the model's camera setting to its view on each tick, but only once
 * it has a model.
 */
#include "CameraEnableButtonViewController.h"
#include "CameraStatusIconViewController.h"

#include "BooleanSetting.h"
#include "CameraEnableButton.h"
#include "ExceptionCodes.h"
#include "GuiTestApplicationModel.h"
#include "ICameraView.h"
#include "PreferencesModel.h"
#include "TarvellTest.h"

#include <QSignalSpy>

namespace
{
// Records each value passed to the view, so tests can check the sequence of updates.
class RecordingCameraView : public ICameraView
{
public:
    RecordingCameraView()
        : ICameraView(nullptr)
    {
    }
    void UpdateCameraView(bool on) override { values.append(on); }
    QList<bool> values;
};
}

class TestCameraViewControllers : public QObject
{
    Q_OBJECT

private slots:
    void NeedsTheSetting()
    {
        CameraEnableButton button(nullptr, CameraButtonSmall);
        QVERIFY_EXCEPTION_THROWN(CameraEnableButtonViewController(nullptr, &button), ExceptionCodes);
    }

    void ButtonShowsTheSettingFromTheFirstTick()
    {
        GuiTestApplicationModel model;
        BooleanSetting setting(QStringLiteral("Camera Enabled"), false);
        CameraEnableButton button(nullptr, CameraButtonSmall);
        // Playing is set by hand so that the first tick visibly turns it off to match the false
        // setting.
        button.SetPlaying(true);
        CameraEnableButtonViewController controller(&setting, &button);
        controller.Construct(&model);
        // The button is registered silent, yet taps count valid beeps below, so the controller
        // beeps itself.
        QVERIFY(model.buzzer.silentWidgets.contains(&button));
        QVERIFY(button.IsPlaying());
        controller.AnimationTimerFired(200);
        QVERIFY(!button.IsPlaying());

        // A change made elsewhere reaches the button on the next tick.
        setting.SetValue(true);
        QVERIFY(!button.IsPlaying());
        controller.AnimationTimerFired(200);
        QVERIFY(button.IsPlaying());
    }

    void TapsToggleTheSettingAndAskForTheCamera()
    {
        GuiTestApplicationModel model;
        BooleanSetting setting(QStringLiteral("Camera Enabled"), true);
        CameraEnableButton button(nullptr, CameraButtonSmall);
        CameraEnableButtonViewController controller(&setting, &button);
        controller.Construct(&model);
        controller.AnimationTimerFired(200);
        QSignalSpy setups(&controller, &CameraEnableButtonViewController::SetupCamera);

        button.click();
        QVERIFY(!setting.GetValue());
        QVERIFY(!button.IsPlaying());
        button.click();
        QVERIFY(setting.GetValue());
        controller.AnimationTimerFired(200);
        QVERIFY(button.IsPlaying());
        // One SetupCamera per tap, whichever way the setting turned.
        QCOMPARE(setups.count(), 2);
        QCOMPARE(model.buzzer.validBeeps, 2);

        // Disconnected: taps and ticks do nothing.
        controller.Disconnect();
        button.click();
        setting.SetValue(false);
        controller.AnimationTimerFired(200);
        QCOMPARE(setups.count(), 2);
        // The setting is false only because of the direct SetValue; the tap after Disconnect
        // changed nothing.
        QVERIFY(!setting.GetValue());
    }

    void StatusIconFollowsTheSettingOnEveryTick()
    {
        GuiTestApplicationModel model;
        RecordingCameraView view;
        CameraStatusIconViewController controller(&view);
        // Before Construct a tick logs this message and never calls the view.
        QTest::ignoreMessage(QtDebugMsg, "null application model in camera status icon view controller");
        controller.AnimationTimerFired(200);
        QVERIFY(view.values.isEmpty());

        controller.Construct(&model);
        controller.AnimationTimerFired(200);
        model.preferences->GetCameraEnabledSetting()->SetValue(false);
        controller.AnimationTimerFired(200);
        // One value per tick after Construct: the model's camera setting starts true here, then
        // the change shows on the next tick.
        QCOMPARE(view.values, QList<bool>({true, false}));
    }
};

TARVELL_GUI_TEST_MAIN(TestCameraViewControllers)
#include "tst_cameraviewcontrollers.moc"
