// Saving antenna and path measurements and reading them back: every field, times in UTC,
// texts in any script, and saves that fail part-way leaving both files as they were.
#include "AntennaAlignmentPdfReportData.h"
#include "DatabaseTestFixture.h"
#include "PathAlignmentPdfReportData.h"
#include "TarvellTest.h"

#include <csignal>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

using namespace DatabaseTest;

namespace
{
// Replaces a file's whole contents; if a check fails, the QVERIFY or QCOMPARE returns from this
// helper only, with the failure recorded for the running test.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}
} // namespace

// Each slot sets up its own files and checks its own outcome, so the slots do not depend on one
// another; a matching _data slot runs the test once per row.
class TestSaveMeasurements : public QObject
{
    Q_OBJECT

private slots:
    void siteMeasurementRoundTrip_data();
    void siteMeasurementRoundTrip();
    void pathMeasurementRoundTrip_data();
    void pathMeasurementRoundTrip();
    void rowsOfEachSave();
    void localTimeIsStoredAsUtc();
    void timesPast2038RoundTrip();
    void nullArgumentsWriteNothing_data();
    void nullArgumentsWriteNothing();
    void failureInSecondFileStoresNothing_data();
    void failureInSecondFileStoresNothing();
    void failedAlignmentRowLeavesNoRows();
    void unusableFiles_data();
    void unusableFiles();
    void lockedFiles_data();
    void lockedFiles();
    void readOnlyFiles_data();
    void readOnlyFiles();
    void fullDisk();
};

// The rows use characters from 1 to 4 UTF-8 bytes long, and the last row leaves sector, antenna
// and note empty.
void TestSaveMeasurements::siteMeasurementRoundTrip_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("sector");
    QTest::addColumn<QString>("antenna");
    QTest::addColumn<QString>("note");
    QTest::newRow("ASCII") << "S1" << "Alpha" << "1" << "aligned by tvl001";
    QTest::newRow("Latin-1 range") << "Tärnby Mast" << "Süd" << "É2" << "Höhe geprüft, 5°";
    QTest::newRow("Cyrillic") << "Санкт-Петербург" << "Сектор Б" << "А-3" << "проверено";
    QTest::newRow("CJK and emoji") << "北京-站" << "扇区" << "天线📡" << "✓ 完成 🛰️";
    QTest::newRow("empty note") << "S2" << "" << "" << "";
}

