// Reading a site's or a path's stored measurements into report-data holders: the order of
// the records, thresholds that are missing, and reads that break off.
#include "AntennaAlignmentPdfReportData.h"
#include "DatabaseTestFixture.h"
#include "PathAlignmentPdfReportData.h"
#include "ReportDataLessThan.h"
#include "TarvellTest.h"

using namespace DatabaseTest;

namespace
{
// Joins each record's sector and antenna position as "sector/antenna" in the order the holder
// keeps its records, so one QCOMPARE checks the whole sort; it dereferences AlignmentData(), so
// the holder must have a non-null list.
QStringList SectorsAndAntennas(AntennaAlignmentPdfReportData* data)
{
    QStringList list;
    for (const IAntennaAlignmentReportData* record : *data->AlignmentData())
        list << record->SiteInformation()->SectorIdentifier() + QLatin1Char('/') + record->SiteInformation()->AntennaPosition();
    return list;
}
} // namespace

// Qt Test runs these slots in declaration order, and a slot with a matching _data slot runs once
// per row; most slots build their own Files fixture, so no slot sees rows stored by another.
class TestReadMeasurements : public QObject
{
    Q_OBJECT

private slots:
    void siteRecordsSortBySectorThenAntenna();
    void lessThan_data();
    void lessThan();
    void pathRecordsInStoredOrder();
    void missingThresholdsReadAsNone();
    void positionCarriesTimeOfRead();
    void unknownIdentifierGivesEmptyHolder();
    void identifierLists();
    void holderWithoutData();
    void readBreakingOffGivesNoHolder();
};

// Saved as beta/2, Alpha/1, alpha/3, the records read back as Alpha/1, alpha/3, beta/2: the sector
// is compared first without case ("alpha" before "beta"), and the tie between Alpha and alpha is
// settled by the antenna ("1" before "3").
void TestReadMeasurements::siteRecordsSortBySectorThenAntenna()
{
    Files files;
    AntennaSample first(QStringLiteral("S1"), QStringLiteral("beta"), QStringLiteral("2"));
    AntennaSample second(QStringLiteral("S1"), QStringLiteral("Alpha"), QStringLiteral("1"));
    AntennaSample third(QStringLiteral("S1"), QStringLiteral("alpha"), QStringLiteral("3"));
    // A record on another site, so the read is shown to keep only the site asked for.
    AntennaSample otherSite(QStringLiteral("S2"), QStringLiteral("Alpha"), QStringLiteral("0"));
    // SaveTo gives the new record's key; every failed save in these tests gives 0.
    for (AntennaSample* sample : {&first, &second, &third, &otherSite})
        QVERIFY(sample->SaveTo(files.database.get()) != 0);
    QString site = QStringLiteral("S1");
    std::unique_ptr<AntennaAlignmentPdfReportData> data(files.database->GetAlignmentReportDataForSite(site));
    QVERIFY(data);
    QCOMPARE(SectorsAndAntennas(data.get()), (QStringList{"Alpha/1", "alpha/3", "beta/2"}));
}

// Each row gives two records and whether each should sort before the other; both flags false means
// neither comes first, as for one record compared with itself.
void TestReadMeasurements::lessThan_data()
{
    QTest::addColumn<QString>("sectorA");
    QTest::addColumn<QString>("antennaA");
    QTest::addColumn<unsigned>("keyA");
    QTest::addColumn<QString>("sectorB");
    QTest::addColumn<QString>("antennaB");
    QTest::addColumn<unsigned>("keyB");
    QTest::addColumn<bool>("aFirst");
    QTest::addColumn<bool>("bFirst");
    // "alpha" sorts before "Beta" without case, so A comes first although its antenna "9" and key
    // 9 would both put it after B.
    QTest::newRow("sector decides") << "alpha" << "9" << 9u << "Beta" << "1" << 1u << true << false;
    // The sectors are equal without case, so the antennas decide: "1" before "2" puts B first,
    // whatever the keys say.
    QTest::newRow("sector without case") << "ALPHA" << "2" << 5u << "alpha" << "1" << 1u << false << true;
    // Without case "b" comes before "C"; by plain character codes 'C' (67) would come before 'b'
    // (98) and B would sort first.
    QTest::newRow("antenna without case") << "A" << "b" << 1u << "a" << "C" << 2u << true << false;
    // Sector and antenna tie without case, so the smaller key wins: key 3 puts B before A.
    QTest::newRow("same pair: stored first comes first") << "A" << "1" << 7u << "a" << "1" << 3u << false << true;
    QTest::newRow("same record") << "A" << "1" << 4u << "A" << "1" << 4u << false << false;
}

