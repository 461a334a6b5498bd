/*
 * Tests how BatteryDriver turns gauge and MCU voltages into battery levels and temperature
 * readings, and how it feeds BatteryModel. The tests write sysfs-style files through
 * DevicePath::Map, then call the driver's timer callback or read methods directly. Bench wires the
 * driver to fakes for the revision manager, the MCU link and the application model. Each driver
 * read takes two calls, one to open the file and one to read it, so the tests always drive it in
 * pairs. Results are checked through the battery model's state and a counting observer.
 */
#include "BatteryDriver.h"
#include "BatteryModel.h"
#include "DevicePath.h"
#include "FakeApplicationModel.h"
#include "FakeMCULinkManager.h"
#include "IMCULinkManager.h"
#include "IModelObserver.h"
#include "IRevisionManager.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{
const QString VoltageFile = QStringLiteral("/sys/class/power_supply/ds2780-battery.0/voltage_now");
const QString TemperatureFile = QStringLiteral("/sys/class/power_supply/ds2780-battery.0/temp");
const QString TemperatureLog = QStringLiteral("/opt/tarvell/database/temperature_log.0");

// Reports no MCU, an invalid link port and failure for every pin query, so only the hardware
// revision can steer the driver; a test may reassign revision before ticking.
class FakeRevisionManager : public IRevisionManager
{
public:
    HardwareRevision_t GetHardwareRevision() override { return revision; }
    bool IsMcuPresent() override { return false; }
    QString MCULinkPort(bool* valid) override
    {
        if (valid)
            *valid = false;
        return QStringLiteral("/dev/null");
    }
    bool GetMcuResetPins(int*, int*) override { return false; }
    bool GetPowerButtonPin(int*) override { return false; }
    bool QueryGpioPins(int*, int*, int*) override { return false; }

    HardwareRevision_t revision = HardwareRevision8;
};

// Counts change notifications, so a test can tell whether a reading was pushed to the model or
// dropped.
struct CountingObserver : IModelObserver
{
    int calls = 0;
    void ModelDidChange(IObservableModel*) override { ++calls; }
};

// Creates the mapped parent directory and truncates the file, so each sample replaces the previous
// one. On failure, QVERIFY and QCOMPARE return from this helper and mark the test failed.
void WriteDeviceFile(const QString& instrumentPath, const QByteArray& contents)
{
    const QString path = DevicePath::Map(instrumentPath);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(contents), qint64(contents.size()));
}

