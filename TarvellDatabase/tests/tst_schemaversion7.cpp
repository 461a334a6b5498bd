// The layout of a freshly created pair of version-7 files, column by column, as other
// tools and older firmware read it; and what Create does when it cannot build them.
#include "AntennaAlignmentPdfReportData.h"
#include "DatabaseTestFixture.h"
#include "PathAlignmentPdfReportData.h"
#include "TarvellTest.h"

#include <QProcess>
#include <QStandardPaths>

using namespace DatabaseTest;

namespace
{
// "name type notnull default pk" per column, from PRAGMA table_info.
QStringList Columns(const QString& path, const QString& table)
{
    QStringList columns;
    for (const QVariantList& row : Rows(path, QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        columns << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(row[1].toString(), row[2].toString(), row[3].toString(),
                            row[4].isNull() ? QStringLiteral("-") : row[4].toString(), row[5].toString());
    return columns;
}

// "from -> table(to) on-delete" per foreign key, in declaration order (the pragma lists
// the last declared first).
QStringList ForeignKeys(const QString& path, const QString& table)
{
    QStringList keys;
    for (const QVariantList& row : Rows(path, QStringLiteral("PRAGMA foreign_key_list(%1)").arg(table)))
        keys.prepend(QStringLiteral("%1 -> %2(%3) %4").arg(row[3].toString(), row[2].toString(), row[4].toString(),
                                                          row[6].toString()));
    return keys;
}

// Lists user tables in the order their rows were written to sqlite_master, so comparing against
// the constant lists also checks the order of creation. The NOT LIKE filter drops sqlite_sequence,
// which SQLite adds to any file holding an AUTOINCREMENT table.
QStringList Tables(const QString& path)
{
    QStringList tables;
    for (const QVariantList& row :
         Rows(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                                   "ORDER BY rowid")))
        tables << row[0].toString();
    return tables;
}

// Main-file tables in the order Tables must return them. Version comes first and is the one table
// expected to hold a row after creation, which is why the emptiness loop skips it.
const QStringList kMainTables = {"Version", "Sites", "Paths", "Orientation", "Geolocation", "Height",
                                 "AntennaAlignment", "PathAlignment", "Preferences", "SiteScreenContents",
                                 "PathScreenContents"};
// Tables of the second file; when one path serves both files, they follow the main tables in this
// same order.
const QStringList kSecondTables = {"PreferencesPathLength", "AntennaAlignmentThresholds", "PathAlignmentThresholds"};

// What the class of an older schema replaces to run the version-7 operations on its file:
// the main file alone, no thresholds, and a path query without the note.
class MainFileOnly : public AlignmentDatabaseVersion7
{
public:
    using AlignmentDatabaseVersion7::AlignmentDatabaseVersion7;
    // Reports 6 where the base class reports 7; the behaviour under test comes from the overrides
    // below, not from this value.
    unsigned Version() override { return 6; }

protected:
    // Runs the work the base class would spread over both files against the main file alone,
    // passing logEnd through, so the second path handed to the constructor is never opened or
    // created.
    bool ChangeMeasurementFiles(const std::function<bool(sqlite3*)>& work, bool logEnd) override
    {
        return ChangeMainFile(work, logEnd);
    }
    const char* PathReportQuery() override
    {
        // Twenty-one columns ending at a.TiltInversionEnabled, with no a.Note, which is why the
        // path report under this class carries an empty note. The INNER JOIN on Paths with
        // PathIdentifier=? keeps only the bound path's measurements. The LEFT JOINs keep a
        // measurement even when its orientation, location or height row is missing, yielding
        // NULLs. Orientation is joined twice (t target, m measured), and so is Geolocation (g
        // location, c path location).
        return "SELECT a.PathAlignmentKey, p.PathIdentifier, a.SectorName, a.AntennaPosition, a.AzimuthOffset, "
               "t.AzimuthDegrees, t.TiltDegrees, t.RollDegrees, g.LatitudeDegreesNorth, g.LongitudeDegreesEast, "
               "g.ElevationMeters, c.LatitudeDegreesNorth, c.LongitudeDegreesEast, c.ElevationMeters, "
               "a.LinuxTimeUTC, m.AzimuthDegrees,m.TiltDegrees,m.RollDegrees, h.HeightInMeters,h.HeightType, "
               "a.TiltInversionEnabled FROM PathAlignment a INNER JOIN Paths p ON p.PathKey=a.PathKey AND "
               "p.PathIdentifier=? LEFT JOIN Orientation t ON t.OrientationKey=a.TargetOrientationKey LEFT JOIN "
               "Geolocation g ON g.GeolocationKey=a.LocationKey LEFT JOIN Orientation m ON "
               "m.OrientationKey=a.MeasuredOrientationKey LEFT JOIN Geolocation c ON "
               "c.GeolocationKey=a.PathLocationKey LEFT JOIN Height h ON h.HeightKey=a.SiteHeightKey";
    }
    // These two leave the StoredThresholds untouched, so the antenna report under this class shows
    // an azimuth threshold of 0 and the path report a path-length threshold of -1.
    void ReadSiteThresholds(qint64, StoredThresholds*) override {}
    void ReadPathThresholds(qint64, StoredThresholds*) override {}
    // Reports success without writing and leaves the key out-parameter as it was. Saving a
    // measurement therefore still succeeds while AntennaAlignmentThresholds, present in the single
    // file, stays empty.
    bool SaveAntennaAlignmentThresholds(sqlite3*, qint64, qint64*, qint64, double, double, double) override
    {
        return true;
    }
    // Same for path thresholds: success with nothing written.
    bool SavePathAlignmentThresholds(sqlite3*, qint64, qint64*, qint64, float, float, float) override { return true; }
    // The four delete steps report success with nothing to do, so the report-deleting operations
    // are not stopped by tables this layout does not use.
    bool DeleteSiteThresholds(sqlite3*, qint64) override { return true; }
    bool DeletePathThresholds(sqlite3*, qint64) override { return true; }
    bool DeleteSiteMeasurementThresholds(sqlite3*, qint64, qint64) override { return true; }
    bool DeletePathMeasurementThresholds(sqlite3*, qint64, qint64) override { return true; }
};
} // namespace

// Each slot builds its own files, through the Files fixture or a QTemporaryDir, so no state
// carries from one test to the next.
class TestSchemaVersion7 : public QObject
{
    Q_OBJECT

private slots:
    void createMakesBothFilesWithTheirTables();
    void columns_data();
    void columns();
    void foreignKeys_data();
    void foreignKeys();
    void commandLineToolReadsTheFiles();
    void createWhereMainFileCannotBeOpened();
    void createWithOnePathForBoth();
    void createAgainKeepsRows();
    void failedTableRemovesItsFile_data();
    void failedTableRemovesItsFile();
    void constraints();
    void openTouchesNoFile();
    void olderLayoutRunsTheOperationsWithoutSecondFile();
};

void TestSchemaVersion7::createMakesBothFilesWithTheirTables()
{
    Files files;
    QVERIFY(files.database);
    QCOMPARE(files.database->Version(), 7u);
    // Exact list equality checks the order as well, and that neither file has an extra table.
    QCOMPARE(Tables(files.mainPath), kMainTables);
    QCOMPARE(Tables(files.secondPath), kSecondTables);
    // Exactly one Version row, rowid 1, holding 7.
    QCOMPARE(Rows(files.mainPath, QStringLiteral("SELECT rowid, VersionNumber FROM Version")),
             (QList<QVariantList>{{1LL, 7LL}}));
    // mid(1) skips Version, the only table with a row.
    for (const QString& table : kMainTables.mid(1))
        QCOMPARE(Count(files.mainPath, table), 0);
    for (const QString& table : kSecondTables)
        QCOMPARE(Count(files.secondPath, table), 0);
    // The journal mode that lets one commit span both files atomically.
    QCOMPARE(Value(files.mainPath, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    // Both counts must be zero while the database object is still alive, so creation leaves
    // neither file held open.
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
    QCOMPARE(OpenDescriptors(files.secondPath), 0);
}

void TestSchemaVersion7::columns_data()
{
    // "second" selects the file the table must be found in; the other file must not have it.
    QTest::addColumn<bool>("second");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("expected");
    // An integer key column: not declared NOT NULL (0), no default (-), primary-key position 1.
    const QString pk = QStringLiteral("INTEGER 0 - 1");
    QTest::newRow("Version") << false << "Version" << QStringList{"VersionNumber INTEGER 1 - 0"};
    QTest::newRow("Sites") << false << "Sites" << QStringList{"SiteKey " + pk, "SiteIdentifier TEXT 1 - 0"};
    QTest::newRow("Paths") << false << "Paths" << QStringList{"PathKey " + pk, "PathIdentifier TEXT 1 - 0"};
    QTest::newRow("Orientation") << false << "Orientation"
                                 << QStringList{"OrientationKey " + pk, "AzimuthDegrees DOUBLE 1 - 0",
                                                "TiltDegrees DOUBLE 1 - 0", "RollDegrees DOUBLE 1 - 0"};
    QTest::newRow("Geolocation") << false << "Geolocation"
                                 << QStringList{"GeolocationKey " + pk, "LatitudeDegreesNorth DOUBLE 1 - 0",
                                                "LongitudeDegreesEast DOUBLE 1 - 0", "ElevationMeters DOUBLE 1 - 0"};
    QTest::newRow("Height") << false << "Height"
                            << QStringList{"HeightKey " + pk, "HeightInMeters DOUBLE 1 - 0", "HeightType INTEGER 1 - 0"};
    QTest::newRow("AntennaAlignment")
        << false << "AntennaAlignment"
        << QStringList{"AntennaAlignmentKey " + pk,          "SiteKey INTEGER 1 - 0",
                       "SectorName TEXT 1 - 0",              "AntennaPosition TEXT 1 - 0",
                       "AzimuthOffsetDegrees DOUBLE 1 - 0",  "TargetOrientationKey INTEGER 1 - 0",
                       "LocationKey INTEGER 1 - 0",          "LinuxTimeUTC INTEGER 1 - 0",
                       "MeasuredOrientationKey INTEGER 1 - 0", "SiteHeightKey INTEGER 1 - 0",
                       "TiltInversionEnabled INTEGER 1 0 0", "Note TEXT 1 '' 0",
                       "RollPrecision INTEGER 1 0 0"};
    // Same shape as AntennaAlignment, plus PathLocationKey and minus RollPrecision. Note here is
    // the column the older-layout path query leaves out.
    QTest::newRow("PathAlignment")
        << false << "PathAlignment"
        << QStringList{"PathAlignmentKey " + pk,             "PathKey INTEGER 1 - 0",
                       "SectorName TEXT 1 - 0",              "AntennaPosition TEXT 1 - 0",
                       "AzimuthOffset DOUBLE 1 - 0",         "PathLocationKey INTEGER 1 - 0",
                       "TargetOrientationKey INTEGER 1 - 0", "LocationKey INTEGER 1 - 0",
                       "LinuxTimeUTC INTEGER 1 - 0",         "MeasuredOrientationKey INTEGER 1 - 0",
                       "SiteHeightKey INTEGER 1 - 0",        "TiltInversionEnabled INTEGER 1 0 0",
                       "Note TEXT 1 '' 0"};
    // No key column at all. Columns from GNSSFileCRC onward carry defaults, so an insert that
    // omits them still satisfies NOT NULL; the columns before them have none.
    QTest::newRow("Preferences")
        << false << "Preferences"
        << QStringList{"DistanceUnits INTEGER 1 - 0",
                       "AzimuthOffset INTEGER 1 - 0",
                       "DateFormat INTEGER 1 - 0",
                       "CoordinateFormat INTEGER 1 - 0",
                       "DatumFormat INTEGER 1 - 0",
                       "HeightSource INTEGER 1 - 0",
                       "AutoShutoffDelay INTEGER 1 - 0",
                       "ShowCrosshairs INTEGER 1 - 0",
                       "ShowTarget INTEGER 1 - 0",
                       "CameraEnabled INTEGER 1 - 0",
                       "BluetoothEnabled INTEGER 1 - 0",
                       "AzimuthThreshold DOUBLE 1 - 0",
                       "TiltThreshold DOUBLE 1 - 0",
                       "RollThreshold DOUBLE 1 - 0",
                       "AccelerometerXOffset DOUBLE 1 - 0",
                       "AccelerometerYOffset DOUBLE 1 - 0",
                       "CalibrationDate TEXT 1 - 0",
                       "SerialNumber INTEGER 1 - 0",
                       "TimeZone INTEGER 1 - 0",
                       "SerialNumberValid INTEGER 1 - 0",
                       "SoundEnabled INTEGER 1 - 0",
                       "AccelerometerXGain DOUBLE 1 - 0",
                       "DaylightSavingsEnabled INTEGER 1 - 0",
                       "AccelerometerZOffset DOUBLE 1 - 0",
                       "AccelerometerZGain DOUBLE 1 - 0",
                       "AccelerometerCalibrated INTEGER 1 - 0",
                       "GNSSFileCRC INTEGER 1 0 0",
                       "TiltIndicatorEnabled INTEGER 1 1 0",
                       "RollIndicatorEnabled INTEGER 1 1 0",
                       "TiltInversionEnabled INTEGER 1 0 0",
                       "BluetoothDisplayName TEXT 1 'Tarvell' 0",
                       "Language INTEGER 1 0 0",
                       "RollPrecision INTEGER 1 0 0",
                       "GeoidFormat INTEGER 1 0 0",
                       "UserTechId TEXT 1 'tvl001' 0"};
    QTest::newRow("SiteScreenContents")
        << false << "SiteScreenContents"
        << QStringList{"SiteIdentifier TEXT 1 - 0", "SectorIdentifier TEXT 1 - 0", "AntennaPosition TEXT 1 - 0",
                       "TargetTilt DOUBLE 1 - 0",   "TargetRoll DOUBLE 1 - 0",     "TargetAzimuth DOUBLE 1 - 0"};
    QTest::newRow("PathScreenContents")
        << false << "PathScreenContents"
        << QStringList{"PathIdentifier TEXT 1 - 0", "TargetLatitude DOUBLE 1 - 0", "TargetLongittude DOUBLE 1 - 0",
                       "TargetHeight DOUBLE 1 - 0"};
    // Defaults print as written in the CREATE statement, so the threshold reads 1000.0 rather than
    // 1000.
    QTest::newRow("PreferencesPathLength")
        << true << "PreferencesPathLength"
        << QStringList{"PathLengthThresholdEnabled INTEGER 1 0 0", "PathLengthThreshold DOUBLE 1 1000.0 0"};
    // The three threshold values are the only non-key columns declared nullable (third field 0),
    // so a measurement may store any of them as NULL.
    QTest::newRow("AntennaAlignmentThresholds")
        << true << "AntennaAlignmentThresholds"
        << QStringList{"AntennaThresholdKey " + pk, "AntennaAlignmentKey INTEGER 1 - 0", "SiteIdentifier INTEGER 1 - 0",
                       "AzimuthThreshold DOUBLE 0 - 0", "TiltThreshold DOUBLE 0 - 0", "RollThreshold DOUBLE 0 - 0"};
    // Like the antenna table, with PathLengthThreshold in place of RollThreshold.
    QTest::newRow("PathAlignmentThresholds")
        << true << "PathAlignmentThresholds"
        << QStringList{"PathThresholdKey " + pk, "PathAlignmentKey INTEGER 1 - 0", "PathKey INTEGER 1 - 0",
                       "AzimuthThreshold DOUBLE 0 - 0", "TiltThreshold DOUBLE 0 - 0", "PathLengthThreshold DOUBLE 0 - 0"};
}

void TestSchemaVersion7::columns()
{
    QFETCH(bool, second);
    QFETCH(QString, table);
    QFETCH(QStringList, expected);
    Files files;
    QCOMPARE(Columns(second ? files.secondPath : files.mainPath, table), expected);
    // Each table lives in its own file only.
    QVERIFY(Columns(second ? files.mainPath : files.secondPath, table).isEmpty());
    // Keys are never given again once deleted.
    if (expected.first().endsWith(QLatin1String("INTEGER 0 - 1")))
        QVERIFY(Value(second ? files.secondPath : files.mainPath,
                      QStringLiteral("SELECT sql FROM sqlite_master WHERE name='%1'").arg(table))
                    .toString()
                    .contains(QLatin1String("PRIMARY KEY AUTOINCREMENT")));
}

void TestSchemaVersion7::foreignKeys_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("expected");
    // Expected in declaration order, as ForeignKeys rebuilds it. SiteHeightKey has the only
    // CASCADE action, which the constraints test relies on when it deletes Height rows.
    QTest::newRow("AntennaAlignment")
        << "AntennaAlignment"
        << QStringList{"SiteKey -> Sites(SiteKey) NO ACTION",
                       "TargetOrientationKey -> Orientation(OrientationKey) NO ACTION",
                       "MeasuredOrientationKey -> Orientation(OrientationKey) NO ACTION",
                       "SiteHeightKey -> Height(HeightKey) CASCADE",
                       "LocationKey -> Geolocation(GeolocationKey) NO ACTION"};
    QTest::newRow("PathAlignment") << "PathAlignment"
                                   << QStringList{"PathKey -> Paths(PathKey) NO ACTION",
                                                  "LocationKey -> Geolocation(GeolocationKey) NO ACTION",
                                                  "PathLocationKey -> Geolocation(GeolocationKey) NO ACTION",
                                                  "TargetOrientationKey -> Orientation(OrientationKey) NO ACTION",
                                                  "MeasuredOrientationKey -> Orientation(OrientationKey) NO ACTION",
                                                  "SiteHeightKey -> Height(HeightKey) CASCADE"};
    // These main tables refer to nothing, so an empty list is expected and any foreign key found
    // would fail the row.
    for (const QString& table : {QStringLiteral("Sites"), QStringLiteral("Paths"), QStringLiteral("Orientation"),
                                 QStringLiteral("Geolocation"), QStringLiteral("Height"), QStringLiteral("Preferences"),
                                 QStringLiteral("SiteScreenContents"), QStringLiteral("PathScreenContents")})
        QTest::newRow(qPrintable(table)) << table << QStringList();
}

void TestSchemaVersion7::foreignKeys()
{
    QFETCH(QString, table);
    QFETCH(QStringList, expected);
    Files files;
    // Only the main file is read, since every table named in the data lives there.
    QCOMPARE(ForeignKeys(files.mainPath, table), expected);
}

void TestSchemaVersion7::commandLineToolReadsTheFiles()
{
    // Looks the tool up on PATH; without it the test is skipped rather than failed.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (tool.isEmpty())
        QSKIP("the sqlite3 command-line tool is not installed");
    Files files;
    // A non-ASCII site name checks that the text is stored as UTF-8, which the tool prints back
    // and fromUtf8 decodes.
    AntennaSample antenna(QStringLiteral("Tärnby"));
    // SaveTo returns nonzero on success and 0 on failure, as the unopenable-file test shows.
    QVERIFY(antenna.SaveTo(files.database.get()) != 0);

    QProcess process;
    // In -batch mode the SQL is the last argument and each result row prints on its own line, so
    // four statements give four lines: ok, the version, the site and the sample's time.
    process.start(tool, {QStringLiteral("-batch"), files.mainPath,
                         QStringLiteral("PRAGMA integrity_check; SELECT VersionNumber FROM Version; "
                                        "SELECT SiteIdentifier FROM Sites; SELECT LinuxTimeUTC FROM AntennaAlignment;")});
    // Waits up to 10 s, so a hung tool fails the test instead of blocking it.
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             QStringLiteral("ok\n7\nTärnby\n1500000000\n"));
    // The same QProcess is reused once its first run has finished.
    process.start(tool, {QStringLiteral("-batch"), files.secondPath,
                         QStringLiteral("PRAGMA integrity_check; SELECT AntennaAlignmentKey, SiteIdentifier, "
                                        "AzimuthThreshold, TiltThreshold, RollThreshold FROM AntennaAlignmentThresholds;")});
    QVERIFY(process.waitForFinished(10000));
    // sqlite3 joins columns with '|' by default, giving key 1, site column 1 and the sample's
    // thresholds 1.5, 0.75 and 0.25.
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), QStringLiteral("ok\n1|1|1.5|0.75|0.25\n"));
}