// Saves one antenna measurement into fresh files, checks the returned record and the stored bytes,
// then reads the site back and compares every field with the sample's values.
void TestSaveMeasurements::siteMeasurementRoundTrip()
{
    QFETCH(QString, site);
    QFETCH(QString, sector);
    QFETCH(QString, antenna);
    QFETCH(QString, note);
    Files files;
    AntennaSample sample(site, sector, antenna, note);
    // The caller owns the returned record; a save given a null argument returns none.
    std::unique_ptr<AntennaAlignmentReportData> saved(files.database->SaveAlignmentReportData(
        &sample.information, &sample.position, &sample.measured, &sample.height, sample.time, &sample.options));
    QVERIFY(saved);
    // The record refers to the caller's site information and holds copies of the rest.
    QCOMPARE(saved->SiteInformation(), &sample.information);
    QVERIFY(saved->MeasuredOrientation() != &sample.measured);
    // With fresh files there is only one AntennaAlignment row, so this query returns the key of
    // this save.
    QCOMPARE(qlonglong(saved->AntennaReportKey()),
             Value(files.mainPath, QStringLiteral("SELECT AntennaAlignmentKey FROM AntennaAlignment")).toLongLong());
    QCOMPARE(saved->Note(), note);
    QCOMPARE(saved->Time(), sample.time);

    // Stored as UTF-8: other tools read the same characters.
    QCOMPARE(Value(files.mainPath, QStringLiteral("SELECT SiteIdentifier FROM Sites")).toString(), site);
    // SQLite's hex() gives the stored bytes as upper-case hex, so the note must be stored as its
    // UTF-8 bytes: "✓" is stored as E2 9C 93.
    QCOMPARE(Value(files.mainPath, QStringLiteral("SELECT hex(Note) FROM AntennaAlignment")).toByteArray(),
             note.toUtf8().toHex().toUpper());
    QCOMPARE(files.database->GetSiteIdentifiers(), QVector<QString>{site});

    std::unique_ptr<AntennaAlignmentPdfReportData> read(files.database->GetAlignmentReportDataForSite(site));
    QVERIFY(read);
    QCOMPARE(read->Name(), site);
    // Site reports are type 0 and named "<site>-A-Report"; path reports are type 1 and named
    // "<path>-M-Report".
    QCOMPARE(read->FileName(QStringLiteral(".pdf")), site + QStringLiteral("-A-Report.pdf"));
    QCOMPARE(read->GetReportType(), 0);
    QCOMPARE(read->AlignmentData()->size(), 1);
    const IAntennaAlignmentReportData* record = read->AlignmentData()->first();
    QCOMPARE(record->AntennaReportKey(), saved->AntennaReportKey());
    QCOMPARE(record->SiteInformation()->SiteIdentifier(), site);
    QCOMPARE(record->SiteInformation()->SectorIdentifier(), sector);
    QCOMPARE(record->SiteInformation()->AntennaPosition(), antenna);
    // These values have exact float forms (123.5, -3.25, 0.5), so exact comparison works after the
    // round trip.
    QCOMPARE(record->SiteInformation()->TargetOrientation()->AzimuthInDegrees(), 123.5f);
    QCOMPARE(record->SiteInformation()->TargetOrientation()->TiltInDegrees(), -3.25f);
    QCOMPARE(record->SiteInformation()->TargetOrientation()->RollInDegrees(), 0.5f);
    // Nine decimal places survive, so latitude and longitude are stored and read as doubles, not
    // floats.
    QCOMPARE(record->SiteGeolocation()->LatitudeInDegreesNorth(), 45.123456789);
    QCOMPARE(record->SiteGeolocation()->LongitudeInDegreesEast(), -75.987654321);
    QCOMPARE(record->SiteGeolocation()->ElevationInMeters(), 123.75);
    QCOMPARE(record->SiteGeolocation()->Datum(), GpsDatum::Default);
    QVERIFY(record->SiteGeolocation()->IsValid());
    QCOMPARE(record->MeasuredOrientation()->AzimuthInDegrees(), 124.25f);
    QCOMPARE(record->MeasuredOrientation()->TiltInDegrees(), -2.75f);
    QCOMPARE(record->MeasuredOrientation()->RollInDegrees(), 0.125f);
    QCOMPARE(record->SiteHeight()->ActiveHeightSourceKey(), HeightSource::Manual);
    bool valid = false;
    QCOMPARE(record->SiteHeight()->ActiveHeightSourceValue(&valid), 31.5);
    QVERIFY(valid);
    // 1500000000 seconds comes back as the same instant, given in local time.
    QCOMPARE(record->Time().toSecsSinceEpoch(), qint64(1500000000));
    QCOMPARE(record->Time().timeSpec(), Qt::LocalTime);
    QCOMPARE(record->AzimuthOffset(), 2.5f);
    QVERIFY(record->TiltInversionEnabled());
    QCOMPARE(record->AzimuthThreshold(), 1.5f);
    QCOMPARE(record->TiltThreshold(), 0.75f);
    QCOMPARE(record->RollThreshold(), 0.25f);
    QCOMPARE(record->PathLengthThreshold(), -1.0f);
    QCOMPARE(record->Note(), note);
    // Antenna records keep a roll precision of 3; path records below report 0.
    QCOMPARE(record->RollPrecision(), 3ul);
    // After a save and a read, neither file is left open.
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
    QCOMPARE(OpenDescriptors(files.secondPath), 0);
}

void TestSaveMeasurements::pathMeasurementRoundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("note");
    QTest::newRow("ASCII") << "P1" << "clear line of sight";
    QTest::newRow("Latin-1 range") << "Malmö–Köpenhamn" << "Ø 0,6 m";
    QTest::newRow("Greek and emoji") << "Αθήνα→Πειραιάς" << "📶 ok";
}

