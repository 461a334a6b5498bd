// The classes that serve files of schema versions 1 to 6 whose upgrade failed: their tables
// against each version's own definitions, the preferences row of each version, and the
// measurements they save, read and delete.
#include "AntennaAlignmentPdfReportData.h"
#include "FakeAlignerModel.h"
#include "FakePreferencesModel.h"
#include "OlderSchemaFixture.h"
#include "PathAlignmentPdfReportData.h"
#include "TarvellTest.h"

#include <QRegularExpression>

using namespace DatabaseTest;
using namespace OlderSchema;

namespace
{
// dir is declared first, so it exists when the default initializers of main and second call its
// filePath. Both paths sit in the same temporary folder and are removed with it.
struct Folder
{
    QTemporaryDir dir;
    QString main = dir.filePath(QStringLiteral("tarvell.sqlite"));
    QString second = dir.filePath(QStringLiteral("tarvell_pathlength.sqlite"));
};

// Adds one row for each schema version from 1 to 6; the inline _data slots call it.
void AddVersions()
{
    QTest::addColumn<unsigned>("version");
    for (unsigned version = 1; version <= 6; ++version)
        QTest::addRow("version %u", version) << version;
}

// Counts ModelDidChange calls from every model it is subscribed to, whichever model sent them.
struct CountingObserver : IModelObserver
{
    int calls = 0;
    void ModelDidChange(IObservableModel*) override { ++calls; }
};

// Every setting of the model that a preferences row could hold.
QVector<IObservableModel*> Settings(FakePreferencesModel& m)
{
    // The notification count in preferencesRowOfEachVersion covers only the 36 settings in this
    // list, so a restore that notified a setting left out of it would go uncounted.
    return {&m.distanceUnits, &m.azimuthOffset, &m.dateFormat, &m.coordinateFormat, &m.autoShutOffDelay,
            &m.datumFormat, &m.heightSource, &m.timeZone, &m.bluetoothMode, &m.showCrosshairs,
            &m.showTargetBullseye, &m.cameraEnabled, &m.soundEnabled, &m.serialNumberValid, &m.azimuthThreshold,
            &m.tiltThreshold, &m.rollThreshold, &m.accelerometerXOffset, &m.accelerometerYOffset,
            &m.accelerometerZOffset, &m.accelerometerXGain, &m.accelerometerZGain, &m.calibrationDate,
            &m.serialNumber, &m.daylightSavingsEnabled, &m.accelerometerCalibrationValid, &m.gnssFileCrc,
            &m.tiltIndicatorEnabled, &m.rollIndicatorEnabled, &m.tiltDisplayInverted, &m.bluetoothDisplayName,
            &m.rollPrecision, &m.geoidFormat, &m.techId, &m.pathLengthThresholdEnabled, &m.pathLengthThreshold};
}

// Counts the notifications of every setting while it lives.
struct Notifications
{
    // One observer is shared by all settings, so its calls field sums their notifications.
    explicit Notifications(FakePreferencesModel& model) : settings(Settings(model))
    {
        for (IObservableModel* setting : settings)
            setting->SubscribeForChangeNotifications(&observer);
    }
    // The destructor body runs before the members are destroyed, so each setting is unsubscribed
    // while the observer still exists. The tests declare a Notifications after its model, so it is
    // also destroyed before the model.
    ~Notifications()
    {
        for (IObservableModel* setting : settings)
            setting->UnSubscribeFromChangeNotifications(&observer);
    }
    QVector<IObservableModel*> settings;
    CountingObserver observer;
};

// Returns the sector identifiers of the site's measurements in the order the report holds them.
QStringList Sectors(AntennaAlignmentPdfReportData* data)
{
    QStringList sectors;
    for (const IAntennaAlignmentReportData* record : *data->AlignmentData())
        sectors << record->SiteInformation()->SectorIdentifier();
    return sectors;
}
} // namespace

