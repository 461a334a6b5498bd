/*
 * Tests the Bluetooth screen and its display-name entry screen on a ServiceScreenRig, which
 * provides the model, the indexed commands and Appear, Tick, Button and Label. BluetoothRig adds
 * lookups for the device list, the display-name view, the spinner and two popups that differ only
 * in width. Tests fill model.bluetooth.devices with Disto entries, make the screen appear, change
 * mode with a click and a tick, and then check visibility, the stored mode, the selected device
 * and how often a command ran.
 */
#include "BluetoothDisplayNameScreen.h"
#include "BluetoothScreen.h"

#include "BluetoothDeviceListView.h"
#include "BluetoothModeOf.h"
#include "DebugCapture.h"
#include "GrabWidget.h"
#include "IPreferencesModel.h"
#include "ITextSetting.h"
#include "LabelledTextView.h"
#include "PreferencesModel.h"
#include "RadialSpinnerIconView.h"
#include "ServiceScreenRig.h"
#include "TarvellTest.h"
#include "TextPopupView.h"

#include <QLineEdit>
#include <QListWidgetItem>

namespace
{
// Builds a device description with BluetoothRangefinderTypeLeica as its type and the given name
// and address; every other field keeps its default.
DeviceDescription_t Disto(const QString& name, const QString& address)
{
    DeviceDescription_t device;
    device.name = name;
    device.address = address;
    device.type = BluetoothRangefinderTypeLeica;
    return device;
}

struct BluetoothRig : ServiceScreenRig<BluetoothScreen>
{
    BluetoothDeviceListView* List() const { return screen.findChild<BluetoothDeviceListView*>(); }
    LabelledTextView* DisplayName() const { return screen.findChild<LabelledTextView*>(); }
    RadialSpinnerIconView* Spinner() const { return screen.findChild<RadialSpinnerIconView*>(); }
    // The screen's own popups, told apart by their size.
    TextPopupView* Popup(int width) const
    {
        // Searches direct children only, and matches an exact rectangle at (359, 171) with height
        // 92. Returns null when no popup has that width.
        for (TextPopupView* popup : screen.findChildren<TextPopupView*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (popup->geometry() == QRect(359, 171, width, 92))
                return popup;
        }
        return nullptr;
    }
    // The no-devices popup is 192 wide and the connecting popup is 288 wide.
    TextPopupView* NoDevices() const { return Popup(192); }
    TextPopupView* Connecting() const { return Popup(288); }
    // The tick after the click lets the screen apply the new mode before the test checks it.
    void Mode(const char* button)
    {
        QTest::mouseClick(Button(button), Qt::LeftButton);
        Tick();
    }
};
}

class TestBluetoothScreens : public QObject
{
    Q_OBJECT

private slots:
    void ModesShowTheirViews_data();
    void ModesShowTheirViews();
    void PlacementOfTheDynamicViews();
    void PendingConnectionAtAppearance();
    void TapConnectsTheTouchedRangefinder();
    void TapOnAnEmptiedListShowsNoDevices();
    void TapOnAVanishedRangefinderConnectsNothing();
    void DisplayNameViewOpensItsEditor();
    void DisplayNameEntry_data();
    void DisplayNameEntry();
};

void TestBluetoothScreens::ModesShowTheirViews_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("list");
    QTest::addColumn<bool>("displayName");
    QTest::newRow("off") << "BluetoothButtonOff" << 0 << false << false;
    QTest::newRow("rangefinder") << "BluetoothButtonRangefinder" << 1 << true << false;
    QTest::newRow("mobile") << "BluetoothButtonMobile" << 2 << false << true;
}

void TestBluetoothScreens::ModesShowTheirViews()
{
    QFETCH(QString, button);
    QFETCH(int, mode);
    QFETCH(bool, list);
    QFETCH(bool, displayName);
    BluetoothRig rig;
    // The name is stored before appearance, so mobile mode shows it.
    rig.model.preferences->GetBluetoothDisplayNameSetting()->SetValue(QStringLiteral("Rig 7"));
    rig.model.bluetooth.devices.AddDevice(Disto(QStringLiteral("DISTO 1234"), QStringLiteral("00:11:22:33:44:55")));
    rig.Appear();
    // From the rangefinder mode to the one pressed.
    rig.Mode("BluetoothButtonRangefinder");
    // qPrintable's buffer lasts until the end of this statement, which is long enough for Mode.
    rig.Mode(qPrintable(button));
    // The stored mode, read through CurrentBluetoothMode, must equal the row's value: 0 off, 1
    // rangefinder, 2 mobile.
    QCOMPARE(static_cast<int>(CurrentBluetoothMode(rig.model.preferences->GetBluetoothModeSetting())), mode);
    // Only the pressed button is checked; the other two are not.
    for (const char* name : {"BluetoothButtonOff", "BluetoothButtonRangefinder", "BluetoothButtonMobile"})
        QCOMPARE(rig.Button(name)->isChecked(), button == QLatin1String(name));
    QCOMPARE(rig.List()->isVisible(), list);
    QCOMPARE(rig.Label("BluetoothListLabel")->isVisible(), list);
    QCOMPARE(rig.DisplayName()->isVisible(), displayName);
    if (displayName) {
        QCOMPARE(rig.DisplayName()->Label(), QStringLiteral("Display Name: "));
        QCOMPARE(rig.DisplayName()->DisplayText(), QStringLiteral("Rig 7"));
    }
    if (list)
        QCOMPARE(rig.List()->count(), 1);
    GrabWidget(&rig.screen, QStringLiteral("bluetooth-%1").arg(mode), true);
}

