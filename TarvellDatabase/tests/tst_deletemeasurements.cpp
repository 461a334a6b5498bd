// Deleting measurements: a whole site or path, or the one measurement at a position of the
// report data, always with the rows it owns and its thresholds, all or nothing.
#include "AntennaAlignmentPdfReportData.h"
#include "DatabaseTestFixture.h"
#include "PathAlignmentPdfReportData.h"
#include "TarvellTest.h"

using namespace DatabaseTest;

namespace
{
// The notes of a site's measurements in report order.
QStringList SiteNotes(AlignmentDatabaseVersion7* database, QString site)
{
    // Collects the notes in the order the report's AlignmentData() lists them; if no report data
    // comes back, the list stays empty, so a missing report compares equal to an empty
    // QStringList.
    QStringList notes;
    std::unique_ptr<AntennaAlignmentPdfReportData> data(database->GetAlignmentReportDataForSite(site));
    if (data)
        for (const IAntennaAlignmentReportData* record : *data->AlignmentData())
            notes << record->Note();
    return notes;
}

// Same as SiteNotes, but for a path, through GetPathAlignmentReportDataForSite and the report's
// PathData() order; no report data also gives an empty list.
QStringList PathNotes(AlignmentDatabaseVersion7* database, const QString& path)
{
    QStringList notes;
    std::unique_ptr<PathAlignmentPdfReportData> data(database->GetPathAlignmentReportDataForSite(path));
    if (data)
        for (const IPathAlignmentReportData* record : *data->PathData())
            notes << record->Note();
    return notes;
}

// QVERIFY in a void helper only returns from this helper when it fails, so the calling test
// carries on after a failed save.
void SaveSite(Files& files, const QString& site, const QString& sector, const QString& antenna, const QString& note)
{
    AntennaSample sample(site, sector, antenna, note);
    QVERIFY(sample.SaveTo(files.database.get()) != 0);
}

// Rows that belong to no measurement: what a deletion must never leave behind.
int OrphanRows(const Files& files)
{
    // Adds three counts: orientation rows that are neither target nor measured orientation of any
    // antenna or path measurement, geolocation rows that are no antenna LocationKey and no path
    // LocationKey or PathLocationKey, and height rows that are no measurement's SiteHeightKey.
    // Zero means every such row is still used.
    return Value(files.mainPath,
                 QStringLiteral("SELECT (SELECT COUNT(*) FROM Orientation o WHERE NOT EXISTS (SELECT 1 FROM AntennaAlignment a "
                                "WHERE o.OrientationKey IN (a.TargetOrientationKey, a.MeasuredOrientationKey)) AND NOT EXISTS "
                                "(SELECT 1 FROM PathAlignment p WHERE o.OrientationKey IN (p.TargetOrientationKey, "
                                "p.MeasuredOrientationKey))) + (SELECT COUNT(*) FROM Geolocation g WHERE NOT EXISTS (SELECT 1 "
                                "FROM AntennaAlignment a WHERE g.GeolocationKey = a.LocationKey) AND NOT EXISTS (SELECT 1 FROM "
                                "PathAlignment p WHERE g.GeolocationKey IN (p.LocationKey, p.PathLocationKey))) + (SELECT "
                                "COUNT(*) FROM Height h WHERE NOT EXISTS (SELECT 1 FROM AntennaAlignment a WHERE h.HeightKey = "
                                "a.SiteHeightKey) AND NOT EXISTS (SELECT 1 FROM PathAlignment p WHERE h.HeightKey = "
                                "p.SiteHeightKey))"))
        .toInt();
}
} // namespace

class TestDeleteMeasurements : public QObject
{
    Q_OBJECT

private slots:
    void wholeSiteWithItsRowsAndThresholds();
    void unknownSiteChangesNothing();
    void wholePath();
    void siteIndexCountsInReportOrder();
    void siteIndexWithEqualSectorAndAntenna_data();
    void siteIndexWithEqualSectorAndAntenna();
    void indexOutsideTheReport_data();
    void indexOutsideTheReport();
    void lastMeasurementKeepsTheSite();
    void pathIndexCountsInStoredOrder_data();
    void pathIndexCountsInStoredOrder();
    void failureRollsBackEverything_data();
    void failureRollsBackEverything();
};