class TestOlderSchemas : public QObject
{
    Q_OBJECT

private slots:
    void createdTablesAreTheVersionsOwn_data() { AddVersions(); }
    void createdTablesAreTheVersionsOwn();
    void preferencesRowOfEachVersion_data();
    void preferencesRowOfEachVersion();
    void restoreWithoutRowChangesNothing_data() { AddVersions(); }
    void restoreWithoutRowChangesNothing();
    void measurementReadsBackWhatTheSchemaHolds_data() { AddVersions(); }
    void measurementReadsBackWhatTheSchemaHolds();
    void pathSaveOfVersions1And2NeedsAnOrientationRowOfTheFarEndsKey_data();
    void pathSaveOfVersions1And2NeedsAnOrientationRowOfTheFarEndsKey();
    void siteReportOrderAndDeletionByIndex_data() { AddVersions(); }
    void siteReportOrderAndDeletionByIndex();
    void wholeSiteAndPathDeletes_data();
    void wholeSiteAndPathDeletes();
    void screenRowsWithoutTarget_data() { AddVersions(); }
    void screenRowsWithoutTarget();
};

void TestOlderSchemas::createdTablesAreTheVersionsOwn()
{
    QFETCH(unsigned, version);
    Folder folder;
    const QString fixture = folder.dir.filePath(QStringLiteral("fixture.sqlite"));
    // The fixture file gives the reference layout. Passing false builds it without data rows, as
    // restoreWithoutRowChangesNothing shows by finding no preferences row.
    QVERIFY(Build(fixture, version, false));

    // With true as the fourth argument, Open leaves the version's tables in the main file; the
    // opens without it, further down, leave files alone.
    std::unique_ptr<AlignmentDatabaseVersion7> database = Open(version, folder.main, folder.second, true);
    QCOMPARE(database->Version(), version);
    QCOMPARE(Layout(folder.main), Layout(fixture));
    QCOMPARE(Value(folder.main, QStringLiteral("SELECT VersionNumber FROM Version WHERE rowid=1")).toUInt(), version);
    // Exactly one Version row, row 1, holding the version number.
    QCOMPARE(Count(folder.main, QStringLiteral("Version")), 1);
    // Nothing but the main file: the older schemas have no second file.
    QVERIFY(!QFile::exists(folder.second));
    // Close is called twice, and the second call must be harmless.
    database->Close();
    database->Close();

    // Opening touches no file.
    const QString missing = folder.dir.filePath(QStringLiteral("missing.sqlite"));
    std::unique_ptr<AlignmentDatabaseVersion7> opened = Open(version, missing, missing);
    QCOMPARE(opened->Version(), version);
    QVERIFY(!QFile::exists(missing));
}

void TestOlderSchemas::preferencesRowOfEachVersion_data()
{
    QTest::addColumn<unsigned>("version");
    QTest::addColumn<int>("columns");
    // Column counts of each version's preferences row; versions 3 and 4 have the same count. The
    // restore notifies one setting fewer than the count because the azimuth offset is not
    // restored: 23 calls for version 1, 31 for version 6.
    QTest::newRow("version 1") << 1u << 24;
    QTest::newRow("version 2") << 2u << 28;
    QTest::newRow("version 3") << 3u << 30;
    QTest::newRow("version 4") << 4u << 30;
    QTest::newRow("version 5") << 5u << 31;
    QTest::newRow("version 6") << 6u << 32;
}