void TestSchemaVersion7::createWhereMainFileCannotBeOpened()
{
    QTemporaryDir dir;
    const QString second = dir.filePath(QStringLiteral("tarvell_pathlength.sqlite"));
    LogCapture log;
    // The main path sits in a subdirectory that does not exist, so the main file cannot be
    // created, while the second path is in a real directory.
    std::unique_ptr<AlignmentDatabaseVersion7> database(
        AlignmentDatabaseVersion7::Create(dir.filePath(QStringLiteral("missing/tarvell.sqlite")), second));
    // Create still returns an object rather than null; the failure shows only in the log.
    QVERIFY(database);
    QVERIFY(log.Contains(QStringLiteral("Unable to create database tables")));
    // The second file is not left behind when the main one fails.
    QVERIFY(!QFile::exists(second));
    // Later operations fail on their own.
    AntennaSample sample;
    // Saving gives 0, reading a report gives null and the identifier list is empty, each failing
    // quietly on the missing file.
    QCOMPARE(sample.SaveTo(database.get()), 0u);
    QString site = QStringLiteral("S1");
    QVERIFY(!database->GetAlignmentReportDataForSite(site));
    QVERIFY(database->GetSiteIdentifiers().isEmpty());
}

void TestSchemaVersion7::createWithOnePathForBoth()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tarvell_pathlength.sqlite"));
    // With both paths the same, every table goes into one file.
    std::unique_ptr<AlignmentDatabaseVersion7> database(AlignmentDatabaseVersion7::Create(path, path));
    // Main tables first, then the second file's, in creation order.
    QCOMPARE(Tables(path), kMainTables + kSecondTables);
    QCOMPARE(Value(path, QStringLiteral("SELECT VersionNumber FROM Version")).toInt(), 7);

    // Measurements stored in a single file work the same way, without an attachment.
    AntennaSample sample;
    QVERIFY(sample.SaveTo(database.get()) != 0);
    // The threshold row lands in the same file as its measurement.
    QCOMPARE(Count(path, QStringLiteral("AntennaAlignmentThresholds")), 1);
    QString site = QStringLiteral("S1");
    // Index 0 is the site's first measurement. Deleting it also removes its threshold row, as the
    // two counts show.
    QVERIFY(database->DeleteReportsBySiteAndIndex(site, 0));
    QCOMPARE(Count(path, QStringLiteral("AntennaAlignment")), 0);
    QCOMPARE(Count(path, QStringLiteral("AntennaAlignmentThresholds")), 0);
}

