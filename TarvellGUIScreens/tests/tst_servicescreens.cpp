/*
 * Qt Test cases that drive the firmware upgrade and device info screens through a service screen
 * rig, pressing buttons and checking captions, icons and the calls recorded by scripted models.
 * FirmwareRig sets the application model's firmware upgrade model to a scripted one, and its
 * Accept presses the accept button and then runs one tick so that the screen's new state can be
 * checked. The firmware tests walk the screen's steps: a warning, then instructions, then either a
 * reboot prompt or an error. Along the way they compare the Reset and Start calls on the upgrade
 * model and the Reboot call on the power model. GrabWidget saves a picture at each notable step.
 */
#include "DeviceInfoScreen.h"
#include "FirmwareUpgradeScreen.h"

#include "DeviceInfoView.h"
#include "FakeMCULinkManager.h"
#include "GrabWidget.h"
#include "ProgressWheelView.h"
#include "ScriptedServiceModels.h"
#include "ServiceScreenRig.h"
#include "TarvellTest.h"

namespace
{
// Holds the scripted model in its own base so that it can be listed before the rig among
// FirmwareRig's bases.
struct FirmwareParts
{
    ScriptedFirmwareUpgradeModel upgrade;
};

// Bases are built in the order they are listed, so `upgrade` already exists when the rig's
// constructor runs the hook that takes its address.
struct FirmwareRig : FirmwareParts, ServiceScreenRig<FirmwareUpgradeScreen>
{
    FirmwareRig()
        : ServiceScreenRig([this](GuiTestApplicationModel& m) { m.firmwareUpgradeModel = &upgrade; })
    {
    }
    // The comma runs the press first and the tick second, so the screen has processed the press
    // before any check.
    void Accept() { QTest::mousePress(Button("AcceptButton"), Qt::LeftButton), Tick(); }
    QString Caption() const { return Label("CaptionLabel")->text(); }
};
}

class TestServiceScreens : public QObject
{
    Q_OBJECT

private slots:
    void FirmwareUpgradeRebootsThroughThePowerModel();
    void FirmwareUpgradeRefusedByTheModel();
    void FirmwareUpgradeRejectResetsAndLeaves();
    void DeviceInfoPanelPlacement();
};

void TestServiceScreens::FirmwareUpgradeRebootsThroughThePowerModel()
{
    FirmwareRig rig;
    rig.Appear();
    // Appearing alone asks the upgrade model for one Reset and nothing else.
    QCOMPARE(rig.upgrade.calls, QStringList({"Reset"}));
    QCOMPARE(rig.Caption(), QStringLiteral("WARNING!"));
    QVERIFY(ShowsPicture(rig.Label("PictureLabel"), QStringLiteral(":/icons/warning-icon-128.png")));
    GrabWidget(&rig.screen, QStringLiteral("firmware-warning"), true);

    rig.Accept();
    QCOMPARE(rig.Caption(), QStringLiteral("Instructions"));
    QVERIFY(rig.Label("InstructionLabel")->text().startsWith(QStringLiteral("1. Connect USB cable from unit to PC\n")));
    // The instructions step leaves the power model untouched; only the third accept reboots.
    QVERIFY(rig.model.power.calls.isEmpty());

    rig.Accept();
    QCOMPARE(rig.upgrade.calls, QStringList({"Reset", "Start"}));
    QCOMPARE(rig.Caption(), QString());
    QCOMPARE(rig.Label("AcceptLabel")->text(), QStringLiteral("Reboot"));
    QCOMPARE(rig.Button("AcceptButton")->icon().pixmap(96, 96).toImage(),
             QIcon(QStringLiteral(":/icons/reset-icon-128.png")).pixmap(96, 96).toImage());
    QVERIFY(rig.model.power.calls.isEmpty());
    GrabWidget(&rig.screen, QStringLiteral("firmware-reboot"), true);

    rig.Accept();
    // The third accept resets the upgrade model again and asks the power model for a reboot.
    QCOMPARE(rig.upgrade.calls, QStringList({"Reset", "Start", "Reset"}));
    QCOMPARE(rig.model.power.calls, QStringList({"Reboot"}));
    QVERIFY(!rig.screen.findChild<ProgressWheelView*>()->isVisible());
    // The accept button is registered with the buzzer exactly once, even after three steps.
    QCOMPARE(rig.model.buzzer.validWidgets.count(rig.Button("AcceptButton")), 1);
}

void TestServiceScreens::FirmwareUpgradeRefusedByTheModel()
{
    FirmwareRig rig;
    rig.upgrade.startResult = false;
    rig.Appear();
    rig.Accept();
    rig.Accept();
    QCOMPARE(rig.Caption(), QStringLiteral("ERROR"));
    QCOMPARE(rig.Label("InstructionLabel")->text(), QStringLiteral("Firmware upgrade failed."));
    QVERIFY(!rig.Button("AcceptButton")->isEnabled());
    QVERIFY(rig.Button("AcceptButton")->isVisible());
    // A press anyway (the button is disabled) reboots nothing.
    QMetaObject::invokeMethod(rig.Button("AcceptButton"), "pressed");
    // The tick gives the pressed signal time to take effect before the power calls are checked.
    rig.Tick();
    QVERIFY(rig.model.power.calls.isEmpty());
    GrabWidget(&rig.screen, QStringLiteral("firmware-failed"), true);
}

void TestServiceScreens::FirmwareUpgradeRejectResetsAndLeaves()
{
    FirmwareRig rig;
    rig.Appear();
    rig.Accept();
    rig.Accept();
    QTest::mousePress(rig.Button("RejectButton"), Qt::LeftButton);
    QCOMPARE(rig.upgrade.calls.last(), QStringLiteral("Reset"));
    // The screen leaves through the view manager's GoBackToPreviousScreen, once.
    QCOMPARE(rig.views.calls, QStringList({"GoBackToPreviousScreen"}));
    // Appearing again starts from the warning, with the accept button enabled and its label back
    // to "Accept".
    rig.Appear();
    QCOMPARE(rig.Caption(), QStringLiteral("WARNING!"));
    QVERIFY(rig.Button("AcceptButton")->isEnabled());
    QCOMPARE(rig.Label("AcceptLabel")->text(), QStringLiteral("Accept"));
}

void TestServiceScreens::DeviceInfoPanelPlacement()
{
    FakeMCULinkManager silentMcu;
    ServiceScreenRig<DeviceInfoScreen> rig([&](GuiTestApplicationModel& m) { m.mcuLinkManager = &silentMcu; });
    rig.Appear();
    GrabWidget(&rig.screen, QStringLiteral("deviceinfo"), true);
    DeviceInfoView* view = rig.screen.findChild<DeviceInfoView*>();
    // The info view fills the rectangle from (185, 120) to (724, 404) inclusive.
    QCOMPARE(view->geometry(), QRect(QPoint(185, 120), QPoint(724, 404)));
    QTest::mousePress(rig.Button("backButton"), Qt::LeftButton);
    // The back press runs the rig's first command exactly once.
    QCOMPARE(rig.commands[0].executions, 1);
}

TARVELL_GUI_TEST_MAIN(TestServiceScreens)
#include "tst_servicescreens.moc"