void TestOlderSchemas::preferencesRowOfEachVersion()
{
    QFETCH(unsigned, version);
    QFETCH(int, columns);
    Folder folder;
    // The fixture's row: a language other than 0 where the schema has one.
    QVERIFY(Build(folder.main, version));
    std::unique_ptr<AlignmentDatabaseVersion7> database = Open(version, folder.main, folder.second);

    FakePreferencesModel saved;
    // 4294967295 is the largest 32-bit unsigned value. The GNSSFileCRC column holds it as the
    // signed -1, and the restore gives back 4294967295 for versions 2 and later.
    saved.gnssFileCrc.SetValue(4294967295UL);
    saved.rollPrecision.SetValue(2);
    saved.calibrationDate.SetValue(QStringLiteral("24.12.2026 – Zürich"));
    saved.azimuthOffset.AssignValueWithKey(2);
    // A negative serial number must round trip.
    saved.serialNumber.SetValue(-7);
    QVERIFY(database->SavePreferences(&saved));
    // Saving twice leaves one row, rowid 1, not two.
    QVERIFY(database->SavePreferences(&saved));
    QCOMPARE(Count(folder.main, QStringLiteral("Preferences")), 1);
    QCOMPARE(Value(folder.main, QStringLiteral("SELECT rowid FROM Preferences")).toInt(), 1);
    QCOMPARE(Value(folder.main, QStringLiteral("SELECT CalibrationDate FROM Preferences")).toString(),
             saved.calibrationDate.GetValue());
    QCOMPARE(Value(folder.main, QStringLiteral("SELECT AzimuthOffset FROM Preferences")).toInt(), 2);
    if (version >= 2)
        QCOMPARE(Value(folder.main, QStringLiteral("SELECT GNSSFileCRC FROM Preferences")).toLongLong(), -1);
    if (version >= 4) // Named by no statement: every save puts the declared default back.
        QCOMPARE(Value(folder.main, QStringLiteral("SELECT Language FROM Preferences")).toInt(), 0);
    if (version >= 5)
        QCOMPARE(Value(folder.main, QStringLiteral("SELECT RollPrecision FROM Preferences")).toInt(), 2);

    // Every column but the azimuth offset is restored, each setting notified once.
    FakePreferencesModel restored;
    // Key 1 differs from the saved key 2, so an unchanged 1 after the restore shows that the
    // offset column is not read.
    restored.azimuthOffset.AssignValueWithKey(1);
    Notifications notifications(restored);
    QVERIFY(database->RestorePreferences(&restored));
    QCOMPARE(notifications.observer.calls, columns - 1);
    QCOMPARE(restored.azimuthOffset.GetCurrentValue()->KeyValue(), 1u);
    QCOMPARE(restored.calibrationDate.GetValue(), saved.calibrationDate.GetValue());
    QCOMPARE(restored.serialNumber.GetValue(), -7);
    // Version 1 has no GNSSFileCRC column, so the setting keeps its 0.
    QCOMPARE(restored.gnssFileCrc.GetValue(), version >= 2 ? 4294967295UL : 0UL);
    QCOMPARE(restored.rollPrecision.GetValue(), version >= 5 ? 1UL : 0UL);
    // Never written nor restored by these schemas.
    QCOMPARE(restored.techId.GetValue(), QStringLiteral("tvl001"));
    QVERIFY(!QFile::exists(folder.second));
}

void TestOlderSchemas::restoreWithoutRowChangesNothing()
{
    QFETCH(unsigned, version);
    Folder folder;
    QVERIFY(Build(folder.main, version, false));
    std::unique_ptr<AlignmentDatabaseVersion7> database = Open(version, folder.main, folder.second);
    FakePreferencesModel model;
    Notifications notifications(model);
    // Without a preferences row the restore returns false and notifies nothing.
    QVERIFY(!database->RestorePreferences(&model));
    QCOMPARE(notifications.observer.calls, 0);
    QVERIFY(!database->RestorePreferences(nullptr));
    // Null models are refused, and a refused save writes no row.
    QVERIFY(!database->SavePreferences(nullptr));
    QCOMPARE(Count(folder.main, QStringLiteral("Preferences")), 0);
}