// The path version of the round trip; the returned record keeps the caller's path information and
// target orientation objects, compared here by address.
void TestSaveMeasurements::pathMeasurementRoundTrip()
{
    QFETCH(QString, path);
    QFETCH(QString, note);
    Files files;
    PathSample sample(path, note);
    std::unique_ptr<PathAlignmentReportData> saved(files.database->SavePathReportData(
        &sample.information, &sample.position, &sample.target, &sample.measured, &sample.height, sample.time,
        &sample.options));
    QVERIFY(saved);
    QCOMPARE(saved->PathInformation(), &sample.information);
    QCOMPARE(saved->TargetOrientation(), &sample.target);
    QCOMPARE(qlonglong(saved->PathReportKey()),
             Value(files.mainPath, QStringLiteral("SELECT PathAlignmentKey FROM PathAlignment")).toLongLong());
    // A path measurement has no sector or antenna, and the row stores "ZZZ" in both columns.
    QCOMPARE(Rows(files.mainPath, QStringLiteral("SELECT SectorName, AntennaPosition FROM PathAlignment")),
             (QList<QVariantList>{{QStringLiteral("ZZZ"), QStringLiteral("ZZZ")}}));
    QCOMPARE(files.database->GetPathIdentifiers(), QVector<QString>{path});

    std::unique_ptr<PathAlignmentPdfReportData> read(files.database->GetPathAlignmentReportDataForSite(path));
    QVERIFY(read);
    QCOMPARE(read->Name(), path);
    QCOMPARE(read->FileName(QStringLiteral(".pdf")), path + QStringLiteral("-M-Report.pdf"));
    QCOMPARE(read->GetReportType(), 1);
    QCOMPARE(read->PathData()->size(), 1);
    const IPathAlignmentReportData* record = read->PathData()->first();
    QCOMPARE(record->PathReportKey(), saved->PathReportKey());
    QCOMPARE(record->PathInformation()->PathIdentifier(), path);
    QCOMPARE(record->PathInformation()->TargetLocation()->LatitudeInDegreesNorth(), 45.5);
    QCOMPARE(record->PathInformation()->TargetLocation()->LongitudeInDegreesEast(), -75.25);
    QCOMPARE(record->PathInformation()->TargetLocation()->ElevationInMeters(), 310.5);
    QCOMPARE(record->TargetOrientation()->AzimuthInDegrees(), 271.5f);
    QCOMPARE(record->TargetOrientation()->TiltInDegrees(), 1.25f);
    QCOMPARE(record->TargetOrientation()->RollInDegrees(), 0.0f);
    QCOMPARE(record->SiteGeolocation()->LatitudeInDegreesNorth(), 45.25);
    QCOMPARE(record->SiteGeolocation()->LongitudeInDegreesEast(), -75.75);
    QCOMPARE(record->SiteGeolocation()->ElevationInMeters(), 98.5);
    QCOMPARE(record->MeasuredOrientation()->AzimuthInDegrees(), 270.75f);
    QCOMPARE(record->MeasuredOrientation()->TiltInDegrees(), 1.5f);
    QCOMPARE(record->MeasuredOrientation()->RollInDegrees(), -0.25f);
    QCOMPARE(record->SiteHeight()->ActiveHeightSourceKey(), HeightSource::Rangefinder);
    bool valid = false;
    QCOMPARE(record->SiteHeight()->ActiveHeightSourceValue(&valid), 12.25);
    // The time comes back as 1600000000 seconds.
    QCOMPARE(record->Time().toSecsSinceEpoch(), qint64(1600000000));
    QCOMPARE(record->AzimuthOffset(), -1.5f);
    QVERIFY(!record->TiltInversionEnabled());
    QCOMPARE(record->AzimuthThreshold(), 2.5f);
    QCOMPARE(record->TiltThreshold(), 1.25f);
    // A path has no roll: neither its threshold nor its precision is stored.
    QCOMPARE(record->RollThreshold(), 0.0f);
    QCOMPARE(record->RollPrecision(), 0ul);
    QCOMPARE(record->PathLengthThreshold(), 1500.0f);
    QCOMPARE(record->Note(), note);
}