// Returns an empty array when the mapped file is missing or cannot be opened, so callers can treat
// empty as "nothing written yet".
QByteArray ReadDeviceFile(const QString& instrumentPath)
{
    QFile file(DevicePath::Map(instrumentPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A driver on a board of the given revision, with the battery model it feeds.
struct Bench
{
    // The driver is a member and is built before this body runs, so it already holds application
    // and battery when it is constructed. The revision manager and MCU link it uses on later ticks
    // are the ones assigned here.
    explicit Bench(HardwareRevision_t revision = HardwareRevision8)
    {
        revisions.revision = revision;
        application.revisionManager = &revisions;
        application.mcuLinkManager = &link;
        battery.SubscribeForChangeNotifications(&observer);
    }
    ~Bench() { battery.UnSubscribeFromChangeNotifications(&observer); }

    // A value is read on every second tick: open, then read.
    void Sample(const QByteArray& voltageNow)
    {
        WriteDeviceFile(VoltageFile, voltageNow);
        driver.AnimationTimerFired(200);
        driver.AnimationTimerFired(200);
    }

    FakeRevisionManager revisions;
    FakeMCULinkManager link;
    FakeApplicationModel application;
    BatteryModel battery;
    CountingObserver observer;
    BatteryDriver driver{&application, &battery};
};
}

class TestBatteryDriver : public QObject
{
    Q_OBJECT

private slots:
    // Removes the gauge files after each test, so the next test starts with no gauge present. The
    // temperature log is not removed.
    void cleanup()
    {
        QFile::remove(DevicePath::Map(VoltageFile));
        QFile::remove(DevicePath::Map(TemperatureFile));
    }

    // The expected mapping is linear from 3.0 V (0 %) to 4.0 V (100 %), truncated and clamped. For
    // example, 3010000 µV gives 10000 / 10000 = 1 %, and 3999999 gives 99.9999, which truncates to
    // 99. Readings below 3 V give 0, and readings above 4 V give 100, even at the largest unsigned
    // value.
    void percentFromMicrovolts_data()
    {
        QTest::addColumn<unsigned>("microvolts");
        QTest::addColumn<unsigned>("percent");
        QTest::newRow("nothing") << 0u << 0u;
        QTest::newRow("empty") << 3000000u << 0u;
        QTest::newRow("just above empty") << 3000001u << 0u;
        QTest::newRow("one percent") << 3010000u << 1u;
        QTest::newRow("half") << 3500000u << 50u;
        QTest::newRow("just below full") << 3999999u << 99u;
        QTest::newRow("full") << 4000000u << 100u;
        QTest::newRow("charger voltage") << 4300000u << 100u;
        QTest::newRow("largest reading") << 4294967295u << 100u;
    }

    void percentFromMicrovolts()
    {
        QFETCH(unsigned, microvolts);
        QFETCH(unsigned, percent);
        QCOMPARE(BatteryDriver::BatteryPercentFromMicrovolts(microvolts), percent);
    }

    // Construction alone registers the driver as the application's only tick recipient.
    void aReadingReachesTheBatteryModelOnEverySecondTick()
    {
        Bench bench;
        QCOMPARE(bench.application.tickRecipients.size(), 1);
        QCOMPARE(bench.application.tickRecipients.first(), static_cast<IAnimationTimerRecipient*>(&bench.driver));

        WriteDeviceFile(VoltageFile, "3500000\n");
        bench.driver.AnimationTimerFired(200); // opens the file
        QCOMPARE(bench.observer.calls, 0);
        QVERIFY(!bench.battery.IsBatteryStateKnown());
        bench.driver.AnimationTimerFired(200); // reads and closes it
        QCOMPARE(bench.observer.calls, 1);
        QCOMPARE(bench.battery.GetBatteryLevel(), 50);
        QVERIFY(!bench.battery.IsBatteryLow());
        QVERIFY(!bench.battery.IsCharging());
        QVERIFY(bench.battery.IsBatteryStateKnown());

        // The same reading again is pushed again: the model hears of every reading.
        bench.Sample("3500000\n");
        QCOMPARE(bench.observer.calls, 2);
        QCOMPARE(bench.battery.GetBatteryLevel(), 50);
    }

    // Only readings strictly between 2.5 V and 4.4 V are accepted, and both bounds are excluded.
    // Text that does not parse as a non-negative number is dropped, as is empty input. A trailing
    // newline is optional. An accepted reading still maps to the 3.0 to 4.0 V percentage: 2500001
    // gives 0 and 4399999 gives 100.
    void readingsOutsideTheGaugeRangeAreDropped_data()
    {
        QTest::addColumn<QByteArray>("voltageNow");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("level");
        QTest::newRow("2.5 V exactly") << QByteArray("2500000\n") << false << 0;
        QTest::newRow("4.4 V exactly") << QByteArray("4400000\n") << false << 0;
        QTest::newRow("just above 2.5 V") << QByteArray("2500001\n") << true << 0;
        QTest::newRow("just below 4.4 V") << QByteArray("4399999\n") << true << 100;
        QTest::newRow("no newline") << QByteArray("3800000") << true << 80;
        QTest::newRow("negative") << QByteArray("-3500000\n") << false << 0;
        QTest::newRow("no number") << QByteArray("n/a\n") << false << 0;
        QTest::newRow("empty") << QByteArray() << false << 0;
        QTest::newRow("only a newline") << QByteArray("\n") << false << 0;
    }

    void readingsOutsideTheGaugeRangeAreDropped()
    {
        QFETCH(QByteArray, voltageNow);
        QFETCH(bool, accepted);
        QFETCH(int, level);
        Bench bench;
        bench.Sample(voltageNow);
        QCOMPARE(bench.observer.calls, accepted ? 1 : 0);
        QCOMPARE(bench.battery.IsBatteryStateKnown(), accepted);
        if (accepted) {
            QCOMPARE(bench.battery.GetBatteryLevel(), level);
            // The low flag follows the level, which is 24 % or less.
            QCOMPARE(bench.battery.IsBatteryLow(), level <= 24);
        }
    }

    // Each accepted reading is blended as 0.95 × previous + 0.05 × new. The first reading seeds
    // that value directly.
    void theLevelIsSmoothed()
    {
        Bench bench;
        bench.Sample("3800000\n"); // 80 %: the first sample is taken as it is
        QCOMPARE(bench.battery.GetBatteryLevel(), 80);
        bench.Sample("3600000\n"); // 60 %: 0.95 × 80 + 0.05 × 60
        QCOMPARE(bench.battery.GetBatteryLevel(), 79);
        QCOMPARE(int(bench.driver.BatteryLevel()), 79);
        // A dropped reading leaves the smoothing where it was.
        bench.Sample("4400000\n");
        QCOMPARE(bench.observer.calls, 2);
        bench.Sample("3600000\n");
        QCOMPARE(bench.battery.GetBatteryLevel(), 78); // 79.05 × 0.95 + 3 = 78.0975
    }

    // 3240000 µV maps to 24 % and 3250000 maps to 25 %, so the threshold lies between them. 2.9 V
    // is accepted by the gauge range but maps to 0 %, which counts as low.
    void theLowFlagIsSetAtTwentyFourPercent_data()
    {
        QTest::addColumn<QByteArray>("voltageNow");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("low");
        QTest::newRow("24 %") << QByteArray("3240000\n") << 24 << true;
        QTest::newRow("25 %") << QByteArray("3250000\n") << 25 << false;
        QTest::newRow("empty") << QByteArray("2900000\n") << 0 << true;
    }

    void theLowFlagIsSetAtTwentyFourPercent()
    {
        QFETCH(QByteArray, voltageNow);
        QFETCH(int, level);
        QFETCH(bool, low);
        Bench bench;
        bench.Sample(voltageNow);
        QCOMPARE(bench.battery.GetBatteryLevel(), level);
        QCOMPARE(bench.battery.IsBatteryLow(), low);
    }

    // Revisions 8, 9 and 11 are expected to be read; 0, 1 and 10 are not. The revision is cast
    // from a plain int so that codes with no named constant can be exercised.
    void onlyBoardsWithTheFuelGaugeAreRead_data()
    {
        QTest::addColumn<int>("revision");
        QTest::addColumn<bool>("read");
        QTest::newRow("unrecognised") << 0 << false;
        QTest::newRow("development host") << 1 << false;
        QTest::newRow("board 8") << 8 << true;
        QTest::newRow("board 9") << 9 << true;
        QTest::newRow("code 10") << 10 << false;
        QTest::newRow("board 10") << 11 << true;
    }

    void onlyBoardsWithTheFuelGaugeAreRead()
    {
        QFETCH(int, revision);
        QFETCH(bool, read);
        Bench bench(static_cast<HardwareRevision_t>(revision));
        // Six samples of 3.5 V give one notification each on a read board. An unread board sends
        // none and leaves the model at its initial level of 100.
        for (int tick = 0; tick < 6; ++tick)
            bench.Sample("3500000\n");
        QCOMPARE(bench.battery.IsBatteryStateKnown(), read);
        QCOMPARE(bench.observer.calls, read ? 6 : 0);
        QCOMPARE(bench.battery.GetBatteryLevel(), read ? 50 : 100);
    }

    // Ticks with no voltage file present notify nothing and do not disable the driver. The first
    // file written later is read on the next pair of ticks.
    void aMissingGaugeIsRetriedOnLaterTicks()
    {
        Bench bench;
        for (int tick = 0; tick < 4; ++tick)
            bench.driver.AnimationTimerFired(200);
        QCOMPARE(bench.observer.calls, 0);
        bench.Sample("3700000\n");
        QCOMPARE(bench.observer.calls, 1);
        QCOMPARE(bench.battery.GetBatteryLevel(), 70);
    }

    // A driver without a battery model does not register for ticks. Neither driver fills the
    // model, even with a valid file present. UpdateVoltage keeps returning false on repeated
    // calls, covering both the open step and the read step.
    void withoutItsCollaboratorsTheDriverStaysIdle()
    {
        FakeApplicationModel application;
        BatteryModel battery;
        BatteryDriver noBattery(&application, nullptr);
        BatteryDriver noApplication(nullptr, &battery);
        QVERIFY(application.tickRecipients.isEmpty());
        WriteDeviceFile(VoltageFile, "3500000\n");
        for (int tick = 0; tick < 4; ++tick) {
            noBattery.AnimationTimerFired(200);
            noApplication.AnimationTimerFired(200);
        }
        QVERIFY(!battery.IsBatteryStateKnown());
        QVERIFY(!noBattery.UpdateVoltage());
        QVERIFY(!noBattery.UpdateVoltage());
    }

    // Removing the revision manager after construction is enough to stop reads, so the driver
    // consults it at tick time.
    void withoutARevisionManagerNothingIsRead()
    {
        Bench bench;
        bench.application.revisionManager = nullptr;
        bench.Sample("3500000\n");
        QVERIFY(!bench.battery.IsBatteryStateKnown());
    }

    // The MCU voltage uses the same 3.0 to 4.0 V scale, clamped and truncated: 3.257 V gives 25.7,
    // which becomes 25. An invalid answer leaves the earlier gauge level (77) in place.
    void theLevelFromTheMcuVoltage_data()
    {
        QTest::addColumn<float>("volts");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<unsigned>("level");
        QTest::newRow("full") << 4.2f << true << 100u;
        QTest::newRow("exactly full") << 4.0f << true << 100u;
        QTest::newRow("empty") << 3.0f << true << 0u;
        QTest::newRow("below empty") << 2.7f << true << 0u;
        QTest::newRow("half") << 3.5f << true << 50u;
        QTest::newRow("truncated") << 3.257f << true << 25u;
        QTest::newRow("no answer from the MCU") << 3.5f << false << 77u;
    }

    void theLevelFromTheMcuVoltage()
    {
        QFETCH(float, volts);
        QFETCH(bool, valid);
        QFETCH(unsigned, level);
        Bench bench;
        bench.Sample("3770000\n"); // 77 % from the gauge first
        bench.link.voltage = volts;
        bench.link.voltageValid = valid;
        // The update changes only the driver's own BatteryLevel; the model keeps 77 and no
        // notification is sent.
        bench.driver.UpdateLevelFromMcu();
        QCOMPARE(bench.driver.BatteryLevel(), level);
        // The battery model is not told.
        QCOMPARE(bench.battery.GetBatteryLevel(), 77);
        QCOMPARE(bench.observer.calls, 1);
    }

    // The temperature file holds tenths of a degree, so 255 gives 25.5 and -45 gives -4.5. One
    // read in 129 is appended to the log with six decimals. The counter persists across Bench
    // instances, so the first loop reads until the first log line appears, with a cap of 200
    // reads.
    void everyHundredTwentyNinthTemperatureIsLogged()
    {
        QVERIFY(QDir().mkpath(DevicePath::Map(QStringLiteral("/opt/tarvell/database"))));
        Bench bench;
        auto readTemperature = [&bench](const QByteArray& tenths) {
            WriteDeviceFile(TemperatureFile, tenths);
            QVERIFY(!bench.driver.ReadTemperature()); // opens
            QVERIFY(bench.driver.ReadTemperature());  // reads
        };

        // Read until the first line reaches the log (the count is the process's).
        int reads = 0;
        while (ReadDeviceFile(TemperatureLog).isEmpty() && reads < 200) {
            readTemperature("255\n");
            ++reads;
        }
        QCOMPARE(ReadDeviceFile(TemperatureLog), QByteArray("25.500000\n"));
        QCOMPARE(bench.driver.Temperature(), 25.5f);

        // After the logged read, 128 more reads are not logged; the 129th read appends the next
        // line.
        for (int i = 0; i < 128; ++i)
            readTemperature("-45\n");
        QCOMPARE(ReadDeviceFile(TemperatureLog), QByteArray("25.500000\n"));
        readTemperature("-45\n");
        QCOMPARE(ReadDeviceFile(TemperatureLog), QByteArray("25.500000\n-4.500000\n"));

        // No number: no temperature, nothing counted.
        WriteDeviceFile(TemperatureFile, "hot\n");
        QVERIFY(!bench.driver.ReadTemperature());
        QVERIFY(!bench.driver.ReadTemperature());
        QCOMPARE(bench.driver.Temperature(), -4.5f);
    }
};

// Expands to the test runner's entry point for this QObject test class.
TARVELL_TEST_MAIN(TestBatteryDriver)
#include "tst_batterydriver.moc"