void TestOlderSchemas::measurementReadsBackWhatTheSchemaHolds()
{
    QFETCH(unsigned, version);
    Folder folder;
    QVERIFY(Build(folder.main, version, false));
    std::unique_ptr<AlignmentDatabaseVersion7> database = Open(version, folder.main, folder.second);

    AntennaSample antenna(QStringLiteral("Ridge ⛰"), QStringLiteral("A"), QStringLiteral("1"),
                          QStringLiteral("Bügel nachgezogen"));
    const unsigned key = antenna.SaveTo(database.get());
    QVERIFY(key != 0);
    // A second save of the same sample adds a second measurement but reuses the site row, leaving
    // one Sites row and two AntennaAlignment rows.
    QVERIFY(antenna.SaveTo(database.get()) != 0);
    QCOMPARE(Count(folder.main, QStringLiteral("Sites")), 1);
    // Without a height nothing is stored.
    std::unique_ptr<AntennaAlignmentReportData> none(database->SaveAlignmentReportData(
        &antenna.information, &antenna.position, &antenna.measured, nullptr, antenna.time, &antenna.options));
    QVERIFY(!none);
    QVERIFY(!database->SaveAlignmentReportData(&antenna.information, &antenna.position, &antenna.measured,
                                               &antenna.height, antenna.time, nullptr));
    QCOMPARE(Count(folder.main, QStringLiteral("AntennaAlignment")), 2);

    QString site = QStringLiteral("Ridge ⛰");
    LogCapture siteLog;
    std::unique_ptr<AntennaAlignmentPdfReportData> report(database->GetAlignmentReportDataForSite(site));
    // The first schema's firmware traced its reads in the log; the later ones do not.
    QCOMPARE(siteLog.Contains(QStringLiteral("Output Report:  \"Ridge ⛰-A-Report\"")), version == 1);
    QVERIFY(report);
    QCOMPARE(report->AlignmentData()->size(), 2);
    const IAntennaAlignmentReportData* record = report->AlignmentData()->first();
    // The first record is the first measurement saved, carrying the key that SaveTo returned.
    QCOMPARE(record->AntennaReportKey(), key);
    QCOMPARE(record->SiteInformation()->SiteIdentifier(), site);
    const IAntennaAlignmentReportData* options = record;
    QCOMPARE(options->AzimuthOffset(), 2.5f);
    // Each option appears only from the version whose schema holds it; the thresholds read 0 and
    // the path length threshold reads -1 in every version.
    QCOMPARE(options->TiltInversionEnabled(), version >= 3);
    QCOMPARE(options->Note(), version >= 4 ? QStringLiteral("Bügel nachgezogen") : QString());
    QCOMPARE(options->RollPrecision(), version >= 5 ? 3ul : 0ul);
    QCOMPARE(options->AzimuthThreshold(), 0.0f);
    QCOMPARE(options->TiltThreshold(), 0.0f);
    QCOMPARE(options->RollThreshold(), 0.0f);
    QCOMPARE(options->PathLengthThreshold(), -1.0f);
    QCOMPARE(record->SiteHeight()->ActiveHeightSourceKey(), HeightSource::Manual);

    // None of these schemas keeps the note of a path measurement, so it reads back empty.
    PathSample path(QStringLiteral("P-7"), QStringLiteral("never stored"));
    const unsigned pathKey = path.SaveTo(database.get());
    QVERIFY(pathKey != 0);
    // The path row's SectorName and AntennaPosition hold fixed text, compared here joined
    // together.
    QCOMPARE(Value(folder.main, QStringLiteral("SELECT SectorName || AntennaPosition FROM PathAlignment")).toString(),
             QStringLiteral("ZZZZZZ"));
    LogCapture pathLog;
    std::unique_ptr<PathAlignmentPdfReportData> pathReport(
        database->GetPathAlignmentReportDataForSite(QStringLiteral("P-7")));
    // Only log lines starting with SQLite or Output Report are compared; version 1 must trace
    // exactly these three lines in this order, and later versions none.
    const QStringList traced = version == 1 ? QStringList{QStringLiteral("SQLite row"), QStringLiteral("SQLite done"),
                                                          QStringLiteral("Output Report:  \"P-7-M-Report\"")}
                                            : QStringList();
    QCOMPARE(pathLog.Lines().filter(QRegularExpression(QStringLiteral("^(SQLite |Output Report)"))), traced);
    QVERIFY(pathReport);
    QCOMPARE(pathReport->PathData()->size(), 1);
    const IPathAlignmentReportData* pathRecord = pathReport->PathData()->first();
    QCOMPARE(pathRecord->PathReportKey(), pathKey);
    QCOMPARE(pathRecord->Note(), QString());
    QCOMPARE(pathRecord->RollPrecision(), 0ul);
    QCOMPARE(pathRecord->PathLengthThreshold(), -1.0f);
    // The elevation reads back as the sample's 310.5.
    QCOMPARE(pathRecord->PathInformation()->TargetLocation()->ElevationInMeters(), 310.5);
    QVERIFY(!QFile::exists(folder.second));
    QCOMPARE(OpenDescriptors(folder.main), 0);
}

void TestOlderSchemas::pathSaveOfVersions1And2NeedsAnOrientationRowOfTheFarEndsKey_data()
{
    QTest::addColumn<unsigned>("version");
    QTest::newRow("version 1") << 1u;
    QTest::newRow("version 2") << 2u;
}