void TestDeleteMeasurements::wholeSiteWithItsRowsAndThresholds()
{
    Files files;
    // Three S1 measurements are deleted. What is left is S2's antenna measurement (2 orientations,
    // 1 geolocation, 1 height) and the path (2 orientations, 2 geolocations, 1 height), which
    // gives Orientation=4, Geolocation=3 and Height=2 in the census below.
    SaveSite(files, "S1", "A", "1", "a");
    SaveSite(files, "S1", "B", "2", "b");
    SaveSite(files, "S1", "C", "3", "c");
    SaveSite(files, "S2", "A", "1", "other");
    PathSample path;
    QVERIFY(path.SaveTo(files.database.get()) != 0);
    QString site = QStringLiteral("S1");
    // Any sector: every sector of the site goes.
    QString sector = QStringLiteral("B");
    LogCapture log;
    QVERIFY(files.database->DeleteReportsBySiteAndSector(site, sector));
    QCOMPARE(Census(files), QStringLiteral("Sites=1 Paths=1 Orientation=4 Geolocation=3 Height=2 AntennaAlignment=1 "
                                           "PathAlignment=1 AntennaAlignmentThresholds=1 PathAlignmentThresholds=1"));
    QCOMPARE(OrphanRows(files), 0);
    QCOMPARE(SiteNotes(files.database.get(), "S2"), QStringList{"other"});
    // The single threshold row left in the second file points at site 2, the second site saved, so
    // S1's thresholds went with S1.
    QCOMPARE(Value(files.secondPath, QStringLiteral("SELECT SiteIdentifier FROM AntennaAlignmentThresholds")).toInt(), 2);
    QCOMPARE(files.database->GetSiteIdentifiers(), QVector<QString>{"S2"});
    QVERIFY(log.Contains(QStringLiteral("OrientationKeys: ")));
    // The logged orientation keys are the two per measurement of the three S1 measurements saved
    // first.
    QVERIFY(log.Contains(QStringLiteral("1 2 3 4 5 6 ")));
    // No file handle may stay open on either file once the deletion has returned.
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
    QCOMPARE(OpenDescriptors(files.secondPath), 0);
}

void TestDeleteMeasurements::unknownSiteChangesNothing()
{
    Files files;
    SaveSite(files, "S1", "A", "1", "a");
    const QString before = Census(files);
    QString site = QStringLiteral("S9");
    QString sector;
    // Deleting an unknown site or path, even with an empty sector, still reports success; the
    // census shows that nothing was touched.
    QVERIFY(files.database->DeleteReportsBySiteAndSector(site, sector));
    QVERIFY(files.database->DeleteReportsByPath(site));
    QCOMPARE(Census(files), before);
}

void TestDeleteMeasurements::wholePath()
{
    Files files;
    for (const char* note : {"1", "2"})
    {
        PathSample sample(QStringLiteral("P1"), QLatin1String(note));
        QVERIFY(sample.SaveTo(files.database.get()) != 0);
    }
    PathSample other(QStringLiteral("P2"));
    QVERIFY(other.SaveTo(files.database.get()) != 0);
    SaveSite(files, "S1", "A", "1", "a");
    QString path = QStringLiteral("P1");
    QVERIFY(files.database->DeleteReportsByPath(path));
    // P2's path (2 orientations, 2 geolocations, 1 height) and S1's antenna measurement (2, 1, 1)
    // remain, so this is the same census as the site deletion above.
    QCOMPARE(Census(files), QStringLiteral("Sites=1 Paths=1 Orientation=4 Geolocation=3 Height=2 AntennaAlignment=1 "
                                           "PathAlignment=1 AntennaAlignmentThresholds=1 PathAlignmentThresholds=1"));
    QCOMPARE(OrphanRows(files), 0);
    QCOMPARE(files.database->GetPathIdentifiers(), QVector<QString>{"P2"});
}

void TestDeleteMeasurements::siteIndexCountsInReportOrder()
{
    Files files;
    SaveSite(files, "S1", "beta", "2", "oldest");
    SaveSite(files, "S1", "Alpha", "1", "middle");
    SaveSite(files, "S1", "alpha", "3", "newest");
    QString site = QStringLiteral("S1");
    LogCapture log;
    // The report sorts sectors without regard to case, so the order is Alpha "middle", alpha
    // "newest", beta "oldest", and index 0 removes "middle", which was saved second. This is why
    // thresholds 1 and 3 are left.
    QVERIFY(files.database->DeleteReportsBySiteAndIndex(site, 0));
    // This log line shows that the index deletion ran inside a transaction.
    QVERIFY(log.Contains(QStringLiteral("Ending transaction")));
    QCOMPARE(SiteNotes(files.database.get(), site), (QStringList{"newest", "oldest"}));
    QCOMPARE(Census(files), QStringLiteral("Sites=1 Paths=0 Orientation=4 Geolocation=2 Height=2 AntennaAlignment=2 "
                                           "PathAlignment=0 AntennaAlignmentThresholds=2 PathAlignmentThresholds=0"));
    QCOMPARE(OrphanRows(files), 0);
    QCOMPARE(Value(files.secondPath, QStringLiteral("SELECT group_concat(AntennaAlignmentKey) FROM AntennaAlignmentThresholds")),
             QVariant(QStringLiteral("1,3")));
}