// Counts rows in every table after each save: an antenna save adds 2 orientations (target and
// measured), 1 geolocation, 1 height, 1 alignment row and 1 threshold row.
void TestSaveMeasurements::rowsOfEachSave()
{
    Files files;
    AntennaSample first(QStringLiteral("S1"), QStringLiteral("A"));
    AntennaSample second(QStringLiteral("S1"), QStringLiteral("B"));
    QVERIFY(first.SaveTo(files.database.get()) != 0);
    QCOMPARE(Census(files), QStringLiteral("Sites=1 Paths=0 Orientation=2 Geolocation=1 Height=1 AntennaAlignment=1 "
                                           "PathAlignment=0 AntennaAlignmentThresholds=1 PathAlignmentThresholds=0"));
    // The site's key is reused, not its rows.
    QVERIFY(second.SaveTo(files.database.get()) != 0);
    // The second save on S1 doubles every count except Sites, which stays at 1.
    QCOMPARE(Census(files), QStringLiteral("Sites=1 Paths=0 Orientation=4 Geolocation=2 Height=2 AntennaAlignment=2 "
                                           "PathAlignment=0 AntennaAlignmentThresholds=2 PathAlignmentThresholds=0"));
    QCOMPARE(Rows(files.mainPath, QStringLiteral("SELECT DISTINCT SiteKey FROM AntennaAlignment")),
             (QList<QVariantList>{{1LL}}));
    // The threshold rows in the second file are keyed by alignment key, and their SiteIdentifier
    // column holds the site's key 1, not its text.
    QCOMPARE(Rows(files.secondPath, QStringLiteral("SELECT AntennaAlignmentKey, SiteIdentifier, AzimuthThreshold, "
                                                   "TiltThreshold, RollThreshold FROM AntennaAlignmentThresholds")),
             (QList<QVariantList>{{1LL, 1LL, 1.5, 0.75, 0.25}, {2LL, 1LL, 1.5, 0.75, 0.25}}));

    PathSample path;
    QVERIFY(path.SaveTo(files.database.get()) != 0);
    // The path save adds 1 path, 2 orientations (4 to 6), 2 geolocations for the site position and
    // the path's target location (2 to 4), and 1 height (2 to 3).
    QCOMPARE(Census(files), QStringLiteral("Sites=1 Paths=1 Orientation=6 Geolocation=4 Height=3 AntennaAlignment=2 "
                                           "PathAlignment=1 AntennaAlignmentThresholds=2 PathAlignmentThresholds=1"));
    // The two antenna rows store height type 2, whose source reads back as Manual, and the path
    // row stores 0, whose source reads back as Rangefinder.
    QCOMPARE(Rows(files.mainPath, QStringLiteral("SELECT HeightInMeters, HeightType FROM Height ORDER BY HeightKey")),
             (QList<QVariantList>{{31.5, 2LL}, {31.5, 2LL}, {12.25, 0LL}}));
}

