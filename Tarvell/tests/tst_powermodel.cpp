/*
 * Exercises the power model against a fake instrument. Most tests build a Bench, which wires fakes
 * for the revision, views, MCU link, storage paths, database and log into a fake application
 * model. The test then drives the model by calling its timer handler by hand, one half-second tick
 * at a time. Device files such as the backlight, the GPIO button and the fuel gauge go through
 * DevicePath::Map, and cleanup removes them after each test function. Process launches and
 * physical-memory reads go to recording effects, so power-off, reboot and register accesses are
 * checked as records rather than carried out. A battery table parsed from the README is replayed
 * against the model row by row.
 */
#include "AlignerModel.h"
#include "AlignmentSettings.h"
#include "AutoShutOffDelaySetting.h"
#include "DeviceEffects.h"
#include "DevicePath.h"
#include "FakeApplicationModel.h"
#include "FakeMCULinkManager.h"
#include "FakeLogManager.h"
#include "IAlignmentDatabase.h"
#include "IAlignmentDatabaseManager.h"
#include "IMCULinkManager.h"
#include "IPathManager.h"
#include "IRevisionManager.h"
#include "RecordingViewManager.h"
#include "PhysicalMemory.h"
#include "PowerModel.h"
#include "PreferencesModel.h"
#include "ProcessLauncher.h"
#include "TarvellTest.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QRegularExpression>

namespace
{
// Instrument-side paths; the helpers below and cleanup always pass them through DevicePath::Map
// before touching the disk.
const QString BacklightFile = QStringLiteral("/sys/class/backlight/lcd-bl/brightness");
const QString GpioExportFile = QStringLiteral("/sys/class/gpio/export");
// The gpio7 in this path matches the pin 7 that FakeRevisionManager reports for the power button.
const QString ButtonValueFile = QStringLiteral("/sys/class/gpio/gpio7/value");
const QString VoltageFile = QStringLiteral("/sys/class/power_supply/ds2780-battery.0/voltage_now");
const QString BackedUpLogFile = QStringLiteral("/opt/tarvell/backed/log.txt");

// Creates the mapped file's parent folders and replaces its contents. The QVERIFY and QCOMPARE
// macros return only from this void helper on failure, so a failed write marks the test failed
// while the caller carries on.
void WriteDeviceFile(const QString& instrumentPath, const QByteArray& contents)
{
    const QString path = DevicePath::Map(instrumentPath);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(contents), qint64(contents.size()));
}