void TestBluetoothScreens::PlacementOfTheDynamicViews()
{
    BluetoothRig rig;
    rig.Appear();
    // Both popups exist right after appearance and can be found by width.
    QVERIFY(rig.NoDevices());
    QVERIFY(rig.Connecting());
    QCOMPARE(rig.Spinner()->geometry(), QRect(130, 12, 25, 25));
    // The spinner is a child of the list label, so its geometry is relative to that label.
    QCOMPARE(rig.Spinner()->parentWidget(), rig.Label("BluetoothListLabel"));
    QCOMPARE(rig.List()->geometry(), QRect(390, 115, 391, 330));
    QCOMPARE(rig.DisplayName()->geometry(), QRect(455, 138, 260, 135));
    QCOMPARE(rig.screen.ScreenTitle(), QStringLiteral("Bluetooth"));
}

void TestBluetoothScreens::PendingConnectionAtAppearance()
{
    BluetoothRig rig;
    rig.Appear();
    rig.Mode("BluetoothButtonRangefinder");
    QVERIFY(!rig.Connecting()->isVisible());
    QVERIFY(!rig.Spinner()->isVisible());
    // Hidden first, so the next Appear happens with pending already set.
    rig.screen.hide();
    rig.model.bluetooth.pending = true;
    rig.Appear();
    QVERIFY(rig.Connecting()->isVisible());
    // The spinner turns one step per tick while the connection is pending.
    QVERIFY(rig.Spinner()->isVisible());
    GrabWidget(&rig.screen, QStringLiteral("bluetooth-connecting"), true);
    // Once the connection is no longer pending, one tick hides the spinner.
    rig.model.bluetooth.pending = false;
    rig.Tick();
    QVERIFY(!rig.Spinner()->isVisible());
}

void TestBluetoothScreens::TapConnectsTheTouchedRangefinder()
{
    BluetoothRig rig;
    BluetoothDeviceList& devices = rig.model.bluetooth.devices;
    devices.AddDevice(Disto(QStringLiteral("DISTO 1111"), QStringLiteral("00:11:22:33:44:01")));
    devices.AddDevice(Disto(QStringLiteral("DISTO 2222"), QStringLiteral("00:11:22:33:44:02")));
    rig.Appear();
    QCOMPARE(rig.List()->count(), 2);
    // Invoking itemClicked through the meta-object acts like a tap on the second row, with no
    // mouse position needed. The second device is selected and command 26 runs once.
    QMetaObject::invokeMethod(rig.List(), "itemClicked", Q_ARG(QListWidgetItem*, rig.List()->item(1)));
    QCOMPARE(devices.SelectedDeviceIndex(), 1);
    QCOMPARE(rig.commands[26].executions, 1);
}

void TestBluetoothScreens::TapOnAnEmptiedListShowsNoDevices()
{
    BluetoothRig rig;
    BluetoothDeviceList& devices = rig.model.bluetooth.devices;
    devices.AddDevice(Disto(QStringLiteral("DISTO 1111"), QStringLiteral("00:11:22:33:44:01")));
    rig.Appear();
    // The row is taken before the model empties; the list widget still holds the row.
    QListWidgetItem* row = rig.List()->item(0);
    devices.RemoveAll();
    // A click on a row whose device is gone runs nothing and shows the no-devices popup.
    QMetaObject::invokeMethod(rig.List(), "itemClicked", Q_ARG(QListWidgetItem*, row));
    QCOMPARE(rig.commands[26].executions, 0);
    QVERIFY(rig.NoDevices()->isVisible());
    GrabWidget(&rig.screen, QStringLiteral("bluetooth-nodevices"), true);
    // The next tick empties the list.
    rig.screen.ScreenWillAppear(&rig.model);
    rig.Tick();
    QCOMPARE(rig.List()->count(), 0);
}