// Under a zone two hours ahead of UTC, a local midnight must be stored as the UTC instant, not as
// the wall-clock reading.
void TestSaveMeasurements::localTimeIsStoredAsUtc()
{
    const QByteArray previous = qgetenv("TZ");
    // In a POSIX TZ string the offset sign is reversed: "XXX-2" means UTC+2.
    qputenv("TZ", "XXX-2");
    // tzset makes the C library reread TZ so later local-time conversions use it.
    tzset();
    Files files;
    AntennaSample sample;
    sample.time = QDateTime(QDate(2017, 1, 1), QTime(0, 0), Qt::LocalTime);
    QVERIFY(sample.SaveTo(files.database.get()) != 0);
    const QVariant stored = Value(files.mainPath, QStringLiteral("SELECT LinuxTimeUTC FROM AntennaAlignment"));
    // TZ is restored before the comparison, because a failing QCOMPARE returns at once and would
    // leave the changed zone for the slots that follow.
    if (previous.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
    // Local 2017-01-01 00:00 at UTC+2 is 2016-12-31 22:00 UTC: 1483228800 − 7200 = 1483221600.
    QCOMPARE(stored.toLongLong(), 1483221600LL);
}

void TestSaveMeasurements::timesPast2038RoundTrip()
{
    // The seconds are 32-bit values: past 2038 they are stored as negative integers and
    // must still read back as the same instant.
    Files files;
    AntennaSample sample;
    sample.time = QDateTime(QDate(2077, 6, 15), QTime(8, 30, 5), Qt::UTC);
    QVERIFY(sample.SaveTo(files.database.get()) != 0);
    QString site = QStringLiteral("S1");
    std::unique_ptr<AntennaAlignmentPdfReportData> read(files.database->GetAlignmentReportDataForSite(site));
    QVERIFY(read);
    // The read gives local time, so it is converted to UTC before being compared with the UTC
    // sample time.
    QCOMPARE(read->AlignmentData()->first()->Time().toUTC(), sample.time);
}

// One row for each pointer argument of each save: 5 for antenna saves and 6 for path saves, with
// `missing` giving the index of the argument left null.
void TestSaveMeasurements::nullArgumentsWriteNothing_data()
{
    QTest::addColumn<bool>("path");
    QTest::addColumn<int>("missing");
    const char* antennaNames[] = {"site", "position", "measured", "height", "options"};
    for (int missing = 0; missing < 5; ++missing)
        QTest::newRow(qPrintable(QStringLiteral("antenna without ") + QLatin1String(antennaNames[missing])))
            << false << missing;
    const char* pathNames[] = {"path", "position", "target", "measured", "height", "options"};
    for (int missing = 0; missing < 6; ++missing)
        QTest::newRow(qPrintable(QStringLiteral("path without ") + QLatin1String(pathNames[missing]))) << true << missing;
}

// Whichever pointer is null, the save returns no record, adds no row to either file and leaves no
// file open; the time is passed by value and is never null.
void TestSaveMeasurements::nullArgumentsWriteNothing()
{
    QFETCH(bool, path);
    QFETCH(int, missing);
    Files files;
    const QString before = Census(files);
    if (!path)
    {
        AntennaSample s;
        std::unique_ptr<AntennaAlignmentReportData> record(files.database->SaveAlignmentReportData(
            missing == 0 ? nullptr : &s.information, missing == 1 ? nullptr : &s.position,
            missing == 2 ? nullptr : &s.measured, missing == 3 ? nullptr : &s.height, s.time,
            missing == 4 ? nullptr : &s.options));
        QVERIFY(!record);
    }
    else
    {
        PathSample s;
        std::unique_ptr<PathAlignmentReportData> record(files.database->SavePathReportData(
            missing == 0 ? nullptr : &s.information, missing == 1 ? nullptr : &s.position,
            missing == 2 ? nullptr : &s.target, missing == 3 ? nullptr : &s.measured,
            missing == 4 ? nullptr : &s.height, s.time, missing == 5 ? nullptr : &s.options));
        QVERIFY(!record);
    }
    QCOMPARE(Census(files), before);
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
}

void TestSaveMeasurements::failureInSecondFileStoresNothing_data()
{
    QTest::addColumn<bool>("path");
    QTest::newRow("antenna") << false;
    QTest::newRow("path") << true;
}

// A trigger in the second file refuses threshold rows, so a save fails after its rows in the main
// file are written; those rows must be undone too.
void TestSaveMeasurements::failureInSecondFileStoresNothing()
{
    QFETCH(bool, path);
    Files files;
    AntennaSample antenna;
    PathSample pathSample;
    // One stored measurement of each kind, so that "as it was" is not just "empty".
    QVERIFY(antenna.SaveTo(files.database.get()) != 0);
    QVERIFY(pathSample.SaveTo(files.database.get()) != 0);
    const QString before = Census(files);

    // Only the thresholds table for the kind being saved is blocked.
    const QString table = path ? QStringLiteral("PathAlignmentThresholds") : QStringLiteral("AntennaAlignmentThresholds");
    QCOMPARE(Execute(files.secondPath, QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON %1 BEGIN "
                                                      "SELECT RAISE(ABORT, 'thresholds refused'); END;")
                                           .arg(table)),
             QString());
    LogCapture log;
    AntennaSample newSite(QStringLiteral("S9"));
    PathSample newPath(QStringLiteral("P9"));
    // A new site and a new path, so the check also covers the new identifier row in the main file.
    QCOMPARE(path ? newPath.SaveTo(files.database.get()) : newSite.SaveTo(files.database.get()), 0u);
    // Nothing of the failed save stays in the main file, not even the new identifier.
    QCOMPARE(Census(files), before);
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
    QCOMPARE(OpenDescriptors(files.secondPath), 0);
    // No rollback journal is left beside the main file after the failed save.
    QVERIFY(!QFile::exists(files.mainPath + QStringLiteral("-journal")));

    // Saving again once the second file takes rows stores the measurement exactly once.
    QCOMPARE(Execute(files.secondPath, QStringLiteral("DROP TRIGGER Refuse")), QString());
    QVERIFY((path ? newPath.SaveTo(files.database.get()) : newSite.SaveTo(files.database.get())) != 0);
    const QString alignments = path ? QStringLiteral("PathAlignment") : QStringLiteral("AntennaAlignment");
    // 2 is the earlier row plus this one; a row left over from the failed attempt would make 3.
    QCOMPARE(Count(files.mainPath, alignments), 2);
    QCOMPARE(Count(files.secondPath, table), 2);
}