void TestOlderSchemas::pathSaveOfVersions1And2NeedsAnOrientationRowOfTheFarEndsKey()
{
    QFETCH(unsigned, version);
    Folder folder;
    // Ten positions stored already: the far end's new row gets key 11, and no orientation
    // has that key yet.
    QVERIFY(Build(folder.main, version, false,
                  QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<10) "
                                 "INSERT INTO Geolocation SELECT i, 1.0, 2.0, 3.0 FROM n;")));
    std::unique_ptr<AlignmentDatabaseVersion7> database = Open(version, folder.main, folder.second);
    PathSample path;
    // Without orientation 11 the save returns 0 and leaves neither a Paths row nor an Orientation
    // row.
    QCOMPARE(path.SaveTo(database.get()), 0u);
    QCOMPARE(Count(folder.main, QStringLiteral("Paths")), 0);
    QCOMPARE(Count(folder.main, QStringLiteral("Orientation")), 0);

    // Once an orientation row has key 11, the same sample saves, and the location key of its far
    // end is 11.
    QVERIFY(Execute(folder.main, QStringLiteral("INSERT INTO Orientation VALUES (11, 0.0, 0.0, 0.0)")).isEmpty());
    QVERIFY(path.SaveTo(database.get()) != 0);
    QCOMPARE(Value(folder.main, QStringLiteral("SELECT PathLocationKey FROM PathAlignment")).toInt(), 11);
}

void TestOlderSchemas::siteReportOrderAndDeletionByIndex()
{
    QFETCH(unsigned, version);
    Folder folder;
    // Built with its rows: North Ridge has three of the four measurements, and the fourth, key 4,
    // belongs to another site.
    QVERIFY(Build(folder.main, version));
    std::unique_ptr<AlignmentDatabaseVersion7> database = Open(version, folder.main, folder.second);
    QString site = QStringLiteral("North Ridge");

    std::unique_ptr<AntennaAlignmentPdfReportData> report(database->GetAlignmentReportDataForSite(site));
    QVERIFY(report);
    QCOMPARE(Sectors(report.get()), (QStringList{"A", "b", "c"}));
    if (version >= 3)
    {
        // Stored 2 reads as set, -1 as not.
        QCOMPARE(report->AlignmentData()->at(1)->TiltInversionEnabled(), true);
        QCOMPARE(report->AlignmentData()->at(0)->TiltInversionEnabled(), false);
    }
    report.reset();

    // Index 3 is one past the last of the three measurements and -1 is below the first; both are
    // refused and all four rows stay.
    QVERIFY(!database->DeleteReportsBySiteAndIndex(site, 3));
    QVERIFY(!database->DeleteReportsBySiteAndIndex(site, -1));
    QCOMPARE(Count(folder.main, QStringLiteral("AntennaAlignment")), 4);

    // Position 1 is sector b: measurement 1 with orientations 1 and 2.
    QVERIFY(database->DeleteReportsBySiteAndIndex(site, 1));
    report.reset(database->GetAlignmentReportDataForSite(site));
    QCOMPARE(Sectors(report.get()), (QStringList{"A", "c"}));
    const int orientations = Count(folder.main, QStringLiteral("Orientation"));
    const int positions = Count(folder.main, QStringLiteral("Geolocation"));
    // Versions 1 and 2 leave the rows the measurement used, so 11 orientations and 7 positions
    // stay; later versions remove orientations 1 and 2 and one position, leaving 9 and 6.
    QCOMPARE(orientations, version <= 2 ? 11 : 9);
    QCOMPARE(positions, version <= 2 ? 7 : 6);
    QCOMPARE(Count(folder.main, QStringLiteral("Orientation WHERE OrientationKey IN (1, 2)")), version <= 2 ? 2 : 0);

    QString path = QStringLiteral("P-100");
    // P-100 has one measurement: index 1 is refused and index 0 deletes it.
    QVERIFY(!database->DeleteReportsByPathAndIndex(path, 1));
    QVERIFY(database->DeleteReportsByPathAndIndex(path, 0));
    QCOMPARE(Count(folder.main, QStringLiteral("PathAlignment")), 0);
    // The identifier row stays when its last measurement goes.
    QVERIFY(database->GetPathIdentifiers().contains(path));
    // Later versions drop two more positions along with it, going from 6 to 4, while versions 1
    // and 2 keep all 7.
    QCOMPARE(Count(folder.main, QStringLiteral("Geolocation")), version <= 2 ? 7 : 4);
}

