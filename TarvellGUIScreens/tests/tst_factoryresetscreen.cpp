/*
 * Drives the factory reset screen through its warning, notice, resetting and result pages and
 * checks what the reset leaves in the model and in the database file. ResetRig puts non-default
 * preferences, one measurement and a stored site target into a version-7 file, and records a
 * census of the file before anything runs. One test covers the successful run. A data-driven test
 * injects one failure per row and expects the steps after it not to run. Further tests cover a
 * file kept at schema version 5, a receiver that must be reprogrammed, and leaving the screen by
 * either button.
 */
#include "FactoryResetScreen.h"

#include "AlignmentDatabaseVersion5.h"
#include "DatabaseTestFixture.h"
#include "DebugCapture.h"
#include "GrabWidget.h"
#include "INumericSetting.h"
#include "IPreferencesModel.h"
#include "ITextSetting.h"
#include "OlderSchemaFixture.h"
#include "PreferencesModel.h"
#include "ScriptedServiceModels.h"
#include "ServiceScreenRig.h"
#include "SiteInformation.h"
#include "TarvellTest.h"

#include <QProcess>

namespace
{
// What the sqlite3 tool reads from a file, one line per row, columns joined by "|".
QString Sqlite(const QString& path, const QString& sql)
{
    // Runs the sqlite3 command-line tool with the file and the statement as its two arguments, so
    // the tool must be on the PATH.
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {path, sql});
    // A timeout after ten seconds or a non-zero exit returns the tool's error text, so the
    // QCOMPARE that receives it fails and shows why.
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(tool.readAllStandardError());
    // Trimming drops the final newline, so a single value compares as, for example, "0".
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The reset screen over a version-7 database with one measurement, non-default
// preferences and a stored site target; the current target set, the backlight at 80.
struct ResetParts
{
    // Listed before the screen rig's base, so the files and the manager exist before
    // ServiceScreenRig is constructed and stores the address of databases into the model.
    DatabaseTest::Files files;
    SettableDatabaseManager databases;
};

struct ResetRig : ResetParts, ServiceScreenRig<FactoryResetScreen>
{
    ResetRig()
        : ServiceScreenRig([this](GuiTestApplicationModel& m) { m.alignmentDatabaseManager = &databases; })
    {
        // The manager hands out the fixture's own version-7 database unless a test replaces or
        // clears this pointer.
        databases.database = files.database.get();
        // Every value set here differs from its default, so a reset that ran can be told apart
        // from one that did not; the serial number and calibration date are expected to survive
        // the reset.
        model.preferences->GetAzimuthThresholdSetting()->SetValue(2.5);
        model.preferences->GetBluetoothDisplayNameSetting()->SetValue(QStringLiteral("Rig 7"));
        model.preferences->GetCalibrationDateSetting()->SetValue(QStringLiteral("03/15/2017"));
        model.preferences->GetSerialNumberSetting()->SetValue(4711);
        // Writes the altered preferences into the file, so the reset must overwrite them on disk
        // and not just in memory.
        files.database->SavePreferences(model.preferences.get());
        DatabaseTest::AntennaSample sample;
        sample.SaveTo(files.database.get());
        model.aligner.site = &target;
        files.database->StoreInputContents(&model.aligner);
        // 80 differs from the 50 that the reset is expected to set.
        model.power.brightness = 80;
        // Taken last, so the snapshot includes the preferences, the sample and the stored target,
        // and later comparisons show whether the measurements changed.
        census = DatabaseTest::Census(files);
    }