// The records are built directly, with no database, and the comparison is checked both ways so it
// must also not report both records as first.
void TestReadMeasurements::lessThan()
{
    QFETCH(QString, sectorA);
    QFETCH(QString, antennaA);
    QFETCH(unsigned, keyA);
    QFETCH(QString, sectorB);
    QFETCH(QString, antennaB);
    QFETCH(unsigned, keyB);
    QFETCH(bool, aFirst);
    QFETCH(bool, bFirst);
    AntennaSample a(QStringLiteral("S"), sectorA, antennaA);
    AntennaSample b(QStringLiteral("S"), sectorB, antennaB);
    // The record takes its key first, then pointers into the sample, so each sample must outlive
    // its record.
    const AntennaAlignmentReportData recordA(keyA, &a.information, &a.position, &a.measured, &a.height, a.time, &a.options);
    const AntennaAlignmentReportData recordB(keyB, &b.information, &b.position, &b.measured, &b.height, b.time, &b.options);
    QCOMPARE(ReportDataLessThan(&recordA, &recordB), aFirst);
    QCOMPARE(ReportDataLessThan(&recordB, &recordA), bFirst);
}

// Path records come back in the order they were saved, not sorted, and each carries the key its
// save returned.
void TestReadMeasurements::pathRecordsInStoredOrder()
{
    Files files;
    QVector<unsigned> keys;
    for (const char* note : {"first", "second", "third"})
    {
        // All three samples use path P1 and differ only in their note.
        PathSample sample(QStringLiteral("P1"), QLatin1String(note));
        keys << sample.SaveTo(files.database.get());
    }
    std::unique_ptr<PathAlignmentPdfReportData> data(files.database->GetPathAlignmentReportDataForSite(QStringLiteral("P1")));
    QVERIFY(data);
    QStringList notes;
    QVector<unsigned> read;
    for (const IPathAlignmentReportData* record : *data->PathData())
        notes << record->Note(), read << record->PathReportKey();
    QCOMPARE(notes, (QStringList{"first", "second", "third"}));
    QCOMPARE(read, keys);
}

// With every threshold row deleted from the second file, the measurements still read; the angle
// thresholds come back as 0 and the path-length threshold as -1.
void TestReadMeasurements::missingThresholdsReadAsNone()
{
    Files files;
    AntennaSample antenna;
    PathSample path;
    QVERIFY(antenna.SaveTo(files.database.get()) != 0);
    QVERIFY(path.SaveTo(files.database.get()) != 0);
    // Execute's result is compared with an empty string; the test treats that as the statements
    // having run.
    QCOMPARE(Execute(files.secondPath, QStringLiteral("DELETE FROM AntennaAlignmentThresholds; DELETE FROM PathAlignmentThresholds;")),
             QString());
    QString site = QStringLiteral("S1");
    std::unique_ptr<AntennaAlignmentPdfReportData> siteData(files.database->GetAlignmentReportDataForSite(site));
    QVERIFY(siteData);
    const IAntennaAlignmentReportData* record = siteData->AlignmentData()->first();
    QCOMPARE(record->AzimuthThreshold(), 0.0f);
    QCOMPARE(record->TiltThreshold(), 0.0f);
    QCOMPARE(record->RollThreshold(), 0.0f);
    // Antenna records report -1 for path length whether thresholds exist or not, as the round-trip
    // test in the other file also shows.
    QCOMPARE(record->PathLengthThreshold(), -1.0f);
    std::unique_ptr<PathAlignmentPdfReportData> pathData(files.database->GetPathAlignmentReportDataForSite(QStringLiteral("P1")));
    QVERIFY(pathData);
    QCOMPARE(pathData->PathData()->first()->AzimuthThreshold(), 0.0f);
    QCOMPARE(pathData->PathData()->first()->PathLengthThreshold(), -1.0f);
    QCOMPARE(pathData->PathData()->first()->RollThreshold(), 0.0f);
}

