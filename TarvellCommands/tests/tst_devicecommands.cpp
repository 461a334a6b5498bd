/*
 * Drives the device commands against a test application model whose power, view, hotspot,
 * Bluetooth and path services record their calls. Each command is built through the rig, which
 * subscribes a recorder before Construct. The log therefore holds the start and finish lines with
 * the command identifier and result. Tests check when each command reports itself enabled and
 * which service calls Execute makes. They also check that disabled or unconstructed commands
 * neither announce nor touch the recorded services. Identifiers 26, 31, 32, 34, 48, 49 and 50 map
 * to commands as the switch in the last test shows.
 */
#include "BluetoothConnectCommand.h"
#include "DisableAutoPoweroffCommand.h"
#include "StartLoggingCommand.h"
#include "StartWifiHotspotCommand.h"
#include "StopLoggingCommand.h"
#include "StopWifiHotspotCommand.h"
#include "TakeScreenshotCommand.h"

#include "GuiTestApplicationModel.h"
#include "IBooleanSetting.h"
#include "PreferencesModel.h"
#include "RecordingCommandSubscriber.h"
#include "RecordingViewManager.h"
#include "TarvellTest.h"

#include <functional>
#include <memory>

namespace
{
// The application model with every device service recording, and a subscriber's log.
struct Rig
{
    // The body runs after every member is built, so the later-declared views can be handed to the
    // model here.
    Rig() { model.viewManager = &views; }

    // The command constructed (hence enabled) and subscribed.
    template <class T>
    std::unique_ptr<T> Make()
    {
        auto command = std::make_unique<T>();
        // Subscribing before Construct means any announcement made during construction would also
        // be logged.
        command->SubscribeToCommand(&subscriber);
        command->Construct(&model);
        return command;
    }

    // Everything the device services recorded, in one list for "nothing happened" checks.
    QStringList Effects() const
    {
        // Path manager calls are left out here and checked separately where a test needs them.
        QStringList effects = model.power.calls + views.calls;
        // Hotspot and Bluetooth keep only counters, so one marker stands for any activity.
        if (model.hotspot.starts || model.hotspot.stops)
            effects.append(QStringLiteral("hotspot"));
        if (model.bluetooth.connectAttempts)
            effects.append(QStringLiteral("connect"));
        return effects;
    }

    GuiTestApplicationModel model;
    RecordingViewManager views;
    QStringList log;
    RecordingCommandSubscriber subscriber{QStringLiteral("s"), &log};
};

DeviceDescription_t Disto(const QString& name)
{
    // Builds a Leica-type rangefinder entry with a fixed address and the given name.
    DeviceDescription_t device;
    device.name = name;
    device.address = QStringLiteral("00:11:22:33:44:55");
    device.type = BluetoothRangefinderTypeLeica;
    return device;
}

QStringList Announced(int id, int result)
{
    // Exactly two lines, start then finish, as each announcing command produces. For example,
    // Announced(34, 0) gives "s started 34" and "s finished 34 0".
    return {QStringLiteral("s started %1").arg(id), QStringLiteral("s finished %1 %2").arg(id).arg(result)};
}
}

class TestDeviceCommands : public QObject
{
    Q_OBJECT

private slots:
    void ConnectNeedsAFoundRangefinderToBeEnabled();
    void ConnectReportsWhetherAnAttemptStarted_data();
    void ConnectReportsWhetherAnAttemptStarted();
    void HotspotStartsOnlyWithThePartitionAvailable_data();
    void HotspotStartsOnlyWithThePartitionAvailable();
    void HotspotStopsOnTheFlag();
    void AutoPowerOffIsSwitchedOff();
    void AnnouncingCommandsOnlyAnnounce_data();
    void AnnouncingCommandsOnlyAnnounce();
    void DisabledOrUnconstructedDoNothing_data();
    void DisabledOrUnconstructedDoNothing();
};

void TestDeviceCommands::ConnectNeedsAFoundRangefinderToBeEnabled()
{
    Rig rig;
    BluetoothConnectCommand unconstructed;
    // Without a model the connect command reports disabled.
    QVERIFY(!unconstructed.IsEnabled());
    auto command = rig.Make<BluetoothConnectCommand>();
    // Constructed but with no rangefinder in the device list, it stays disabled.
    QVERIFY(!command->IsEnabled());
    rig.model.bluetooth.devices.AddDevice(Disto(QStringLiteral("DISTO 1234567")));
    QVERIFY(command->IsEnabled());
    // The flag still overrides a found device.
    command->Disable();
    QVERIFY(!command->IsEnabled());
    // With no Bluetooth controller, Enable cannot bring the command back.
    rig.model.bluetoothController = nullptr;
    command->Enable();
    QVERIFY(!command->IsEnabled());
}

void TestDeviceCommands::ConnectReportsWhetherAnAttemptStarted_data()
{
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("result");
    // An empty list leaves the command disabled, but the flag alone decides whether it
    // tries: the controller refuses and the technician hears of the failure.
    QTest::newRow("empty list") << false << 1;
    // The list selects its first entry.
    QTest::newRow("found") << true << 0;
}

void TestDeviceCommands::ConnectReportsWhetherAnAttemptStarted()
{
    QFETCH(bool, found);
    QFETCH(int, result);
    Rig rig;
    if (found)
        rig.model.bluetooth.devices.AddDevice(Disto(QStringLiteral("DISTO 1234567")));
    auto command = rig.Make<BluetoothConnectCommand>();
    command->Execute();
    QCOMPARE(rig.model.bluetooth.connectAttempts, 1);
    // An attempt is pending only when a device was found. A refused attempt is announced under 26
    // with result 1, and a started one with result 0.
    QCOMPARE(rig.model.bluetooth.pending, found);
    QCOMPARE(rig.log, Announced(26, result));
}