void TestSchemaVersion7::createAgainKeepsRows()
{
    Files files;
    AntennaSample sample;
    QVERIFY(sample.SaveTo(files.database.get()) != 0);
    // Census snapshots the files' contents as text. It must be unchanged after CreateTables on the
    // open object and after another Create over the same paths.
    const QString before = Census(files);
    QVERIFY(files.database->CreateTables());
    std::unique_ptr<AlignmentDatabaseVersion7> again(AlignmentDatabaseVersion7::Create(files.mainPath, files.secondPath));
    QCOMPARE(Census(files), before);
    // Version stays at one row, so creating again inserts no second version number.
    QCOMPARE(Count(files.mainPath, QStringLiteral("Version")), 1);
}

void TestSchemaVersion7::failedTableRemovesItsFile_data()
{
    QTest::addColumn<bool>("inSecond");
    QTest::newRow("main file") << false;
    QTest::newRow("second file") << true;
}

void TestSchemaVersion7::failedTableRemovesItsFile()
{
    QFETCH(bool, inSecond);
    QTemporaryDir dir;
    const QString mainPath = dir.filePath(QStringLiteral("tarvell.sqlite"));
    const QString secondPath = dir.filePath(QStringLiteral("tarvell_pathlength.sqlite"));
    // An index holds the name of a table still to be created.
    const QString blocked = inSecond ? QStringLiteral("AntennaAlignmentThresholds") : QStringLiteral("Height");
    // SQLite keeps tables and indexes in one namespace, so an index named Height or
    // AntennaAlignmentThresholds makes that CREATE TABLE fail with code 1, the code the log lines
    // expect. Execute returns an empty string on success.
    QCOMPARE(Execute(inSecond ? secondPath : mainPath,
                     QStringLiteral("CREATE TABLE Other (x); CREATE INDEX %1 ON Other(x);").arg(blocked)),
             QString());
    LogCapture log;
    // Create returns an object even though one table fails; the failure shows in the log.
    std::unique_ptr<AlignmentDatabaseVersion7> database(AlignmentDatabaseVersion7::Create(mainPath, secondPath));
    QVERIFY(database);
    QVERIFY(log.Contains(QStringLiteral("Unable to create database tables")));
    // The log names the statement that failed and its SQLite code.
    QVERIFY(log.Contains(inSecond ? QStringLiteral("SQL  Create Antenna Thresholds Table  failed with  1 :")
                                  : QStringLiteral("SQL  Create Height Table  failed with  1 :")));
    // Only the file whose table failed is deleted: a failure in the second file keeps the main
    // file, and a failure in the main file keeps the second.
    QCOMPARE(QFile::exists(mainPath), inSecond);
    QCOMPARE(QFile::exists(secondPath), !inSecond);
    // After a main-file failure, the second file still holds all three of its tables.
    if (!inSecond)
        QCOMPARE(Tables(secondPath), kSecondTables);
}