// When the alignment row itself is refused, the site, orientation, geolocation and height rows
// written before it must be undone too.
void TestSaveMeasurements::failedAlignmentRowLeavesNoRows()
{
    Files files;
    QCOMPARE(Execute(files.mainPath, QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON AntennaAlignment BEGIN "
                                                    "SELECT RAISE(ABORT, 'refused'); END;")),
             QString());
    const QString before = Census(files);
    AntennaSample sample;
    QCOMPARE(sample.SaveTo(files.database.get()), 0u);
    QCOMPARE(Census(files), before);
}

// Each row damages the main or the second file; mainUsable is true only when the main file is left
// intact.
void TestSaveMeasurements::unusableFiles_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("mainUsable");
    QTest::newRow("main folder missing") << "main-missing" << false;
    QTest::newRow("main not SQLite") << "main-text" << false;
    QTest::newRow("main truncated") << "main-truncated" << false;
    QTest::newRow("second folder missing") << "second-missing" << true;
    QTest::newRow("second not SQLite") << "second-text" << true;
    QTest::newRow("second truncated") << "second-truncated" << true;
    QTest::newRow("main file missing") << "main-removed" << false;
    QTest::newRow("second file missing") << "second-removed" << true;
}

void TestSaveMeasurements::unusableFiles()
{
    QFETCH(QString, damage);
    QFETCH(bool, mainUsable);
    Files files;
    AntennaSample antenna;
    PathSample path;
    QVERIFY(antenna.SaveTo(files.database.get()) != 0);
    QVERIFY(path.SaveTo(files.database.get()) != 0);

    QString mainPath = files.mainPath;
    QString secondPath = files.secondPath;
    // The prefix of the damage name picks which file is damaged.
    const QString damaged = damage.startsWith(QLatin1String("main")) ? files.mainPath : files.secondPath;
    if (damage.endsWith(QLatin1String("missing")))
        (mainUsable ? secondPath : mainPath) = files.dir.filePath(QStringLiteral("gone/x.sqlite"));
    else if (damage.endsWith(QLatin1String("removed")))
        QVERIFY(QFile::remove(damaged));
    else if (damage.endsWith(QLatin1String("text")))
        WriteBytes(damaged, QByteArray("not a database\n").repeated(400));
    else
        WriteBytes(damaged, FileBytes(damaged).left(50));
    // The bytes and folder entries are taken after the damage, so later checks show what the
    // database did to them.
    const QByteArray mainBefore = FileBytes(files.mainPath);
    const QByteArray secondBefore = FileBytes(files.secondPath);
    const QDir folder(files.dir.path());
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList entriesBefore = folder.entryList(everything);

    // Built directly on the chosen paths instead of the fixture's database, so it opens the
    // missing, removed or damaged file.
    AlignmentDatabaseVersion7 database(mainPath, secondPath);
    QCOMPARE(antenna.SaveTo(&database), 0u);
    QCOMPARE(path.SaveTo(&database), 0u);
    // Each kind of operation on its own leaves a missing file or folder missing.
    QCOMPARE(folder.entryList(everything), entriesBefore);
    QString site = QStringLiteral("S1");
    QString sector = QString();
    QString pathName = QStringLiteral("P1");
    QVERIFY(!database.DeleteReportsBySiteAndSector(site, sector));
    QVERIFY(!database.DeleteReportsByPath(pathName));
    QVERIFY(!database.DeleteReportsBySiteAndIndex(site, 0));
    QVERIFY(!database.DeleteReportsByPathAndIndex(pathName, 0));
    QCOMPARE(folder.entryList(everything), entriesBefore);

    std::unique_ptr<AntennaAlignmentPdfReportData> siteData(database.GetAlignmentReportDataForSite(site));
    std::unique_ptr<PathAlignmentPdfReportData> pathData(database.GetPathAlignmentReportDataForSite(pathName));
    // With a usable main file the measurements read without thresholds: 0 for azimuth and -1 for
    // path length.
    if (mainUsable)
    {
        // The measurements still read, without their thresholds.
        QVERIFY(siteData && pathData);
        QCOMPARE(siteData->AlignmentData()->size(), 1);
        QCOMPARE(siteData->AlignmentData()->first()->AzimuthThreshold(), 0.0f);
        QCOMPARE(pathData->PathData()->first()->PathLengthThreshold(), -1.0f);
        QCOMPARE(database.GetSiteIdentifiers(), QVector<QString>{site});
    }
    else
    {
        QVERIFY(!siteData && !pathData);
        QVERIFY(database.GetSiteIdentifiers().isEmpty());
        QVERIFY(database.GetPathIdentifiers().isEmpty());
    }
    // Neither file was changed, the reads made nothing either, and nothing is left open.
    QCOMPARE(folder.entryList(everything), entriesBefore);
    QCOMPARE(FileBytes(files.mainPath), mainBefore);
    // The second file's bytes are not compared in the two rows that hand the database a path into
    // the missing folder.
    if (!damage.startsWith(QLatin1String("second-missing")) && !(damage == QLatin1String("main-missing")))
        QCOMPARE(FileBytes(files.secondPath), secondBefore);
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
    QCOMPARE(OpenDescriptors(files.secondPath), 0);
}