void TestDeleteMeasurements::siteIndexWithEqualSectorAndAntenna_data()
{
    QTest::addColumn<int>("index");
    // One row for each of the five positions, so every measurement gets deleted once.
    for (int index = 0; index < 5; ++index)
        QTest::newRow(qPrintable(QStringLiteral("position %1").arg(index))) << index;
}

void TestDeleteMeasurements::siteIndexWithEqualSectorAndAntenna()
{
    QFETCH(int, index);
    Files files;
    // Four measurements of one antenna (sector written in either case) and one of another.
    SaveSite(files, "S1", "A", "1", "m1");
    SaveSite(files, "S1", "a", "1", "m2");
    SaveSite(files, "S1", "B", "0", "m3");
    SaveSite(files, "S1", "A", "1", "m4");
    SaveSite(files, "S1", "a", "1", "m5");
    QString site = QStringLiteral("S1");
    const QStringList shown = SiteNotes(files.database.get(), site);
    // The same pair in the order stored.
    QCOMPARE(shown, (QStringList{"m1", "m2", "m4", "m5", "m3"}));
    // A second read must give the same order, or the index would name different measurements from
    // one call to the next.
    QCOMPARE(SiteNotes(files.database.get(), site), shown);

    QVERIFY(files.database->DeleteReportsBySiteAndIndex(site, index));
    QStringList expected = shown;
    // Exactly the entry at that position must go; with index 2, m4 is removed and m1, m2, m5, m3
    // remain.
    expected.removeAt(index);
    QCOMPARE(SiteNotes(files.database.get(), site), expected);
    // Five thresholds saved, one deleted with its measurement.
    QCOMPARE(Count(files.secondPath, QStringLiteral("AntennaAlignmentThresholds")), 4);
    QCOMPARE(OrphanRows(files), 0);
}

void TestDeleteMeasurements::indexOutsideTheReport_data()
{
    QTest::addColumn<bool>("path");
    QTest::addColumn<int>("index");
    // With two measurements, index 2 equals the count and is already outside the report, like -1.
    QTest::newRow("site, count") << false << 2;
    QTest::newRow("site, negative") << false << -1;
    QTest::newRow("path, count") << true << 2;
    QTest::newRow("path, negative") << true << -1;
}

void TestDeleteMeasurements::indexOutsideTheReport()
{
    QFETCH(bool, path);
    QFETCH(int, index);
    Files files;
    SaveSite(files, "S1", "A", "1", "a");
    SaveSite(files, "S1", "B", "1", "b");
    for (int i = 0; i < 2; ++i)
    {
        PathSample sample;
        QVERIFY(sample.SaveTo(files.database.get()) != 0);
    }
    const QString before = Census(files);
    QString name = path ? QStringLiteral("P1") : QStringLiteral("S1");
    // An index outside the report fails and changes nothing, unlike a whole-site deletion of an
    // unknown name, which succeeds.
    QVERIFY(!(path ? files.database->DeleteReportsByPathAndIndex(name, index)
                   : files.database->DeleteReportsBySiteAndIndex(name, index)));
    QString unknown = QStringLiteral("nowhere");
    // An unknown name fails even at index 0, because it has no measurement there.
    QVERIFY(!(path ? files.database->DeleteReportsByPathAndIndex(unknown, 0)
                   : files.database->DeleteReportsBySiteAndIndex(unknown, 0)));
    QCOMPARE(Census(files), before);
}

void TestDeleteMeasurements::lastMeasurementKeepsTheSite()
{
    Files files;
    SaveSite(files, "S1", "A", "1", "only");
    PathSample path;
    QVERIFY(path.SaveTo(files.database.get()) != 0);
    QString site = QStringLiteral("S1");
    QString pathName = QStringLiteral("P1");
    // Deleting a site's or path's last measurement by index removes the measurement rows but keeps
    // the Sites and Paths rows, so both names are still listed.
    QVERIFY(files.database->DeleteReportsBySiteAndIndex(site, 0));
    QVERIFY(files.database->DeleteReportsByPathAndIndex(pathName, 0));
    QCOMPARE(Census(files), QStringLiteral("Sites=1 Paths=1 Orientation=0 Geolocation=0 Height=0 AntennaAlignment=0 "
                                           "PathAlignment=0 AntennaAlignmentThresholds=0 PathAlignmentThresholds=0"));
    QCOMPARE(files.database->GetSiteIdentifiers(), QVector<QString>{"S1"});
    QCOMPARE(files.database->GetPathIdentifiers(), QVector<QString>{"P1"});
}