void TestSchemaVersion7::constraints()
{
    Files files;
    AntennaSample antenna;
    PathSample path;
    QVERIFY(antenna.SaveTo(files.database.get()) != 0);
    // One antenna and one path measurement give the referenced tables rows that something still
    // points to.
    QVERIFY(path.SaveTo(files.database.get()) != 0);

    // Rows a measurement still refers to cannot go.
    for (const char* sql : {"DELETE FROM Orientation", "DELETE FROM Geolocation", "DELETE FROM Sites", "DELETE FROM Paths"})
        QVERIFY2(Execute(files.mainPath, QLatin1String(sql)).contains(QLatin1String("FOREIGN KEY")), sql);
    // The refused deletes left the measurement in place.
    QCOMPARE(Count(files.mainPath, QStringLiteral("AntennaAlignment")), 1);

    // Site identifiers are unique.
    QVERIFY(Execute(files.mainPath, QStringLiteral("INSERT INTO Sites (SiteIdentifier) VALUES ('S1')"))
                .contains(QLatin1String("UNIQUE")));

    // A height row takes its measurement with it.
    QCOMPARE(Execute(files.mainPath, QStringLiteral("DELETE FROM Height")), QString());
    // Deleting Height cascades through SiteHeightKey into both measurement tables and empties
    // them.
    QCOMPARE(Count(files.mainPath, QStringLiteral("AntennaAlignment")), 0);
    QCOMPARE(Count(files.mainPath, QStringLiteral("PathAlignment")), 0);

    // A deleted site's key is never given again.
    QCOMPARE(Execute(files.mainPath, QStringLiteral("DELETE FROM Sites")), QString());
    QCOMPARE(Execute(files.mainPath, QStringLiteral("INSERT INTO Sites (SiteIdentifier) VALUES ('S2')")), QString());
    // S1 held key 1. With AUTOINCREMENT, S2 gets 2 even though the table was empty, where a plain
    // INTEGER PRIMARY KEY would have reused 1.
    QCOMPARE(Value(files.mainPath, QStringLiteral("SELECT SiteKey FROM Sites")).toInt(), 2);
}