void TestSaveMeasurements::lockedFiles_data()
{
    // BEGIN IMMEDIATE takes SQLite's reserved lock, which stops other writers but not readers;
    // BEGIN EXCLUSIVE stops readers as well.
    QTest::addColumn<bool>("second");
    QTest::addColumn<QByteArray>("lock");
    QTest::newRow("main file, write pending") << false << QByteArray("BEGIN IMMEDIATE;");
    QTest::newRow("main file, exclusive") << false << QByteArray("BEGIN EXCLUSIVE;");
    QTest::newRow("second file, write pending") << true << QByteArray("BEGIN IMMEDIATE;");
    QTest::newRow("second file, exclusive") << true << QByteArray("BEGIN EXCLUSIVE;");
}

// While another connection holds a lock on one file, every save and deletion fails and leaves both
// files' row counts unchanged.
void TestSaveMeasurements::lockedFiles()
{
    QFETCH(bool, second);
    QFETCH(QByteArray, lock);
    Files files;
    AntennaSample antenna;
    PathSample path;
    QVERIFY(antenna.SaveTo(files.database.get()) != 0);
    QVERIFY(path.SaveTo(files.database.get()) != 0);
    const QString before = Census(files);

    sqlite3* other = nullptr;
    // A separate connection, opened directly with the SQLite C API, holds the lock.
    QCOMPARE(sqlite3_open(QFile::encodeName(second ? files.secondPath : files.mainPath).constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, lock.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(antenna.SaveTo(files.database.get()), 0u);
    QCOMPARE(path.SaveTo(files.database.get()), 0u);
    QString site = QStringLiteral("S1");
    QString pathName = QStringLiteral("P1");
    QVERIFY(!files.database->DeleteReportsBySiteAndSector(site, site));
    QVERIFY(!files.database->DeleteReportsByPath(pathName));
    QVERIFY(!files.database->DeleteReportsBySiteAndIndex(site, 0));
    QVERIFY(!files.database->DeleteReportsByPathAndIndex(pathName, 0));
    // The lock is released before Census so that the counting is not blocked as well.
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    QCOMPARE(Census(files), before);
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
    QCOMPARE(OpenDescriptors(files.secondPath), 0);
    // Once the lock is gone the same save works, so the failures came from the lock alone.
    QVERIFY(antenna.SaveTo(files.database.get()) != 0);
}

void TestSaveMeasurements::readOnlyFiles_data()
{
    QTest::addColumn<bool>("second");
    QTest::newRow("main file") << false;
    QTest::newRow("second file") << true;
}

// A file the instrument may only read: saves and deletions fail and change neither file;
// the measurements still read.
void TestSaveMeasurements::readOnlyFiles()
{
    QFETCH(bool, second);
    Files files;
    const PermissionsBind permissions;
    AntennaSample antenna;
    PathSample path;
    QVERIFY(antenna.SaveTo(files.database.get()) != 0);
    QVERIFY(path.SaveTo(files.database.get()) != 0);
    const QString before = Census(files);
    const QString readOnly = second ? files.secondPath : files.mainPath;
    // Only read bits are left, so the process can no longer write this file.
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup));
    const QByteArray mainBefore = FileBytes(files.mainPath);
    const QByteArray secondBefore = FileBytes(files.secondPath);

    QCOMPARE(antenna.SaveTo(files.database.get()), 0u);
    QCOMPARE(path.SaveTo(files.database.get()), 0u);
    QString site = QStringLiteral("S1");
    QString pathName = QStringLiteral("P1");
    QVERIFY(!files.database->DeleteReportsBySiteAndIndex(site, 0));
    QVERIFY(!files.database->DeleteReportsByPathAndIndex(pathName, 0));
    QVERIFY(!files.database->DeleteReportsBySiteAndSector(site, site));
    QVERIFY(!files.database->DeleteReportsByPath(pathName));
    std::unique_ptr<AntennaAlignmentPdfReportData> read(files.database->GetAlignmentReportDataForSite(site));
    QVERIFY(read);
    QCOMPARE(read->AlignmentData()->size(), 1);
    // 1.5 is the stored azimuth threshold, so the thresholds still read when either file is
    // read-only.
    QCOMPARE(read->AlignmentData()->first()->AzimuthThreshold(), 1.5f);
    QCOMPARE(FileBytes(files.mainPath), mainBefore);
    QCOMPARE(FileBytes(files.secondPath), secondBefore);
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
    QCOMPARE(OpenDescriptors(files.secondPath), 0);

    // Owner write is restored so the final save can succeed and the files can be cleaned up.
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(Census(files), before);
    QVERIFY(antenna.SaveTo(files.database.get()) != 0);
}