// The site position read back is stamped with the moment of the read, while Time() keeps the
// stored measurement time.
void TestReadMeasurements::positionCarriesTimeOfRead()
{
    Files files;
    AntennaSample sample;
    QVERIFY(sample.SaveTo(files.database.get()) != 0);
    QString site = QStringLiteral("S1");
    const QDateTime before = QDateTime::currentDateTime();
    std::unique_ptr<AntennaAlignmentPdfReportData> data(files.database->GetAlignmentReportDataForSite(site));
    const IAntennaAlignmentReportData* record = data->AlignmentData()->first();
    // One second of slack allows for the position's time being held in whole seconds while
    // `before` has milliseconds.
    QVERIFY(record->SiteGeolocation()->DateAndTime() >= before.addSecs(-1));
    QCOMPARE(record->Time(), sample.time);
}

// An identifier with no rows still yields a holder, with an empty record list and a file name made
// from the identifier.
void TestReadMeasurements::unknownIdentifierGivesEmptyHolder()
{
    Files files;
    AntennaSample sample;
    QVERIFY(sample.SaveTo(files.database.get()) != 0);
    QString site = QStringLiteral("nowhere");
    std::unique_ptr<AntennaAlignmentPdfReportData> siteData(files.database->GetAlignmentReportDataForSite(site));
    QVERIFY(siteData);
    QVERIFY(siteData->AlignmentData()->isEmpty());
    // FileName appends the given extension to "<identifier>-A-Report".
    QCOMPARE(siteData->FileName(QStringLiteral(".pdf")), QStringLiteral("nowhere-A-Report.pdf"));
    std::unique_ptr<PathAlignmentPdfReportData> pathData(files.database->GetPathAlignmentReportDataForSite(site));
    QVERIFY(pathData);
    QVERIFY(pathData->PathData()->isEmpty());
}

// The site list starts empty, lists a repeated site only once, and stays apart from the path list,
// which keeps a non-ASCII identifier unchanged.
void TestReadMeasurements::identifierLists()
{
    Files files;
    QVERIFY(files.database->GetSiteIdentifiers().isEmpty());
    for (const char* site : {"S1", "S2", "S1"})
    {
        AntennaSample sample(QString::fromUtf8(site));
        QVERIFY(sample.SaveTo(files.database.get()) != 0);
    }
    PathSample path(QStringLiteral("Łódź-1"));
    QVERIFY(path.SaveTo(files.database.get()) != 0);
    QVector<QString> sites = files.database->GetSiteIdentifiers();
    // The test does not depend on the order of the site list, so it sorts before comparing.
    std::sort(sites.begin(), sites.end());
    QCOMPARE(sites, (QVector<QString>{"S1", "S2"}));
    QCOMPARE(files.database->GetPathIdentifiers(), QVector<QString>{QStringLiteral("Łódź-1")});
}

// A holder built with null data logs a warning, returns null from its data getter and still makes
// a file name from the name it was given.
void TestReadMeasurements::holderWithoutData()
{
    QString fileName = QStringLiteral("P1-M-Report");
    LogCapture log;
    PathAlignmentPdfReportData path(QStringLiteral("P1"), fileName, nullptr);
    QVERIFY(log.Contains(QStringLiteral("Null path data passed to PathAlignmentPdfReportData")));
    QVERIFY(!path.PathData());
    QCOMPARE(path.FileName(QStringLiteral(".pdf")), QStringLiteral("P1-M-Report.pdf"));
    QString siteFile = QStringLiteral("S1-A-Report");
    // The antenna holder is checked only for its null list; its log message is not checked.
    AntennaAlignmentPdfReportData site(QStringLiteral("S1"), siteFile, nullptr);
    QVERIFY(!site.AlignmentData());
}