void TestOlderSchemas::wholeSiteAndPathDeletes_data()
{
    // Each version runs once normally and once with deletes refused by triggers.
    QTest::addColumn<unsigned>("version");
    QTest::addColumn<bool>("blocked");
    for (unsigned version = 1; version <= 6; ++version)
    {
        QTest::addRow("version %u", version) << version << false;
        QTest::addRow("version %u, deletion refused", version) << version << true;
    }
}

void TestOlderSchemas::wholeSiteAndPathDeletes()
{
    QFETCH(unsigned, version);
    QFETCH(bool, blocked);
    Folder folder;
    QVERIFY(Build(folder.main, version));
    if (blocked)
    {
        // The measurement rows cannot be deleted: the caller must hear of it, or it would
        // remove the report folder of measurements that are still stored.
        QVERIFY(Execute(folder.main,
                        QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON AntennaAlignment BEGIN SELECT "
                                       "RAISE(ABORT, 'kept'); END; CREATE TRIGGER keepPath BEFORE DELETE ON "
                                       "PathAlignment BEGIN SELECT RAISE(ABORT, 'kept'); END;"))
                    .isEmpty());
    }
    std::unique_ptr<AlignmentDatabaseVersion7> database = Open(version, folder.main, folder.second);
    QString site = QStringLiteral("North Ridge");
    QString anySector = QStringLiteral("no such sector");
    QString path = QStringLiteral("P-100");

    // The sector text matches nothing, yet the whole site goes: three of the four measurement rows
    // are deleted, and only key 4 of the other site stays.
    QCOMPARE(database->DeleteReportsBySiteAndSector(site, anySector), !blocked);
    QCOMPARE(database->DeleteReportsByPath(path), !blocked);
    // With the triggers in place, both deletes return false, and every row and identifier stays.
    if (blocked)
    {
        QCOMPARE(Count(folder.main, QStringLiteral("AntennaAlignment")), 4);
        QCOMPARE(Count(folder.main, QStringLiteral("PathAlignment")), 1);
        QVERIFY(database->GetSiteIdentifiers().contains(site));
        QVERIFY(database->GetPathIdentifiers().contains(path));
        return;
    }
    QCOMPARE(Count(folder.main, QStringLiteral("AntennaAlignment")), 1);
    QCOMPARE(Count(folder.main, QStringLiteral("PathAlignment")), 0);
    QVERIFY(!database->GetSiteIdentifiers().contains(site));
    QVERIFY(!database->GetPathIdentifiers().contains(path));
    // Versions 1 and 2 keep the rows the measurements used; the later ones remove them,
    // both positions of a path measurement included.
    QCOMPARE(Count(folder.main, QStringLiteral("Orientation")), version <= 2 ? 11 : 3);
    QCOMPARE(Count(folder.main, QStringLiteral("Geolocation")), version <= 2 ? 7 : 2);
    QCOMPARE(Count(folder.main, QStringLiteral("Height")), version <= 2 ? 6 : 2);
    // The other site stays whole.
    QCOMPARE(Count(folder.main, QStringLiteral("AntennaAlignment WHERE AntennaAlignmentKey = 4")), 1);

    QString unknown = QStringLiteral("Nowhere");
    // An unknown site or path has nothing to delete, and that counts as success.
    QVERIFY(database->DeleteReportsBySiteAndSector(unknown, anySector));
    QVERIFY(database->DeleteReportsByPath(unknown));
}

void TestOlderSchemas::screenRowsWithoutTarget()
{
    QFETCH(unsigned, version);
    Folder folder;
    QVERIFY(Build(folder.main, version));
    std::unique_ptr<AlignmentDatabaseVersion7> database = Open(version, folder.main, folder.second);
    // An aligner with no targets; the fixture's screen tables start with one row each, as version
    // 1's count of 1 shows.
    FakeAlignerModel aligner;
    // The store succeeds in every version.
    QVERIFY(database->StoreInputContents(&aligner));
    // Version 1 keeps the last targets when the aligner has none; later versions forget them.
    QCOMPARE(Count(folder.main, QStringLiteral("SiteScreenContents")), version == 1 ? 1 : 0);
    QCOMPARE(Count(folder.main, QStringLiteral("PathScreenContents")), version == 1 ? 1 : 0);
}

TARVELL_TEST_MAIN(TestOlderSchemas)
#include "tst_olderschemas.moc"