void TestSchemaVersion7::openTouchesNoFile()
{
    QTemporaryDir dir;
    const QString mainPath = dir.filePath(QStringLiteral("tarvell.sqlite"));
    std::unique_ptr<AlignmentDatabaseVersion7> database(
        AlignmentDatabaseVersion7::Open(mainPath, dir.filePath(QStringLiteral("b.sqlite"))));
    QVERIFY(database);
    // Version is 7 before any file exists.
    QCOMPARE(database->Version(), 7u);
    database->Close();
    // After Close the directory holds no file, so opening and closing create nothing.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// An older schema's class replaces the steps where its layout differs and runs every
// measurement operation unchanged, never reaching for a second file.
void TestSchemaVersion7::olderLayoutRunsTheOperationsWithoutSecondFile()
{
    QTemporaryDir dir;
    const QString mainPath = dir.filePath(QStringLiteral("tarvell.sqlite"));
    const QString secondPath = dir.filePath(QStringLiteral("tarvell_pathlength.sqlite"));
    // Every table in the one file, the threshold tables included: a threshold step that
    // slipped through would write there.
    delete AlignmentDatabaseVersion7::Create(mainPath, mainPath);
    // Given the separate second path, which must still not exist when the test ends.
    MainFileOnly database(mainPath, secondPath);

    // Two measurements at site S1, saved in sector order B then A.
    AntennaSample first(QStringLiteral("S1"), QStringLiteral("B"));
    AntennaSample second(QStringLiteral("S1"), QStringLiteral("A"));
    PathSample path;
    QVERIFY(first.SaveTo(&database) != 0);
    QVERIFY(second.SaveTo(&database) != 0);
    QVERIFY(path.SaveTo(&database) != 0);
    // The threshold table exists in the file but stays empty, because the save overrides write
    // nothing.
    QCOMPARE(Count(mainPath, QStringLiteral("AntennaAlignmentThresholds")), 0);

    QString site = QStringLiteral("S1");
    std::unique_ptr<AntennaAlignmentPdfReportData> siteData(database.GetAlignmentReportDataForSite(site));
    QVERIFY(siteData);
    QCOMPARE(siteData->AlignmentData()->size(), 2);
    const IAntennaAlignmentReportData* antenna = siteData->AlignmentData()->first();
    // The report lists sector A first, although B was saved first.
    QCOMPARE(antenna->SiteInformation()->SectorIdentifier(), QStringLiteral("A"));
    // 0 because threshold reading is skipped.
    QCOMPARE(antenna->AzimuthThreshold(), 0.0f);
    // The antenna query is the base class's, so its note is read.
    QCOMPARE(antenna->Note(), QStringLiteral("note"));
    QCOMPARE(antenna->RollPrecision(), 3ul);
    std::unique_ptr<PathAlignmentPdfReportData> pathData(database.GetPathAlignmentReportDataForSite(QStringLiteral("P1")));
    QVERIFY(pathData);
    QCOMPARE(pathData->PathData()->size(), 1);
    // The query ends before the note: read as empty.
    QVERIFY(pathData->PathData()->first()->Note().isEmpty());
    // -1 because the path thresholds are not read.
    QCOMPARE(pathData->PathData()->first()->PathLengthThreshold(), -1.0f);

    // Each delete operation must return true with its threshold steps reduced to no-ops.
    QVERIFY(database.DeleteReportsBySiteAndIndex(site, 0));
    QString pathName = QStringLiteral("P1");
    QVERIFY(database.DeleteReportsByPathAndIndex(pathName, 0));
    QVERIFY(database.DeleteReportsBySiteAndSector(site, site));
    QVERIFY(database.DeleteReportsByPath(pathName));
    QCOMPARE(Count(mainPath, QStringLiteral("AntennaAlignment")), 0);
    // Deleting the measurements also removed the orientation rows they pointed to.
    QCOMPARE(Count(mainPath, QStringLiteral("Orientation")), 0);
    // The second path was never created.
    QVERIFY(!QFile::exists(secondPath));
}

TARVELL_TEST_MAIN(TestSchemaVersion7)
#include "tst_schemaversion7.moc"