// Gives an empty array both for a file that cannot be opened and for an empty file, so the result
// alone cannot tell the two apart.
QByteArray ReadDeviceFile(const QString& instrumentPath)
{
    QFile file(DevicePath::Map(instrumentPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool DeviceFileExists(const QString& instrumentPath)
{
    return QFileInfo::exists(DevicePath::Map(instrumentPath));
}

// Reports the chosen revision and no MCU; the link port is flagged invalid and every pin query
// except the power button's fails.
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
    // Only revisions from HardwareRevision8 to HardwareRevision10 in enum order get a button, on
    // pin 7. Any other revision, or a null pointer, reports none, which is how the
    // development-host rows get a board without a button.
    bool GetPowerButtonPin(int* pin) override
    {
        if (!pin || revision < HardwareRevision8 || revision > HardwareRevision10)
            return false;
        *pin = 7;
        return true;
    }
    bool QueryGpioPins(int*, int*, int*) override { return false; }

    // Set by Bench before the model is constructed; tests pick it per row.
    HardwareRevision_t revision = HardwareRevision8;
};

// Keeps whatever screen a test sets, so the model can be shown the firmware-upgrade screen; Show
// does nothing.
class FakeViewManager : public RecordingViewManager
{
public:
    void Show() override {}
    TarvellScreen CurrentScreen() override { return screen; }
    TarvellScreen screen = MainMenu;
};

// Tells whether a USB host has the data partition, and notes for every lock and unlock
// whether the backed-up log file was still there at that moment.
class FakePathManager : public IPathManager
{
public:
    QDir GetDirectory(int) override { return QDir(); }
    QDir GetReportDirectory(IAlignmentInformation*, bool) override { return QDir(); }
    QDir GetReportDirectory(IReportSelector*) override { return QDir(); }
    QDir GetReportDirectory(IPdfReportData*) override { return QDir(); }
    QDir GetReportDirectory(IJob*) override { return QDir(); }
    bool RemoveReportDirectory(IAlignmentInformation*) override { return false; }
    bool RemoveReportDirectory(IReportSelector*) override { return false; }
    bool RemoveReportDirectory(IPdfReportData*) override { return false; }
    bool IsStorageAvailable() override { return available; }
    // Each lock and unlock records whether the backed-up log existed at that moment, so a test can
    // tell the file was removed between the two.
    void LockStorage() override
    {
        ++locks;
        logFileAtLock.append(DeviceFileExists(BackedUpLogFile));
    }
    void UnlockStorage() override
    {
        --locks;
        logFileAtUnlock.append(DeviceFileExists(BackedUpLogFile));
    }
    // A counter rather than a flag, so nested locks stay locked until each one is released.
    bool IsStorageLocked() override { return locks > 0; }
    bool HasFreeSpace() override { return true; }
    bool WasStorageFullAtStart() override { return false; }
    bool IsFreeSpaceWarningDismissed() override { return true; }
    void DismissFreeSpaceWarning() override {}
    bool HasSpaceFor(qint64) override { return true; }

    bool available = true;
    int locks = 0;
    QList<bool> logFileAtLock;
    QList<bool> logFileAtUnlock;
};

// Remembers what was stored: the camera preference as it stood when the preferences
// were saved, and whose target entries were stored.
class FakeDatabase : public IAlignmentDatabase
{
public:
    unsigned Version() override { return 7; }
    AntennaAlignmentReportData* SaveAlignmentReportData(ISiteInformation*, IGeolocation*, IOrientation*, IHeight*,
                                                        QDateTime, IMeasurementOptions*) override
    {
        return nullptr;
    }
    PathAlignmentReportData* SavePathReportData(IPathInformation*, IGeolocation*, IOrientation*, IOrientation*,
                                                IHeight*, QDateTime, IMeasurementOptions*) override
    {
        return nullptr;
    }
    AntennaAlignmentPdfReportData* GetAlignmentReportDataForSite(QString&) override { return nullptr; }
    PathAlignmentPdfReportData* GetPathAlignmentReportDataForSite(QString) override { return nullptr; }
    // The camera value is copied at save time, so later changes to the preferences do not alter
    // what the test sees was saved.
    bool SavePreferences(IPreferencesModel* model) override
    {
        savedPreferences.append(model);
        savedCameraEnabled.append(model->GetCameraEnabledSetting()->GetValue());
        return true;
    }
    bool RestorePreferences(IPreferencesModel*) override { return true; }
    QVector<QString> GetSiteIdentifiers() override { return {}; }
    QVector<QString> GetPathIdentifiers() override { return {}; }
    bool DeleteReportsBySiteAndSector(QString&, QString&) override { return false; }
    bool DeleteReportsByPath(QString&) override { return false; }
    bool DeleteReportsBySiteAndIndex(QString&, int) override { return false; }
    bool DeleteReportsByPathAndIndex(QString&, int) override { return false; }
    bool StoreInputContents(IAlignerModel* aligner) override
    {
        storedInputs.append(aligner);
        return true;
    }
    bool RestoreInputContents(IAlignerModel*) override { return true; }

    QList<IPreferencesModel*> savedPreferences;
    QList<bool> savedCameraEnabled;
    QList<IAlignerModel*> storedInputs;
};

// Hands out whatever database pointer is set, including null, which the test without a database
// relies on.
class FakeDatabaseManager : public IAlignmentDatabaseManager
{
public:
    IAlignmentDatabase* GetDatabase() override { return database; }
    IAlignmentDatabase* database = nullptr;
};

// Any object stands for the widget under the technician's finger: the filter watches the
// whole application.

// The power model with its timer driven by hand and the end of the program noted
// instead of carried out.
class PowerModelUnderTest : public PowerModel
{
public:
    // Calls the protected timer handler directly with timer id 0, so a test advances the model one
    // step without a real timer; each call stands for half a second.
    void Tick()
    {
        QTimerEvent event(0);
        timerEvent(&event);
    }
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            Tick();
    }
    // Statuses passed to EndProgram, in call order; empty while the program would still be
    // running.
    QList<int> endings;

protected:
    void EndProgram(int status) override { endings.append(status); }
};

// Looks up the predefined delay with exactly that many seconds and gives null when none matches.
AutoShutOffDelaySetting* DelayOf(unsigned seconds)
{
    for (AutoShutOffDelaySetting* value : AutoShutOffDelaySetting::AllValues()) {
        if (value->SecondsBeforePowerOff() == seconds)
            return value;
    }
    return nullptr;
}

// An instrument of the given revision with every collaborator the power model reaches,
// the process launcher and the physical memory recorded.
struct Bench
{
    // Every fake is hooked into the application model first and Construct comes last, so the model
    // is handed an application whose collaborators are all set.
    explicit Bench(HardwareRevision_t revision = HardwareRevision8)
    {
        revisions.revision = revision;
        database.database = &storedDatabase;
        application.revisionManager = &revisions;
        application.viewManager = &views;
        application.mcuLinkManager = &link;
        application.pathManager = &paths;
        application.preferencesModel = &preferences;
        application.alignerModel = &aligner;
        application.alignmentDatabaseManager = &database;
        application.logManager = &log;
        model.Construct(&application);
    }

    QByteArrayList Commands() const { return launcher.Commands(); }
    // Matches only the start of each logged message, so a test can check the fixed opening of a
    // message whose ending it does not fix.
    bool HasError(const QString& start) const
    {
        for (const FakeLogManager::ErrorEntry& entry : log.errors) {
            if (entry.message.startsWith(start))
                return true;
        }
        return false;
    }

    // Member order matters here. Each recorder is built before the ScopedEffect that takes its
    // address and, by reverse destruction order, outlives it. The model, declared last, is
    // destroyed first, while all its collaborators still exist.
    RecordingProcessLauncher launcher;
    ScopedEffect<IProcessLauncher> launcherInstalled{DeviceEffects::Processes(), &launcher};
    RecordingPhysicalMemory memory;
    ScopedEffect<IPhysicalMemory> memoryInstalled{DeviceEffects::PhysicalMemory(), &memory};
    FakeRevisionManager revisions;
    FakeViewManager views;
    FakeMCULinkManager link;
    FakePathManager paths;
    PreferencesModel preferences;
    AlignerModel aligner;
    FakeDatabase storedDatabase;
    FakeDatabaseManager database;
    FakeLogManager log;
    FakeApplicationModel application;
    PowerModelUnderTest model;
};

// Debug lines of a tick that repeat thousands of times are kept out of the test output.
struct QuietDebug
{
    // The rule holds only while this object lives, because the destructor replaces the rules when
    // the declaring test's scope ends.
    QuietDebug() { QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false")); }
    ~QuietDebug() { QLoggingCategory::setFilterRules(QString()); }
};
}

namespace
{
// What a row of the README's battery table says of one column: the power model's step
// (half a second each, counted from the first one that reads the voltage) on which the
// instrument first asks to be powered off and on which it powers off; 0 for never.
struct BatteryOutcome
{
    // Steps are 1-based: an event on the very first sampling tick is step 1, which leaves 0 free
    // to mean never.
    int askStep = 0;
    int powerOffStep = 0;
    // True only when the text holds a combination ReadOutcome understands; the test refuses to run
    // a row that was not read.
    bool read = false;
};

// "asks at once, stays on", "powers off at once", "asks after 23 s, powers off after 46 s".
BatteryOutcome ReadOutcome(const QString& text)
{
    // Compiled once across all calls; group 2 holds the seconds whenever the text is not "at
    // once".
    static const QRegularExpression asks(QStringLiteral("asks (at once|after ([0-9.]+) s)"));
    static const QRegularExpression powersOff(QStringLiteral("powers off (at once|after ([0-9.]+) s)"));
    auto step = [](const QRegularExpressionMatch& match) {
        // "at once" is step 1; otherwise the seconds are doubled and rounded, so "after 23 s"
        // gives qRound(46.0) = 46.
        return match.captured(1) == QLatin1String("at once") ? 1 : qRound(match.captured(2).toDouble() * 2.0);
    };
    BatteryOutcome outcome;
    const QRegularExpressionMatch ask = asks.match(text);
    const QRegularExpressionMatch off = powersOff.match(text);
    // For "asks after 23 s, powers off after 46 s" this yields askStep 46 and powerOffStep 92, and
    // the text counts as read because it lacks "stays on".
    if (off.hasMatch()) {
        outcome.powerOffStep = step(off);
        // Powering off because the battery is empty asks on the same step, at the latest.
        outcome.askStep = ask.hasMatch() ? step(ask) : outcome.powerOffStep;
        outcome.read = !text.contains(QLatin1String("stays on"));
    } else if (ask.hasMatch()) {
        outcome.askStep = step(ask);
        outcome.read = text.contains(QLatin1String("stays on"));
    }
    return outcome;
}

// The README's battery table, one row a voltage: microvolts, at a start, while running.
QList<QStringList> ReadmeBatteryTable()
{
    // A missing file or header gives an empty list, which the data function then reports as a
    // table without four rows.
    QFile file(TestPaths::SourceFolder() + QStringLiteral("/README.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString readme = QString::fromUtf8(file.readAll());
    const int header = readme.indexOf(QStringLiteral("| `voltage_now` | at a start | while running |"));
    if (header < 0)
        return {};
    QList<QStringList> rows;
    // The split starts at the header itself, so index 0 is the header and index 1 its separator
    // row. Rows are taken from index 2 up to the first line that does not start with a bar.
    const QStringList lines = readme.mid(header).split(QLatin1Char('\n'));
    for (int line = 2; line < lines.size() && lines.at(line).startsWith(QLatin1Char('|')); ++line) {
        QStringList cells = lines.at(line).split(QLatin1Char('|'));
        // Splitting "| a | b | c |" on bars gives an empty string before the first bar and after
        // the last; mid drops those two, leaving the three cells.
        cells = cells.mid(1, cells.size() - 2);
        for (QString& cell : cells)
            cell = cell.trimmed();
        rows << cells;
    }
    return rows;
}
}

class PowerModelTests : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before every test function, so each one starts with the button up.
    void init()
    {
        // The button is up unless a test presses it.
        WriteDeviceFile(ButtonValueFile, "0\n");
    }

    // Also removes a directory at each path, because one test makes a directory where the
    // backlight file belongs so that opening it fails.
    void cleanup()
    {
        for (const QString& file : {BacklightFile, GpioExportFile, ButtonValueFile, VoltageFile, BackedUpLogFile}) {
            const QString path = DevicePath::Map(file);
            QFile::remove(path);
            QDir(path).removeRecursively();
        }
    }

    // Rows pair a requested percentage with the text expected in the driver file and the
    // percentage read back. Anything above 100, up to the largest unsigned value, is written as
    // full. Reading back loses a little: 50 returns 49 and 1 returns 0.
    void theBacklightTakesTheBrightness_data()
    {
        QTest::addColumn<unsigned>("percent");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<unsigned>("readBack");
        QTest::newRow("half") << 50u << QByteArray("135") << 49u;
        QTest::newRow("full") << 100u << QByteArray("255") << 100u;
        QTest::newRow("beyond full") << 250u << QByteArray("255") << 100u;
        QTest::newRow("off") << 0u << QByteArray("16") << 0u;
        QTest::newRow("one percent") << 1u << QByteArray("18") << 0u;
        QTest::newRow("largest") << 4294967295u << QByteArray("255") << 100u;
    }

    void theBacklightTakesTheBrightness()
    {
        QFETCH(unsigned, percent);
        QFETCH(QByteArray, written);
        QFETCH(unsigned, readBack);
        // The file starts at a value no row expects, so each comparison shows that the model wrote
        // it.
        WriteDeviceFile(BacklightFile, "200");
        Bench bench;
        bench.model.SetBrightness(percent);
        QCOMPARE(ReadDeviceFile(BacklightFile), written);
        QCOMPARE(bench.model.GetBrightness(), readBack);
        QVERIFY(bench.log.errors.isEmpty());
    }

    void aBacklightThatCannotBeOpenedIsLogged()
    {
        // Before Construct there is no backlight to write to.
        PowerModelUnderTest unconstructed;
        unconstructed.SetBrightness(50);
        // Even with no file written, 50 reads back as 49, so the read-back value does not depend
        // on the file.
        QCOMPARE(unconstructed.GetBrightness(), 49u);
        QVERIFY(!DeviceFileExists(BacklightFile));

        // A directory in place of the file makes the open fail, which must log exactly one error
        // naming PowerModel.cpp as its source.
        QVERIFY(QDir().mkpath(DevicePath::Map(BacklightFile)));
        Bench bench;
        bench.model.SetBrightness(50);
        QCOMPARE(bench.log.errors.size(), 1);
        QCOMPARE(bench.log.errors.first().message, QStringLiteral("Failed to open brightness driver file"));
        QVERIFY(bench.log.errors.first().sourceFile.endsWith(QStringLiteral("PowerModel.cpp")));
    }

    void theHeldPowerButtonRequestsPowerOff_data()
    {
        // Each character of buttonValues is the value file on one tick, and the matching digit of
        // requests is the expected request. Only '1' counts as held; '2' reads as up. A hold that
        // reaches 3 keeps 3 after release, so "11100" gives 1, 2, 3, 3, 3, while a shorter hold
        // drops back to 0.
        QTest::addColumn<QByteArray>("buttonValues");
        QTest::addColumn<QByteArray>("requests");
        QTest::newRow("held for three ticks") << QByteArray("111") << QByteArray("123");
        QTest::newRow("let go on the second tick") << QByteArray("10") << QByteArray("10");
        QTest::newRow("let go after the third tick") << QByteArray("11100") << QByteArray("12333");
        QTest::newRow("held on") << QByteArray("11111") << QByteArray("12345");
        QTest::newRow("short presses") << QByteArray("110110") << QByteArray("120120");
        QTest::newRow("other values count as up") << QByteArray("1121") << QByteArray("1201");
    }

    void theHeldPowerButtonRequestsPowerOff()
    {
        QFETCH(QByteArray, buttonValues);
        QFETCH(QByteArray, requests);
        Bench bench;
        bench.model.Tick(); // makes the button's line available
        // The first tick exports pin 7 and reads no press yet, so the request is still 0.
        QCOMPARE(ReadDeviceFile(GpioExportFile), QByteArray("7"));
        QCOMPARE(bench.model.GetPowerOffRequest(), 0);

        for (int i = 0; i < buttonValues.size(); ++i) {
            WriteDeviceFile(ButtonValueFile, QByteArray(1, buttonValues[i]) + '\n');
            bench.model.Tick();
            // Subtracting '0' turns the digit character into its number.
            QCOMPARE(bench.model.GetPowerOffRequest(), requests[i] - '0');
        }
        bench.model.ClearPowerOffRequest();
        QCOMPARE(bench.model.GetPowerOffRequest(), 0);
        QVERIFY(bench.log.errors.isEmpty());
        QVERIFY(bench.Commands().isEmpty()); // the screen decides; nothing powers off here
    }

    void aBoardWithoutAPowerButtonIsNotWatched()
    {
        // The development host gets no button pin, so even a held value file is never exported or
        // counted.
        Bench bench(HardwareRevisionDevelopmentHost);
        WriteDeviceFile(ButtonValueFile, "1\n");
        bench.model.Ticks(5);
        QVERIFY(!DeviceFileExists(GpioExportFile));
        QCOMPARE(bench.model.GetPowerOffRequest(), 0);
    }

    void unreadableButtonValuesAreLoggedAndRetried_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("error");
        // Three ways a read can fail, each with its own message: a missing file, an empty file,
        // and text with no number.
        QTest::newRow("no value file") << QByteArray() << true << "Failed to open gpio value file";
        QTest::newRow("empty") << QByteArray() << false << "Failed to read from GPIO file";
        QTest::newRow("no number") << QByteArray("high\n") << false
                                   << "Failed to read a value from the GPIO value file";
    }

    void unreadableButtonValuesAreLoggedAndRetried()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, missing);
        QFETCH(QString, error);
        Bench bench;
        WriteDeviceFile(ButtonValueFile, "1\n");
        bench.model.Ticks(2); // export, then held once
        QCOMPARE(bench.model.GetPowerOffRequest(), 1);
        if (missing)
            QVERIFY(QFile::remove(DevicePath::Map(ButtonValueFile)));
        else
            WriteDeviceFile(ButtonValueFile, value);
        bench.model.Tick();
        QCOMPARE(bench.log.errors.size(), 1);
        QCOMPARE(bench.log.errors.first().message, error);
        QCOMPARE(bench.model.GetPowerOffRequest(), 1); // a failed read changes nothing
        WriteDeviceFile(ButtonValueFile, "1\n");
        bench.model.Tick();
        // The count goes on from 1 to 2, so the failed tick counted neither as a release nor as a
        // press.
        QCOMPARE(bench.model.GetPowerOffRequest(), 2);
    }

    void anIdleInstrumentPowersOffAfterTheDelay_data()
    {
        QTest::addColumn<unsigned>("seconds");
        QTest::newRow("15 minutes") << 900u;
        QTest::newRow("30 minutes") << 1800u;
        QTest::newRow("60 minutes") << 3600u;
    }

    void anIdleInstrumentPowersOffAfterTheDelay()
    {
        QFETCH(unsigned, seconds);
        Bench bench;
        AutoShutOffDelaySetting* delay = DelayOf(seconds);
        QVERIFY(delay);
        bench.preferences.GetAutoShutOffDelaySetting()->SetCurrentValue(delay);

        const int tick = int(2 * seconds + 2); // D + 1 seconds at two ticks a second
        // For 900 s this runs 1801 ticks with nothing launched. The 1802nd tick launches poweroff
        // and ends the program with status 0.
        bench.model.Ticks(tick - 1);
        QVERIFY(bench.Commands().isEmpty());
        QVERIFY(bench.model.endings.isEmpty());
        bench.model.Tick();
        QCOMPARE(bench.Commands(), QByteArrayList{"poweroff"});
        QCOMPARE(bench.model.endings, QList<int>{0});
    }

    void aPressAnywhereRestartsTheWait()
    {
        Bench bench;
        bench.preferences.GetAutoShutOffDelaySetting()->SetCurrentValue(DelayOf(900));
        // The model filters events for the whole application, so a press sent to a plain QObject
        // reaches it.
        QCoreApplication::instance()->installEventFilter(&bench.model);
        QObject widget;

        // 1801 ticks is one short of the 900 s delay. The press restarts the count, so 1801 more
        // still do not power off, and the next tick does.
        bench.model.Ticks(1801);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &press);
        bench.model.Ticks(1801);
        QVERIFY(bench.Commands().isEmpty());
        bench.model.Tick();
        QCOMPARE(bench.Commands(), QByteArrayList{"poweroff"});
        QCoreApplication::instance()->removeEventFilter(&bench.model);
    }

    void noAutomaticPowerOffDuringAFirmwareUpgradeOrWhenSwitchedOff()
    {
        Bench bench;
        bench.preferences.GetAutoShutOffDelaySetting()->SetCurrentValue(DelayOf(900));
        bench.views.screen = FirmwareUpgrade;
        // 4000 ticks, well past the 1802 that 900 s needs, pass on the upgrade screen without a
        // power-off.
        bench.model.Ticks(4000);
        QVERIFY(bench.Commands().isEmpty());

        // Leaving the upgrade screen starts the wait afresh.
        bench.views.screen = MainMenu;
        bench.model.Ticks(1801);
        QVERIFY(bench.Commands().isEmpty());

        // While switched off, 4000 ticks power nothing off, yet one tick after switching back on
        // does. Unlike leaving the upgrade screen, switching off and on does not restart the wait.
        bench.model.SetAutoPowerOffEnabled(false);
        bench.model.Ticks(4000);
        QVERIFY(bench.Commands().isEmpty());
        bench.model.SetAutoPowerOffEnabled(true);
        bench.model.Tick();
        QCOMPARE(bench.Commands(), QByteArrayList{"poweroff"});
    }

    void aDevelopmentHostNeverMapsMemoryAndOnlyRecordsThePowerOff()
    {
        QuietDebug quiet; // the missing power button is reported on every tick
        Bench bench(HardwareRevisionDevelopmentHost);
        // This voltage lies between the 2.6 V and 3.0 V rows that power a board-8 instrument off
        // at once; on this host it must change nothing.
        WriteDeviceFile(VoltageFile, "2900000\n");
        bench.preferences.GetAutoShutOffDelaySetting()->SetCurrentValue(DelayOf(900));
        bench.model.Ticks(1802);
        // No register access happens at all on this host, and external power is reported absent.
        QVERIFY(bench.memory.Accesses().isEmpty());
        QVERIFY(!bench.model.IsExternalPowerPresent());
        // The battery of a development host is never read.
        QCOMPARE(bench.model.GetPowerState(), PowerStateNormal);
        QCOMPARE(bench.model.GetPowerOffRequest(), 0);
        // The idle power-off goes through the process effect, which only records it here.
        QCOMPARE(bench.Commands(), QByteArrayList{"poweroff"});
    }

    void theDefaultEffectsOfATestHostAreRecordings()
    {
        // Without any Bench installing recorders, both effects are already recorders, so a test
        // with no Bench still only records.
        QVERIFY(dynamic_cast<RecordingProcessLauncher*>(&DeviceEffects::Processes().Get()));
        QVERIFY(dynamic_cast<RecordingPhysicalMemory*>(&DeviceEffects::PhysicalMemory().Get()));
    }

    void externalPowerIsReadFromTheRegister_data()
    {
        QTest::addColumn<int>("revision");
        QTest::addColumn<quint8>("registerValue");
        QTest::addColumn<bool>("present");
        // The rows show that external power needs both bits of 0x18 set, while either bit alone
        // reads as absent.
        QTest::newRow("both bits") << 8 << quint8(0x18) << true;
        QTest::newRow("every bit") << 9 << quint8(0xFF) << true;
        QTest::newRow("one bit") << 8 << quint8(0x10) << false;
        QTest::newRow("the other bit") << 11 << quint8(0x08) << false;
        QTest::newRow("unrecognised board") << 0 << quint8(0x18) << true;
    }

    void externalPowerIsReadFromTheRegister()
    {
        QFETCH(int, revision);
        QFETCH(quint8, registerValue);
        QFETCH(bool, present);
        QuietDebug quiet;
        Bench bench(static_cast<HardwareRevision_t>(revision));
        bench.memory.SetValue(registerValue);
        // One tick makes exactly one register access, at the fixed page and offset checked below.
        bench.model.Tick();
        QCOMPARE(bench.model.IsExternalPowerPresent(), present);
        const QList<RecordingPhysicalMemory::Access> accesses = bench.memory.Accesses();
        QCOMPARE(accesses.size(), 1);
        QCOMPARE(accesses.first().pageAddress, quint64(0x47401000u));
        QCOMPARE(accesses.first().offset, 0xC60u);
    }

    void aFailedRegisterReadKeepsTheLastValue()
    {
        Bench bench;
        // After a good read, failed reads keep the last value even though the recorder now holds
        // 0; only a successful read of 0 changes it.
        bench.memory.SetValue(0x18);
        bench.model.Tick();
        QVERIFY(bench.model.IsExternalPowerPresent());
        bench.memory.SetValue(0);
        bench.memory.SetResult(IPhysicalMemory::Result::DeviceNotOpened);
        bench.model.Tick();
        QVERIFY(bench.model.IsExternalPowerPresent());
        bench.memory.SetResult(IPhysicalMemory::Result::PageNotMapped);
        bench.model.Tick();
        QVERIFY(bench.model.IsExternalPowerPresent());
        bench.memory.SetResult(IPhysicalMemory::Result::Read);
        bench.model.Tick();
        QVERIFY(!bench.model.IsExternalPowerPresent());
    }

    void thePowerStateFollowsTheFuelGauge_data()
    {
        QTest::addColumn<QByteArray>("voltageNow");
        QTest::addColumn<int>("state");
        // Thresholds shown by the rows: 3.5 V and above is normal, below that down to 3.1 V is
        // low, and below 3.1 V is critical. 4.4 V and text with no number leave the state normal.
        QTest::newRow("full") << QByteArray("4200000\n") << int(PowerStateNormal);
        QTest::newRow("3.5 V") << QByteArray("3500000\n") << int(PowerStateNormal);
        QTest::newRow("3.49 V") << QByteArray("3490000\n") << int(PowerStateLow);
        QTest::newRow("3.1 V") << QByteArray("3100000\n") << int(PowerStateLow);
        QTest::newRow("3.09 V") << QByteArray("3090000\n") << int(PowerStateCritical);
        QTest::newRow("4.4 V is no reading") << QByteArray("4400000\n") << int(PowerStateNormal);
        QTest::newRow("no number") << QByteArray("unknown\n") << int(PowerStateNormal);
    }

    void thePowerStateFollowsTheFuelGauge()
    {
        QFETCH(QByteArray, voltageNow);
        QFETCH(int, state);
        Bench bench;
        QCOMPARE(bench.model.GetPowerState(), PowerStateNormal); // 4.2 V until a reading
        WriteDeviceFile(VoltageFile, voltageNow);
        // One tick takes one gauge sample, and as the first sample it sets the state directly.
        bench.model.Tick();
        QCOMPARE(int(bench.model.GetPowerState()), state);
    }

    void theGaugeVoltageIsSmoothed()
    {
        Bench bench;
        WriteDeviceFile(VoltageFile, "3600000\n");
        bench.model.Tick();
        // One low reading moves the filtered voltage only a twentieth of the way: 3.57 V.
        WriteDeviceFile(VoltageFile, "3000000\n");
        bench.model.Tick();
        QCOMPARE(bench.model.GetPowerState(), PowerStateNormal);
        QCOMPARE(bench.model.GetPowerOffRequest(), 0);
        QVERIFY(bench.Commands().isEmpty());
        bench.model.Ticks(3); // 3.543, 3.516, 3.490 V
        QCOMPARE(bench.model.GetPowerState(), PowerStateLow);
    }

    void aLowBatteryRequestsPowerOffAgainAfterAMinute()
    {
        Bench bench;
        WriteDeviceFile(VoltageFile, "3050000\n");
        // 3.05 V is critical, so the first tick asks for power-off with request 3 but launches
        // nothing.
        bench.model.Tick();
        QCOMPARE(bench.model.GetPowerOffRequest(), 3);
        QCOMPARE(bench.model.GetPowerState(), PowerStateCritical);
        QVERIFY(bench.Commands().isEmpty());

        bench.model.ClearPowerOffRequest();
        // Once the request is cleared, 120 ticks (one minute at half a second each) pass quietly,
        // and the 121st asks again.
        bench.model.Ticks(120);
        QCOMPARE(bench.model.GetPowerOffRequest(), 0);
        bench.model.Tick();
        QCOMPARE(bench.model.GetPowerOffRequest(), 3);
        QVERIFY(bench.Commands().isEmpty());
    }

    // The README's battery table holds for the power model, row by row: what a voltage in
    // the fuel gauge's file does at a start (the first sample taken as it is) and written
    // while the program runs with a full battery (the filter then closes in on it), watched
    // for twenty minutes.
    void theReadmesBatteryTableHolds_data()
    {
        QTest::addColumn<QByteArray>("voltageNow");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("outcome");
        const QList<QStringList> rows = ReadmeBatteryTable();
        // Four voltages give eight test rows: one at a start and one while running for each.
        QVERIFY2(rows.size() == 4, "the README has no battery table of four voltages");
        for (const QStringList& row : rows) {
            QVERIFY2(row.size() == 3, qPrintable(row.join(QLatin1Char('|'))));
            // The first word of the voltage cell is the microvolt value written to the gauge file.
            const QByteArray microvolts = row.at(0).section(QLatin1Char(' '), 0, 0).toLatin1();
            QTest::addRow("%s at a start", microvolts.constData()) << microvolts << false << row.at(1);
            QTest::addRow("%s while running", microvolts.constData()) << microvolts << true << row.at(2);
        }
    }

    void theReadmesBatteryTableHolds()
    {
        QFETCH(QByteArray, voltageNow);
        QFETCH(bool, running);
        QFETCH(QString, outcome);
        const BatteryOutcome said = ReadOutcome(outcome);
        QVERIFY2(said.read, qPrintable(QStringLiteral("not read: ") + outcome));
        QuietDebug quiet;
        Bench bench;
        // While running, a first 4.1 V sample seeds the filter, so the table's voltage is
        // approached gradually instead of taken as is.
        if (running) {
            WriteDeviceFile(VoltageFile, "4100000\n");
            bench.model.Tick();
            QCOMPARE(bench.model.GetPowerOffRequest(), 0);
        }
        WriteDeviceFile(VoltageFile, voltageNow + '\n');
        int askStep = 0;
        int powerOffStep = 0;
        // 2400 steps make twenty minutes. The loop stops at the step that ends the program, so
        // later ticks cannot shift the recorded steps.
        for (int step = 1; step <= 2400 && powerOffStep == 0; ++step) {
            bench.model.Tick();
            // A request of 3 or more counts as asking, and only the first such step is kept.
            if (askStep == 0 && bench.model.GetPowerOffRequest() >= 3)
                askStep = step;
            if (!bench.model.endings.isEmpty())
                powerOffStep = step;
        }
        QCOMPARE(askStep, said.askStep);
        QCOMPARE(powerOffStep, said.powerOffStep);
        // A power-off must launch exactly one poweroff command; a row that stays on launches none.
        QCOMPARE(bench.Commands(), powerOffStep ? QByteArrayList{"poweroff"} : QByteArrayList());
    }

    void anEmptyBatteryPowersOffAtOnce_data()
    {
        QTest::addColumn<int>("revision");
        QTest::addColumn<QByteArray>("voltageNow");
        QTest::addColumn<float>("mcuVolts");
        QTest::addColumn<bool>("powerOff");
        QTest::addColumn<int>("request");
        // On boards 8 and 9, a gauge at 3.0 V or 2.6 V powers off, while 2.4 V is no reading.
        // Revision 11 ignores the gauge and uses the MCU voltage: 3.0 V powers off, 3.05 V only
        // asks, and 2.4 V does nothing. Revision 0 does nothing at all.
        QTest::newRow("gauge at 3.0 V") << 8 << QByteArray("3000000\n") << 0.0f << true << 3;
        QTest::newRow("gauge at 2.6 V") << 9 << QByteArray("2600000\n") << 0.0f << true << 3;
        QTest::newRow("gauge at 2.4 V is no reading") << 8 << QByteArray("2400000\n") << 0.0f << false << 0;
        QTest::newRow("MCU at 3.0 V") << 11 << QByteArray() << 3.0f << true << 3;
        QTest::newRow("MCU at 3.05 V") << 11 << QByteArray() << 3.05f << false << 3;
        QTest::newRow("MCU at 2.4 V") << 11 << QByteArray() << 2.4f << false << 0;
        QTest::newRow("gauge is not read on board 10") << 11 << QByteArray("3000000\n") << 0.0f << false << 0;
        QTest::newRow("unrecognised board") << 0 << QByteArray("3000000\n") << 3.0f << false << 0;
    }

    void anEmptyBatteryPowersOffAtOnce()
    {
        QFETCH(int, revision);
        QFETCH(QByteArray, voltageNow);
        QFETCH(float, mcuVolts);
        QFETCH(bool, powerOff);
        QFETCH(int, request);
        QuietDebug quiet;
        Bench bench(static_cast<HardwareRevision_t>(revision));
        if (!voltageNow.isEmpty())
            WriteDeviceFile(VoltageFile, voltageNow);
        bench.link.voltage = mcuVolts;
        // A zero voltage marks the MCU reading invalid, so the gauge rows give the model no MCU
        // value.
        bench.link.voltageValid = mcuVolts > 0.0f;
        bench.model.Tick();
        QCOMPARE(bench.Commands(), powerOff ? QByteArrayList{"poweroff"} : QByteArrayList());
        QCOMPARE(bench.model.endings.size(), powerOff ? 1 : 0);
        QCOMPARE(bench.model.GetPowerOffRequest(), request);
    }

    void powerOffAndRebootSaveTheTechniciansWork_data()
    {
        QTest::addColumn<bool>("reboot");
        QTest::newRow("power off") << false;
        QTest::newRow("reboot") << true;
    }

    void powerOffAndRebootSaveTheTechniciansWork()
    {
        QFETCH(bool, reboot);
        Bench bench;
        // An old log is placed on the data partition so that its removal can be seen.
        WriteDeviceFile(BackedUpLogFile, "old log\n");
        QCoreApplication::instance()->installEventFilter(&bench.model);
        QObject widget;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // Before the power-off, the filter lets a press through.
        QVERIFY(!bench.model.eventFilter(&widget, &press));

        // A job's alignment settings are in force; the technician's own are stored.
        const bool technicianCamera = bench.preferences.GetCameraEnabledSetting()->GetValue();
        AlignmentSettings job;
        job.CameraEnabled()->SetValue(!technicianCamera);
        // The job's settings now override the technician's camera choice, which must be put back
        // before saving.
        bench.preferences.ApplyAlignmentSettings(&job);
        QCOMPARE(bench.preferences.GetCameraEnabledSetting()->GetValue(), !technicianCamera);

        if (reboot)
            bench.model.Reboot();
        else
            bench.model.PowerOff();

        QCOMPARE(bench.storedDatabase.savedPreferences,
                 QList<IPreferencesModel*>{static_cast<IPreferencesModel*>(&bench.preferences)});
        // Preferences are saved once, carrying the technician's camera value as it stood at save
        // time, so the job's value was undone first.
        QCOMPARE(bench.storedDatabase.savedCameraEnabled, QList<bool>{technicianCamera});
        QCOMPARE(bench.storedDatabase.storedInputs,
                 QList<IAlignerModel*>{static_cast<IAlignerModel*>(&bench.aligner)});
        QCOMPARE(bench.Commands(), QByteArrayList{reboot ? "reboot" : "poweroff"});
        QCOMPARE(bench.model.endings, QList<int>{0});

        // The log file on the data partition went, under the storage lock.
        QVERIFY(!DeviceFileExists(BackedUpLogFile));
        // The log existed at the lock and was gone at the unlock: it was removed inside a single
        // lock, which was released again.
        QCOMPARE(bench.paths.logFileAtLock, QList<bool>{true});
        QCOMPARE(bench.paths.logFileAtUnlock, QList<bool>{false});
        QCOMPARE(bench.paths.locks, 0);

        // The instrument is going down: touches reach no screen any more.
        QVERIFY(bench.model.eventFilter(&widget, &press));
        QVERIFY(bench.model.eventFilter(&widget, &release));
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        // Key presses still pass; only mouse presses and releases are swallowed.
        QVERIFY(!bench.model.eventFilter(&widget, &key));
        QVERIFY(bench.log.errors.isEmpty());
        QCoreApplication::instance()->removeEventFilter(&bench.model);
    }

    void theDataPartitionIsLeftAloneWhileAUsbHostHasIt()
    {
        Bench bench;
        // With storage unavailable, the log file stays and no lock is taken.
        bench.paths.available = false;
        WriteDeviceFile(BackedUpLogFile, "old log\n");
        bench.model.PowerOff();
        QCOMPARE(ReadDeviceFile(BackedUpLogFile), QByteArray("old log\n"));
        QVERIFY(bench.paths.logFileAtLock.isEmpty());
        // The rest of the power-off goes on.
        QCOMPARE(bench.storedDatabase.savedPreferences.size(), 1);
        QCOMPARE(bench.Commands(), QByteArrayList{"poweroff"});
    }

    void withoutADatabaseNothingIsSaved()
    {
        Bench bench;
        // A null database skips both saves, yet the reboot is still launched and the program still
        // ends with status 0.
        bench.database.database = nullptr;
        bench.model.Reboot();
        QVERIFY(bench.storedDatabase.savedPreferences.isEmpty());
        QVERIFY(bench.storedDatabase.storedInputs.isEmpty());
        QCOMPARE(bench.Commands(), QByteArrayList{"reboot"});
        QCOMPARE(bench.model.endings, QList<int>{0});
    }

    void aCommandThatCannotStartIsLogged_data()
    {
        QTest::addColumn<bool>("reboot");
        QTest::addColumn<QString>("error");
        QTest::newRow("power off") << false << "Unable to start poweroff process ";
        QTest::newRow("reboot") << true << "Unable to start reboot process ";
    }

    void aCommandThatCannotStartIsLogged()
    {
        QFETCH(bool, reboot);
        QFETCH(QString, error);
        Bench bench;
        // Every launch fails with EAGAIN. The error is checked only for its opening, since the
        // test does not fix how it ends.
        bench.launcher.SetFailure(EAGAIN);
        if (reboot)
            bench.model.Reboot();
        else
            bench.model.PowerOff();
        QVERIFY2(bench.HasError(error), qPrintable(error));
        QCOMPARE(bench.log.errors.size(), 1);
        QObject widget;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // After a failed launch the filter still passes presses, so the screen stays usable, while
        // the program is still ended with status 0.
        QVERIFY(!bench.model.eventFilter(&widget, &press));
        QCOMPARE(bench.model.endings, QList<int>{0});
    }
};

// Defines main for this test class; the moc include below is needed because a Q_OBJECT class is
// declared in this .cpp file.
TARVELL_TEST_MAIN(PowerModelTests)
#include "tst_powermodel.moc"