// Once a page in the middle of a table is unreadable, the read returns no holder at all rather
// than the rows before that page, and a deletion fails too.
void TestReadMeasurements::readBreakingOffGivesNoHolder()
{
    Files files;
    AntennaSample antenna;
    PathSample path;
    QVERIFY(antenna.SaveTo(files.database.get()) != 0);
    QVERIFY(path.SaveTo(files.database.get()) != 0);
    // Copies of these two with long notes, enough for each table to span many pages.
    QCOMPARE(Execute(files.mainPath,
                     QStringLiteral(
                         "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i<120) "
                         "INSERT INTO AntennaAlignment (SiteKey, SectorName, AntennaPosition, AzimuthOffsetDegrees, "
                         "TargetOrientationKey, LocationKey, LinuxTimeUTC, MeasuredOrientationKey, SiteHeightKey, Note) "
                         "SELECT SiteKey, SectorName, i, AzimuthOffsetDegrees, TargetOrientationKey, LocationKey, "
                         "LinuxTimeUTC, MeasuredOrientationKey, SiteHeightKey, printf('%.1500c', 'n') FROM AntennaAlignment, c; "
                         "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i<120) "
                         "INSERT INTO PathAlignment (PathKey, SectorName, AntennaPosition, AzimuthOffset, PathLocationKey, "
                         "TargetOrientationKey, LocationKey, LinuxTimeUTC, MeasuredOrientationKey, SiteHeightKey, Note) "
                         "SELECT PathKey, SectorName, AntennaPosition, AzimuthOffset, PathLocationKey, TargetOrientationKey, "
                         "LocationKey, LinuxTimeUTC, MeasuredOrientationKey, SiteHeightKey, printf('%.1500c', 'p') "
                         "FROM PathAlignment, c;")),
             QString());
    // The original row plus 120 copies: 121.
    QCOMPARE(Count(files.mainPath, QStringLiteral("AntennaAlignment")), 121);
    // The page size turns page numbers into byte offsets in the file.
    const QVariant pageSize = Value(files.mainPath, QStringLiteral("PRAGMA page_size"));
    QList<qint64> pages;
    for (const char* table : {"AntennaAlignment", "PathAlignment"})
    {
        // dbstat reports one row per page of the table; the leaf pages hold its rows.
        const QList<QVariantList> leaves = Rows(files.mainPath, QStringLiteral("SELECT pageno FROM dbstat WHERE name='%1' "
                                                                               "AND pagetype='leaf' ORDER BY pageno")
                                                                    .arg(QLatin1String(table)));
        // With fewer than three leaf pages a middle page could not lie between the first rows and
        // the end, and a library without page statistics returns none here.
        if (leaves.size() < 3)
            QSKIP("the SQLite library has no page statistics");
        // The middle leaf, for example index 4 of 9, so the read gets past some rows before it
        // fails.
        pages << leaves.at(leaves.size() / 2).first().toLongLong();
    }
    // A page in the middle of each measurement table becomes garbage: the read meets it
    // after the first rows.
    QFile file(files.mainPath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    for (qint64 page : pages)
    {
        // SQLite numbers pages from 1, so page n starts at (n - 1) × page size: page 5 of
        // 4096-byte pages starts at byte 16384.
        QVERIFY(file.seek((page - 1) * pageSize.toLongLong()));
        // Fills the whole page with one repeated byte so it no longer reads as a page of the
        // table.
        file.write(QByteArray(pageSize.toInt(), '\xA5'));
    }
    file.close();

    LogCapture log;
    QString site = QStringLiteral("S1");
    std::unique_ptr<AntennaAlignmentPdfReportData> siteData(files.database->GetAlignmentReportDataForSite(site));
    QVERIFY(!siteData);
    // Only the start of the message is matched, since the SQLite error text that follows can vary.
    QVERIFY(log.Contains(QStringLiteral("SQL step Fetch Report Data for Site failed with ")));
    std::unique_ptr<PathAlignmentPdfReportData> pathData(files.database->GetPathAlignmentReportDataForSite(QStringLiteral("P1")));
    QVERIFY(!pathData);
    // The deletion reads the same damaged file and must fail rather than report success.
    QVERIFY(!files.database->DeleteReportsBySiteAndIndex(site, 0));
    // The failed reads must not keep the main file open.
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
}

TARVELL_TEST_MAIN(TestReadMeasurements)
#include "tst_readmeasurements.moc"