    // Through the warning and the notice to the reset, which runs half a second after the
    // resetting page is drawn; its result page is drawn on the next tick.
    void RunReset()
    {
        // Each press is followed by a tick because the next page is drawn only on the tick.
        Appear();
        QTest::mousePress(Button("AcceptButton"), Qt::LeftButton);
        Tick();
        QTest::mousePress(Button("AcceptButton"), Qt::LeftButton);
        Tick();
        QCOMPARE(Label("CaptionLabel")->text(), QStringLiteral("Resetting..."));
        QVERIFY(!Button("AcceptButton")->isEnabled());
        QVERIFY(!Button("RejectButton")->isEnabled());
        GrabWidget(&screen, QStringLiteral("factoryreset-resetting"), true);
        // Any of these signs shows that the log step, which the reset runs first, has happened: a
        // removal, a logged error, or the debug line that the "logs" fault row produces.
        QTRY_VERIFY_WITH_TIMEOUT(model.log.removals > 0 || model.log.errors.size() > 0 ||
                                     debug.Lines().contains(QStringLiteral("Failed to reset logs")),
                                 3000);
        // Without this tick the result page would not yet be drawn.
        Tick();
    }
    QString Caption() const { return Label("CaptionLabel")->text(); }
    // Only the message of each logged error is kept, so tests can compare the whole list with one
    // QStringList.
    QStringList Errors() const
    {
        QStringList messages;
        for (const FakeLogManager::ErrorEntry& error : model.log.errors)
            messages.append(error.message);
        return messages;
    }

    // The float values are stored into the file through StoreInputContents, so the reset has a
    // stored target to clear.
    SiteInformation target{QStringLiteral("North Ridge"), QStringLiteral("A"), QStringLiteral("1"), 123.25f, 1.5f,
                           0.5f};
    // Compared against a new census after the reset; equal strings mean the measurements were left
    // alone.
    QString census;
    DebugCapture debug;
};
}

class TestFactoryResetScreen : public QObject
{
    Q_OBJECT

private slots:
    void ResetOnAVersion7File();
    void AFailingStepStopsThere_data();
    void AFailingStepStopsThere();
    void ResetOnAFileLeftAtVersion5();
    void SerialReceiverIsReprogrammed();
    void CompleteLeavesAndRejectReturns();
};

void TestFactoryResetScreen::ResetOnAVersion7File()
{
    ResetRig rig;
    rig.RunReset();
    QCOMPARE(rig.Caption(), QStringLiteral("Factory reset complete!"));
    QVERIFY(rig.Button("AcceptButton")->isEnabled());
    QVERIFY(!rig.Button("RejectButton")->isEnabled());
    QVERIFY(rig.Errors().isEmpty());
    GrabWidget(&rig.screen, QStringLiteral("factoryreset-complete"), true);

    const QString path = rig.files.mainPath;
    // The three thresholds return to 1.0 and the display name to "Tarvell", while 4711 and
    // "03/15/2017" are the values set by the rig, so the serial number and calibration date are
    // kept.
    QCOMPARE(Sqlite(path, QStringLiteral("SELECT AzimuthThreshold, TiltThreshold, RollThreshold, BluetoothDisplayName, "
                                         "SerialNumber, CalibrationDate FROM Preferences")),
             QStringLiteral("1.0|1.0|1.0|Tarvell|4711|03/15/2017"));
    // The stored target's row is gone.
    QCOMPARE(Sqlite(path, QStringLiteral("SELECT COUNT(*) FROM SiteScreenContents")), QStringLiteral("0"));
    QCOMPARE(DatabaseTest::Census(rig.files), rig.census);
    QCOMPARE(rig.model.log.removals, 1);
    // The backlight goes from the rig's 80 to 50.
    QCOMPARE(rig.model.power.brightness, 50u);
    QVERIFY(!rig.model.aligner.site);
    QVERIFY(!rig.model.aligner.path);
    // The default receiver version is no serial receiver: it is not reprogrammed.
    QCOMPARE(rig.model.gps.reuploads, 0);
}