void TestDeviceCommands::HotspotStartsOnlyWithThePartitionAvailable_data()
{
    QTest::addColumn<bool>("available");
    QTest::newRow("partition available") << true;
    QTest::newRow("partition exported over USB") << false;
}

void TestDeviceCommands::HotspotStartsOnlyWithThePartitionAvailable()
{
    QFETCH(bool, available);
    Rig rig;
    // Storage availability is the one extra condition the start command checks.
    rig.model.paths.storageAvailable = available;
    auto command = rig.Make<StartWifiHotspotCommand>();
    QCOMPARE(command->IsEnabled(), available);
    command->Execute();
    QCOMPARE(rig.model.hotspot.starts, available ? 1 : 0);
    QCOMPARE(rig.model.hotspot.stops, 0);
    // The hotspot model reports its own state; the command says nothing.
    QVERIFY(rig.log.isEmpty());

    // Without a path manager the command disables itself, and Execute adds no further start.
    rig.model.pathManager = nullptr;
    QVERIFY(!command->IsEnabled());
    command->Execute();
    QCOMPARE(rig.model.hotspot.starts, available ? 1 : 0);
}

void TestDeviceCommands::HotspotStopsOnTheFlag()
{
    Rig rig;
    // Unavailable storage does not block stopping: the stop command needs only construction and
    // the flag.
    rig.model.paths.storageAvailable = false;
    auto command = rig.Make<StopWifiHotspotCommand>();
    QVERIFY(command->IsEnabled());
    command->Execute();
    QCOMPARE(rig.model.hotspot.stops, 1);
    QCOMPARE(rig.model.hotspot.starts, 0);
    QVERIFY(rig.log.isEmpty());
}

void TestDeviceCommands::AutoPowerOffIsSwitchedOff()
{
    Rig rig;
    auto command = rig.Make<DisableAutoPoweroffCommand>();
    command->Execute();
    // Execute sets auto power-off to 0 exactly once and announces under 34 with success.
    QCOMPARE(rig.model.power.calls, QStringList({QStringLiteral("AutoPowerOff 0")}));
    QVERIFY(!rig.model.power.autoPowerOff);
    QCOMPARE(rig.log, Announced(34, 0));
}

void TestDeviceCommands::AnnouncingCommandsOnlyAnnounce_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("screenshot") << 48;
    QTest::newRow("start logging") << 49;
    QTest::newRow("stop logging") << 50;
}

namespace
{
std::unique_ptr<Command> MakeAnnouncing(Rig& rig, int id)
{
    if (id == 48)
        return rig.Make<TakeScreenshotCommand>();
    if (id == 49)
        return rig.Make<StartLoggingCommand>();
    return rig.Make<StopLoggingCommand>();
}
}

void TestDeviceCommands::AnnouncingCommandsOnlyAnnounce()
{
    QFETCH(int, id);
    Rig rig;
    // Read before Execute, so the logging commands can be shown to leave the preference alone.
    const bool loggingBefore = rig.model.preferences->GetLoggingEnabledSetting()->GetValue();
    std::unique_ptr<Command> command = MakeAnnouncing(rig, id);
    command->Execute();
    QCOMPARE(rig.log, Announced(id, 0));
    // No view, power, hotspot or Bluetooth call was made.
    QVERIFY(rig.Effects().isEmpty());
    QVERIFY(rig.model.paths.calls.isEmpty());
    QCOMPARE(rig.model.preferences->GetLoggingEnabledSetting()->GetValue(), loggingBefore);
}

void TestDeviceCommands::DisabledOrUnconstructedDoNothing_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("constructed");
    // Seven identifiers with two rows each give fourteen cases.
    for (int id : {26, 31, 32, 34, 48, 49, 50}) {
        QTest::addRow("%d disabled", id) << id << true;
        QTest::addRow("%d not constructed", id) << id << false;
    }
}

void TestDeviceCommands::DisabledOrUnconstructedDoNothing()
{
    QFETCH(int, id);
    QFETCH(bool, constructed);
    Rig rig;
    // With a found and selected rangefinder the connect command would otherwise be enabled, so
    // only the flag or the missing model turns it off.
    rig.model.bluetooth.devices.AddDevice(Disto(QStringLiteral("DISTO 1234567")));
    rig.model.bluetooth.devices.SetSelectedDevice(0);
    std::unique_ptr<Command> command;
    switch (id) {
    case 26: command = std::make_unique<BluetoothConnectCommand>(); break;
    case 31: command = std::make_unique<StartWifiHotspotCommand>(); break;
    case 32: command = std::make_unique<StopWifiHotspotCommand>(); break;
    case 34: command = std::make_unique<DisableAutoPoweroffCommand>(); break;
    case 48: command = std::make_unique<TakeScreenshotCommand>(); break;
    case 49: command = std::make_unique<StartLoggingCommand>(); break;
    default: command = std::make_unique<StopLoggingCommand>(); break;
    }
    // Subscribed in both rows, so any announcement would reach the log.
    command->SubscribeToCommand(&rig.subscriber);
    if (constructed) {
        command->Construct(&rig.model);
        // Construct turns the flag on, so Disable must come after it.
        command->Disable();
    }
    command->Execute();
    // Both rows end disabled, whether through the flag or through the missing model.
    QVERIFY(!command->IsEnabled());
    QVERIFY(rig.log.isEmpty());
    QVERIFY(rig.Effects().isEmpty());
}

TARVELL_TEST_MAIN(TestDeviceCommands)
#include "tst_devicecommands.moc"