void TestDeleteMeasurements::pathIndexCountsInStoredOrder_data()
{
    QTest::addColumn<int>("index");
    for (int index = 0; index < 3; ++index)
        QTest::newRow(qPrintable(QStringLiteral("position %1").arg(index))) << index;
}

void TestDeleteMeasurements::pathIndexCountsInStoredOrder()
{
    QFETCH(int, index);
    Files files;
    for (const char* note : {"p1", "p2", "p3"})
    {
        // Three P1 measurements whose notes record their stored order.
        PathSample sample(QStringLiteral("P1"), QLatin1String(note));
        QVERIFY(sample.SaveTo(files.database.get()) != 0);
    }
    QString path = QStringLiteral("P1");
    QVERIFY(files.database->DeleteReportsByPathAndIndex(path, index));
    QStringList expected{"p1", "p2", "p3"};
    expected.removeAt(index);
    QCOMPARE(PathNotes(files.database.get(), path), expected);
    // Of three thresholds, the deleted measurement's one goes and two stay.
    QCOMPARE(Count(files.secondPath, QStringLiteral("PathAlignmentThresholds")), 2);
    QCOMPARE(OrphanRows(files), 0);
}

void TestDeleteMeasurements::failureRollsBackEverything_data()
{
    QTest::addColumn<bool>("inSecond");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("operation");
    const char* operations[] = {"site", "path", "site index", "path index"};
    // Four operations times three tables gives twelve rows. Even operations are the site ones, so
    // their thresholds live in AntennaAlignmentThresholds and the odd ones use
    // PathAlignmentThresholds. Thresholds are in the second file, hence inSecond.
    for (int operation = 0; operation < 4; ++operation)
    {
        const bool site = operation % 2 == 0;
        QTest::newRow(qPrintable(QStringLiteral("%1, geolocation rows").arg(QLatin1String(operations[operation]))))
            << false << QStringLiteral("Geolocation") << operation;
        QTest::newRow(qPrintable(QStringLiteral("%1, height rows").arg(QLatin1String(operations[operation]))))
            << false << QStringLiteral("Height") << operation;
        QTest::newRow(qPrintable(QStringLiteral("%1, thresholds").arg(QLatin1String(operations[operation]))))
            << true << (site ? QStringLiteral("AntennaAlignmentThresholds") : QStringLiteral("PathAlignmentThresholds"))
            << operation;
    }
}

void TestDeleteMeasurements::failureRollsBackEverything()
{
    QFETCH(bool, inSecond);
    QFETCH(QString, table);
    QFETCH(int, operation);
    Files files;
    SaveSite(files, "S1", "A", "1", "a");
    SaveSite(files, "S1", "B", "2", "b");
    for (int i = 0; i < 2; ++i)
    {
        PathSample sample;
        QVERIFY(sample.SaveTo(files.database.get()) != 0);
    }
    // A BEFORE DELETE trigger that aborts makes the deletion from this one table fail partway.
    // Rows already deleted from other tables, or from the other file, must then come back.
    QCOMPARE(Execute(inSecond ? files.secondPath : files.mainPath,
                     QStringLiteral("CREATE TRIGGER Refuse BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'kept'); END;")
                         .arg(table)),
             QString());
    const QString before = Census(files);
    QString site = QStringLiteral("S1");
    QString path = QStringLiteral("P1");
    bool deleted = true;
    switch (operation)
    {
    case 0:
        // The site name is passed as the sector; any sector deletes the whole site.
        deleted = files.database->DeleteReportsBySiteAndSector(site, site);
        break;
    case 1:
        deleted = files.database->DeleteReportsByPath(path);
        break;
    case 2:
        // Index 1 is the second measurement of two, sector B, note "b".
        deleted = files.database->DeleteReportsBySiteAndIndex(site, 1);
        break;
    default:
        deleted = files.database->DeleteReportsByPathAndIndex(path, 1);
    }
    QVERIFY(!deleted);
    // The same census in both files proves that the deletion was rolled back everywhere, not just
    // in the table that refused.
    QCOMPARE(Census(files), before);
    QCOMPARE(SiteNotes(files.database.get(), site), (QStringList{"a", "b"}));
    // Handles must be closed on the failure path too.
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
    QCOMPARE(OpenDescriptors(files.secondPath), 0);
}

TARVELL_TEST_MAIN(TestDeleteMeasurements)
#include "tst_deletemeasurements.moc"