// Columns: the fault to inject, the one error expected in the log (empty when none is logged), and
// whether the in-memory preferences are back to defaults when the run stops.
void TestFactoryResetScreen::AFailingStepStopsThere_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("defaultsRestored");
    // A failed log removal only writes a debug line, and the defaults are not yet restored, so
    // this step runs before the preferences are reset.
    QTest::newRow("logs") << "logs" << "" << false;
    // Setting the firmware version to "N/A" makes the receiver step run, and the reupload is then
    // made to fail.
    QTest::newRow("receiver") << "receiver" << "Failed to reprogram GNSS" << true;
    // With no database at all, the preferences step fails before any file is touched.
    QTest::newRow("no database") << "null" << "Failed to save preferences in database" << true;
    QTest::newRow("missing file") << "missing" << "Failed to save preferences in database" << true;
    QTest::newRow("corrupt file") << "text" << "Failed to save preferences in database" << true;
    QTest::newRow("entry contents") << "contents" << "Failed to store input contents in database" << true;
}

void TestFactoryResetScreen::AFailingStepStopsThere()
{
    QFETCH(QString, fault);
    QFETCH(QString, error);
    QFETCH(bool, defaultsRestored);
    ResetRig rig;
    // Raw bytes of the file before the run, for the rows where the file must come out unchanged.
    const QByteArray before = DatabaseTest::FileBytes(rig.files.mainPath);
    if (fault == QLatin1String("logs"))
        rig.model.log.removeSucceeds = false;
    if (fault == QLatin1String("receiver")) {
        rig.model.preferences->GetGnssFirmwareVersionSetting()->SetValue(QStringLiteral("N/A"));
        rig.model.gps.reuploadResult = false;
    }
    if (fault == QLatin1String("null"))
        rig.databases.database = nullptr;
    if (fault == QLatin1String("missing") || fault == QLatin1String("text"))
        QVERIFY(DatabaseTest::Damage(rig.files.mainPath, fault, QByteArray("not a database"), nullptr));
    if (fault == QLatin1String("contents"))
        QVERIFY(DatabaseTest::Execute(rig.files.mainPath, QStringLiteral("DROP TABLE SiteScreenContents")).isEmpty());

    rig.RunReset();
    QCOMPARE(rig.Caption(), QStringLiteral("ERROR"));
    QCOMPARE(rig.Label("InstructionLabel")->text(), QStringLiteral("Factory reset failed."));
    QVERIFY(rig.Button("RejectButton")->isEnabled());
    QVERIFY(!rig.Button("AcceptButton")->isEnabled());
    // An empty error means the failure only shows as a debug line and nothing reaches the log.
    if (error.isEmpty()) {
        QVERIFY(rig.debug.Lines().contains(QStringLiteral("Failed to reset logs")));
        QVERIFY(rig.Errors().isEmpty());
    } else {
        QCOMPARE(rig.Errors(), QStringList({error}));
        // The error is recorded with the source file of the controller that logged it.
        QVERIFY(rig.model.log.errors.first().sourceFile.endsWith(QStringLiteral("FactoryResetViewController.cpp")));
    }
    // A value of 1.0 means the defaults were put back in memory before the failing step; for
    // example the "logs" row expects false because the log step comes first.
    QCOMPARE(rig.model.preferences->GetAzimuthThresholdSetting()->GetValue() == 1.0, defaultsRestored);
    // Later steps are not run: the backlight and the target stay.
    QCOMPARE(rig.model.power.brightness, 80u);
    // In the contents row the target is not checked, since that row fails at the step that stores
    // the contents.
    if (fault != QLatin1String("contents"))
        QVERIFY(rig.model.aligner.site);
    // Measurements are never touched; a file that could not take the preferences is as it was.
    if (fault == QLatin1String("logs") || fault == QLatin1String("receiver") || fault == QLatin1String("null"))
        QCOMPARE(DatabaseTest::FileBytes(rig.files.mainPath), before);
    // The contents row changes the file, because the preferences were already saved, so only the
    // census is compared there.
    if (fault == QLatin1String("contents"))
        QCOMPARE(DatabaseTest::Census(rig.files), rig.census);
}