void TestBluetoothScreens::TapOnAVanishedRangefinderConnectsNothing()
{
    BluetoothRig rig;
    BluetoothDeviceList& devices = rig.model.bluetooth.devices;
    devices.AddDevice(Disto(QStringLiteral("DISTO 1111"), QStringLiteral("00:11:22:33:44:01")));
    devices.AddDevice(Disto(QStringLiteral("DISTO 2222"), QStringLiteral("00:11:22:33:44:02")));
    devices.SetSelectedDevice(0);
    rig.Appear();
    // Row 1 belongs to DISTO 2222, which the new scan below does not find.
    QListWidgetItem* gone = rig.List()->item(1);
    // A new scan finds only the first rangefinder; the row of the second stays until the
    // list empties.
    devices.RemoveAll();
    devices.AddDevice(Disto(QStringLiteral("DISTO 1111"), QStringLiteral("00:11:22:33:44:01")));
    devices.SetSelectedDevice(0);
    // Captures debug output from here on, so the line naming the clicked device can be checked.
    DebugCapture debug;
    QMetaObject::invokeMethod(rig.List(), "itemClicked", Q_ARG(QListWidgetItem*, gone));
    // The clicked device is not in the new scan, so nothing connects and the selection stays at 0.
    // The list is not empty, so the no-devices popup stays hidden.
    QCOMPARE(rig.commands[26].executions, 0);
    QCOMPARE(devices.SelectedDeviceIndex(), 0);
    QVERIFY(!rig.NoDevices()->isVisible());
    QVERIFY(debug.Lines().contains(QStringLiteral("DISTO 2222 was clicked")));
}

void TestBluetoothScreens::DisplayNameViewOpensItsEditor()
{
    BluetoothRig rig;
    rig.Appear();
    rig.Mode("BluetoothButtonMobile");
    QTest::mousePress(rig.DisplayName(), Qt::LeftButton);
    // A press on the display-name view in mobile mode runs command 33 once.
    QCOMPARE(rig.commands[33].executions, 1);
    // Not while the command is disabled, nor in another mode.
    rig.commands[33].enabled = false;
    QTest::mousePress(rig.DisplayName(), Qt::LeftButton);
    rig.commands[33].enabled = true;
    rig.Mode("BluetoothButtonOff");
    QTest::mousePress(rig.DisplayName(), Qt::LeftButton);
    // Still one: neither the press with the command disabled nor the press in off mode ran it.
    QCOMPARE(rig.commands[33].executions, 1);
}

void TestBluetoothScreens::DisplayNameEntry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    // Nine characters are accepted and ten are refused, so nine is the limit. An empty name, a
    // leading dot and a slash are refused too.
    QTest::newRow("nine characters") << "Tower 123" << true;
    QTest::newRow("ten characters") << "Tower 1234" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("leading dot") << ".abc" << false;
    QTest::newRow("slash") << "a/b" << false;
}

void TestBluetoothScreens::DisplayNameEntry()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    ServiceScreenRig<BluetoothDisplayNameScreen> rig;
    ITextSetting* stored = rig.model.preferences->GetBluetoothDisplayNameSetting();
    stored->SetValue(QStringLiteral("Rig 7"));
    rig.Appear();
    QLineEdit* box = rig.screen.findChild<QLineEdit*>(QStringLiteral("DisplayNameTextBox"));
    QCOMPARE(box->text(), QStringLiteral("Rig 7"));
    // Cleared before typing, so the box holds exactly the row's name.
    box->clear();
    QTest::keyClicks(box, name);
    // Accept is enabled only for an accepted name.
    QCOMPARE(rig.Button("AcceptButton")->isEnabled(), accepted);
    QTest::mousePress(rig.Button("AcceptButton"), Qt::LeftButton);
    // A press on the disabled Accept button changes nothing, so "Rig 7" stays stored and command 0
    // does not run.
    QCOMPARE(stored->GetValue(), accepted ? name : QStringLiteral("Rig 7"));
    QCOMPARE(rig.commands[0].executions, accepted ? 1 : 0);
    if (accepted)
        GrabWidget(&rig.screen, QStringLiteral("bluetooth-displayname"), true);

    // Cancel leaves the stored name.
    QTest::mousePress(rig.Button("CancelButton"), Qt::LeftButton);
    // Cancel also runs command 0, one more time than before, and leaves the stored name as it was.
    QCOMPARE(rig.commands[0].executions, accepted ? 2 : 1);
    QCOMPARE(stored->GetValue(), accepted ? name : QStringLiteral("Rig 7"));
}

TARVELL_GUI_TEST_MAIN(TestBluetoothScreens)
#include "tst_bluetoothscreens.moc"