// A save that cannot grow the files fails, adds no row, and leaves both files whole and passing
// SQLite's integrity check.
void TestSaveMeasurements::fullDisk()
{
    Files files;
    AntennaSample antenna;
    QVERIFY(antenna.SaveTo(files.database.get()) != 0);
    const QString before = Census(files);

    // No file of this process may grow: every write past the current end fails as it
    // would on a full partition.
    struct rlimit saved;
    // The current limits are kept so they can be restored.
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // The limit is the second file's current size in bytes, and it applies to every file the
    // process writes.
    limited.rlim_cur = rlim_t(QFileInfo(files.secondPath).size());
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString identifier;
    unsigned key = 0;
    for (int i = 0; i < 40 && key == 0; ++i)
    {
        // A bigger note each time, until the rows no longer fit the files' free pages.
        AntennaSample big(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("1"),
                          QString(QLatin1Char('n')).repeated(4096 * (i + 1)));
        key = big.SaveTo(files.database.get());
        if (key)
            break;
    }
    // The limit and the handler are restored before any check, because a failing QCOMPARE returns
    // at once and would leave the process unable to grow files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    QCOMPARE(key, 0u);
    QCOMPARE(Census(files), before);
    QCOMPARE(Value(files.mainPath, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(Value(files.secondPath, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
    // With the limit lifted, the files take a normal save again.
    QVERIFY(antenna.SaveTo(files.database.get()) != 0);
}

TARVELL_TEST_MAIN(TestSaveMeasurements)
#include "tst_savemeasurements.moc"