void TestFactoryResetScreen::ResetOnAFileLeftAtVersion5()
{
    QTemporaryDir dir;
    const QString main = dir.filePath(QStringLiteral("tarvell.sqlite"));
    const QString second = dir.filePath(QStringLiteral("tarvell_pathlength.sqlite"));
    // Builds a file at schema version 5, then opens it through the version-7 interface that the
    // screen uses.
    QVERIFY(OlderSchema::Build(main, 5));
    std::unique_ptr<AlignmentDatabaseVersion7> database = OlderSchema::Open(5, main, second);
    QVERIFY(database);
    // The alignment counts and the Preferences column count are taken before the reset, to show
    // later that neither rows nor schema changed.
    const QString counts = Sqlite(main, QStringLiteral("SELECT (SELECT COUNT(*) FROM AntennaAlignment), "
                                                       "(SELECT COUNT(*) FROM PathAlignment)"));
    const QString columns = Sqlite(main, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('Preferences')"));
    ResetRig rig;
    // The rig's own version-7 file is left unused; the reset goes to the version-5 file instead.
    rig.databases.database = database.get();
    rig.RunReset();
    QCOMPARE(rig.Caption(), QStringLiteral("Factory reset complete!"));
    // The row keeps the old schema's columns: the file is not upgraded behind its back.
    QCOMPARE(Sqlite(main, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('Preferences')")), columns);
    QCOMPARE(Sqlite(main, QStringLiteral("SELECT COUNT(*) FROM Preferences")), QStringLiteral("1"));
    QCOMPARE(Sqlite(main, QStringLiteral("SELECT AzimuthThreshold, TiltThreshold, RollThreshold, BluetoothDisplayName, "
                                         "SerialNumber, CalibrationDate FROM Preferences")),
             QStringLiteral("1.0|1.0|1.0|Tarvell|4711|03/15/2017"));
    QCOMPARE(Sqlite(main, QStringLiteral("SELECT COUNT(*) FROM SiteScreenContents")), QStringLiteral("0"));
    // The version row still reads 5.
    QCOMPARE(Sqlite(main, QStringLiteral("SELECT VersionNumber FROM Version")), QStringLiteral("5"));
    QCOMPARE(Sqlite(main, QStringLiteral("SELECT (SELECT COUNT(*) FROM AntennaAlignment), "
                                         "(SELECT COUNT(*) FROM PathAlignment)")),
             counts);
}

void TestFactoryResetScreen::SerialReceiverIsReprogrammed()
{
    ResetRig rig;
    // Setting the firmware version to "N/A" is what makes the reset reprogram the receiver; the
    // default version does not.
    rig.model.preferences->GetGnssFirmwareVersionSetting()->SetValue(QStringLiteral("N/A"));
    rig.RunReset();
    QCOMPARE(rig.model.gps.reuploads, 1);
    QCOMPARE(rig.Caption(), QStringLiteral("Factory reset complete!"));
}

void TestFactoryResetScreen::CompleteLeavesAndRejectReturns()
{
    ResetRig rig;
    rig.Appear();
    QCOMPARE(rig.Caption(), QStringLiteral("WARNING!"));
    GrabWidget(&rig.screen, QStringLiteral("factoryreset-warning"), true);
    QTest::mousePress(rig.Button("RejectButton"), Qt::LeftButton);
    // On the warning page Reject only asks to go back, and no log is removed.
    QCOMPARE(rig.views.calls, QStringList({"GoBackToPreviousScreen"}));
    QCOMPARE(rig.model.log.removals, 0);

    // RunReset calls Appear again, so the same screen instance is reused after it was left.
    rig.RunReset();
    // On the result page only Accept is enabled, and it returns to the previous screen.
    QTest::mousePress(rig.Button("AcceptButton"), Qt::LeftButton);
    rig.Tick();
    QCOMPARE(rig.views.calls, QStringList({"GoBackToPreviousScreen", "GoBackToPreviousScreen"}));
    // After leaving, the screen is back on its first page and ready for another run.
    QCOMPARE(rig.Caption(), QStringLiteral("WARNING!"));
}

TARVELL_GUI_TEST_MAIN(TestFactoryResetScreen)
#include "tst_factoryresetscreen.moc"
