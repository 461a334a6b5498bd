// The last contents of the target-entry screens: the aligner's site and path targets kept
// in the single rows of SiteScreenContents and PathScreenContents and handed back to the
// aligner at the next start.
#include "DatabaseTestFixture.h"
#include "FakeAlignerModel.h"

#include "TarvellTest.h"

using namespace DatabaseTest;

namespace
{
// The screen-contents tables as another tool would rebuild them: the same columns without
// their constraints, so that NULLs can be stored.
QString Unconstrain(const QString& mainPath)
{
    // Execute runs the statements on the main file and yields an empty QString when they succeed,
    // which is what the callers compare against. The rebuilt tables keep the column names the
    // database reads, TargetLongittude included, because damagedRowsAreNotRestored still expects
    // rows from them to be restored. With the identifier columns declared TEXT, SQLite's column
    // affinity turns an inserted number such as 42 into the text '42'.
    return Execute(mainPath,
                   QStringLiteral("DROP TABLE SiteScreenContents; DROP TABLE PathScreenContents; "
                                  "CREATE TABLE SiteScreenContents (SiteIdentifier TEXT, SectorIdentifier TEXT, "
                                  "AntennaPosition TEXT, TargetTilt DOUBLE, TargetRoll DOUBLE, TargetAzimuth DOUBLE); "
                                  "CREATE TABLE PathScreenContents (PathIdentifier TEXT, TargetLatitude DOUBLE, "
                                  "TargetLongittude DOUBLE, TargetHeight DOUBLE);"));
}
} // namespace

// Qt Test runs each private slot as one test; a slot ending in _data fills a table of rows, and
// its namesake runs once per row, reading the columns with QFETCH. Each test builds its own Files,
// so no rows carry over from one test to the next.
class TestInputContents : public QObject
{
    Q_OBJECT

private slots:
    void siteTargetIsStoredAndRestored_data();
    void siteTargetIsStoredAndRestored();
    void pathTargetIsStoredAndRestored_data();
    void pathTargetIsStoredAndRestored();
    void newDatabaseRestoresNothing();
    void storingTwiceKeepsOneRowPerScreen();
    void storingWithoutTargetsRemovesTheRows();
    void storeIsOneChange();
    void damagedRowsAreNotRestored_data();
    void damagedRowsAreNotRestored();
    void unusableMainFile_data();
    void unusableMainFile();
    void nullAlignerIsRefused();
};

void TestInputContents::siteTargetIsStoredAndRestored_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("sector");
    QTest::addColumn<QString>("antenna");
    QTest::newRow("ascii") << "NYC-0042" << "Alpha" << "A1";
    QTest::newRow("accented") << "Zürich Höngg" << "Süd" << "Öst-2";
    QTest::newRow("cjk and emoji") << "東京タワー" << "北" << "📡3";
    // Quotes, a semicolon and SQL words must come back exactly as entered, which needs the
    // identifiers to reach the table as values and not as SQL text.
    QTest::newRow("quotes and separators") << "O'Brien; DROP TABLE Sites" << "\"B\"" << "1,2";
    // Empty sector and antenna texts are stored and restored as empty strings, not refused.
    QTest::newRow("empty sector and antenna") << "S" << "" << "";
}

// The row holds the identifiers as UTF-8 texts and the target angles as given; the
// restore hands the aligner a new target with the same identifiers and angles and leaves
// the path alone.
void TestInputContents::siteTargetIsStoredAndRestored()
{
    QFETCH(QString, site);
    QFETCH(QString, sector);
    QFETCH(QString, antenna);
    Files files;
    FakeAlignerModel stored;
    // The constructor takes azimuth, tilt and roll in that order, as the restored getters below
    // confirm with 120, -3 and 0.5.
    stored.SetSiteInformation(new SiteInformation(site, sector, antenna, 120.0f, -3.0f, 0.5f));
    QVERIFY(files.database->StoreInputContents(&stored));

    // The angles are selected in constructor order, so the expected row reads 120, -3, 0.5; these
    // three values are exact in float, so widening them to double compares equal. RowID 1 shows
    // that the first store makes row 1, and typeof shows that the identifier went in as text, not
    // as a blob.
    QCOMPARE(Rows(files.mainPath, QStringLiteral("SELECT RowID, SiteIdentifier, SectorIdentifier, AntennaPosition, "
                                                 "TargetAzimuth, TargetTilt, TargetRoll, typeof(SiteIdentifier) "
                                                 "FROM SiteScreenContents")),
             (QList<QVariantList>{{qlonglong(1), site, sector, antenna, 120.0, -3.0, 0.5, QStringLiteral("text")}}));
    // A store whose aligner has no path target writes no path row.
    QCOMPARE(Count(files.mainPath, QStringLiteral("PathScreenContents")), 0);

    FakeAlignerModel restored;
    QVERIFY(files.database->RestoreInputContents(&restored));
    // One site hand-over and no path hand-over: the restore calls the aligner only for the rows
    // that exist.
    QCOMPARE(restored.siteHandOvers, 1);
    QCOMPARE(restored.pathHandOvers, 0);
    QVERIFY(restored.site);
    // The restored target is a new object built from the row, not the pointer that was handed to
    // the store.
    QVERIFY(restored.site != stored.site);
    QCOMPARE(restored.site->SiteIdentifier(), site);
    QCOMPARE(restored.site->SectorIdentifier(), sector);
    QCOMPARE(restored.site->AntennaPosition(), antenna);
    QCOMPARE(restored.site->TargetOrientation()->AzimuthInDegrees(), 120.0f);
    QCOMPARE(restored.site->TargetOrientation()->TiltInDegrees(), -3.0f);
    QCOMPARE(restored.site->TargetOrientation()->RollInDegrees(), 0.5f);
    // No descriptor on the main file stays open after the store and the restore, so each call ends
    // with its connection closed.
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
}

void TestInputContents::pathTargetIsStoredAndRestored_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("height");
    // Twelve decimals exceed float precision, so the exact double comparison below fails if any
    // step narrows the coordinates to float.
    QTest::newRow("ascii") << "MW-LINK-7" << 45.123456789012 << -75.987654321098 << 310.25;
    QTest::newRow("unicode") << "Ålesund→Ørsta ✈" << 62.4722 << 6.1495 << -12.5;
    // Latitude -90 and longitude 180 are the ends of their ranges; this height is positive, while
    // the unicode row's height is negative.
    QTest::newRow("southern and eastern extremes") << "Edge" << -90.0 << 180.0 << 8848.86;
}

void TestInputContents::pathTargetIsStoredAndRestored()
{
    QFETCH(QString, path);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, height);
    Files files;
    FakeAlignerModel stored;
    stored.SetPathInformation(new PathInformation(path, latitude, longitude, height));
    QVERIFY(files.database->StoreInputContents(&stored));

    QCOMPARE(Rows(files.mainPath, QStringLiteral("SELECT RowID, PathIdentifier, TargetLatitude, TargetLongittude, "
                                                 "TargetHeight FROM PathScreenContents")),
             (QList<QVariantList>{{qlonglong(1), path, latitude, longitude, height}}));
    // A store with only a path target writes no site row.
    QCOMPARE(Count(files.mainPath, QStringLiteral("SiteScreenContents")), 0);

    FakeAlignerModel restored;
    QVERIFY(files.database->RestoreInputContents(&restored));
    QCOMPARE(restored.siteHandOvers, 0);
    QCOMPARE(restored.pathHandOvers, 1);
    QVERIFY(restored.path);
    QCOMPARE(restored.path->PathIdentifier(), path);
    QCOMPARE(restored.path->TargetLocation()->LatitudeInDegreesNorth(), latitude);
    QCOMPARE(restored.path->TargetLocation()->LongitudeInDegreesEast(), longitude);
    QCOMPARE(restored.path->TargetLocation()->ElevationInMeters(), height);
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
}

void TestInputContents::newDatabaseRestoresNothing()
{
    Files files;
    FakeAlignerModel aligner;
    // A fresh file with empty screen tables is not an error: the restore returns true and hands
    // nothing over.
    QVERIFY(files.database->RestoreInputContents(&aligner));
    QCOMPARE(aligner.siteHandOvers, 0);
    QCOMPARE(aligner.pathHandOvers, 0);
}

void TestInputContents::storingTwiceKeepsOneRowPerScreen()
{
    Files files;
    FakeAlignerModel aligner;
    aligner.SetSiteInformation(new SiteInformation(QStringLiteral("First"), QStringLiteral("A"),
                                                   QStringLiteral("1"), 10.0f, 1.0f, 0.0f));
    aligner.SetPathInformation(new PathInformation(QStringLiteral("P-First"), 1.0, 2.0, 3.0));
    QVERIFY(files.database->StoreInputContents(&aligner));
    aligner.SetSiteInformation(new SiteInformation(QStringLiteral("Second"), QStringLiteral("B"),
                                                   QStringLiteral("2"), 20.0f, -2.0f, 1.5f));
    aligner.SetPathInformation(new PathInformation(QStringLiteral("P-Second"), 4.0, 5.0, 6.0));
    QVERIFY(files.database->StoreInputContents(&aligner));

    // The second store replaces the first rows instead of adding to them: each table still holds
    // RowID 1, now with the second values, 20 and 6.
    QCOMPARE(Rows(files.mainPath, QStringLiteral("SELECT RowID, SiteIdentifier, TargetAzimuth FROM SiteScreenContents")),
             (QList<QVariantList>{{qlonglong(1), QStringLiteral("Second"), 20.0}}));
    QCOMPARE(Rows(files.mainPath, QStringLiteral("SELECT RowID, PathIdentifier, TargetHeight FROM PathScreenContents")),
             (QList<QVariantList>{{qlonglong(1), QStringLiteral("P-Second"), 6.0}}));
}

// Cleared targets clear their rows: the next start restores none, and the aligner keeps
// whatever target it has.
void TestInputContents::storingWithoutTargetsRemovesTheRows()
{
    Files files;
    FakeAlignerModel aligner;
    aligner.SetSiteInformation(new SiteInformation(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"),
                                                   1.0f, 2.0f, 3.0f));
    aligner.SetPathInformation(new PathInformation(QStringLiteral("P"), 1.0, 2.0, 3.0));
    QVERIFY(files.database->StoreInputContents(&aligner));
    // Setting null clears the aligner's targets, so the next store deletes both rows.
    aligner.SetSiteInformation(nullptr);
    aligner.SetPathInformation(nullptr);
    QVERIFY(files.database->StoreInputContents(&aligner));
    QCOMPARE(Count(files.mainPath, QStringLiteral("SiteScreenContents")), 0);
    QCOMPARE(Count(files.mainPath, QStringLiteral("PathScreenContents")), 0);

    FakeAlignerModel restored;
    restored.SetSiteInformation(new SiteInformation(QStringLiteral("Kept"), QStringLiteral("K"), QStringLiteral("9"),
                                                    9.0f, 9.0f, 9.0f));
    // The pointer is kept to show that the restore leaves the aligner's own site untouched.
    ISiteInformation* kept = restored.site;
    QVERIFY(files.database->RestoreInputContents(&restored));
    QCOMPARE(restored.site, kept);
    // The one site hand-over counted is the SetSiteInformation call above; a restore that handed
    // over a site would raise the count to 2.
    QCOMPARE(restored.siteHandOvers, 1);
    QCOMPARE(restored.pathHandOvers, 0);
}

// The two rows are one change: when the path row cannot be written, the site row keeps
// its previous contents too.
void TestInputContents::storeIsOneChange()
{
    Files files;
    FakeAlignerModel aligner;
    aligner.SetSiteInformation(new SiteInformation(QStringLiteral("Old"), QStringLiteral("A"), QStringLiteral("1"),
                                                   1.0f, 2.0f, 3.0f));
    QVERIFY(files.database->StoreInputContents(&aligner));
    // Dropping the path table after the first store makes the next path write fail, while the site
    // table still works.
    QCOMPARE(Execute(files.mainPath, QStringLiteral("DROP TABLE PathScreenContents")), QString());

    aligner.SetSiteInformation(new SiteInformation(QStringLiteral("New"), QStringLiteral("B"), QStringLiteral("2"),
                                                   4.0f, 5.0f, 6.0f));
    aligner.SetPathInformation(new PathInformation(QStringLiteral("P"), 1.0, 2.0, 3.0));
    {
        LogCapture log;
        // The store reports false and logs the text matched here.
        QVERIFY(!files.database->StoreInputContents(&aligner));
        QVERIFY(log.Contains(QStringLiteral("Save Current Path")));
    }
    // The site table still reads Old, not New, so the site write of the failed store was undone
    // along with it; the descriptor check shows that the failed store also closed its connection.
    QCOMPARE(Value(files.mainPath, QStringLiteral("SELECT SiteIdentifier FROM SiteScreenContents")),
             QVariant(QStringLiteral("Old")));
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
}

void TestInputContents::damagedRowsAreNotRestored_data()
{
    QTest::addColumn<QString>("siteRow");
    QTest::addColumn<QString>("pathRow");
    QTest::addColumn<bool>("siteRestored");
    QTest::addColumn<bool>("pathRestored");
    // Site rows fill SiteIdentifier, SectorIdentifier, AntennaPosition, TargetTilt, TargetRoll and
    // TargetAzimuth in that order; path rows fill PathIdentifier, TargetLatitude, TargetLongittude
    // and TargetHeight. Each case damages one screen and expects the other back.
    QTest::newRow("null site identifier") << "NULL, 'A', '1', 1.0, 2.0, 3.0" << "'P', 1.0, 2.0, 3.0" << false << true;
    QTest::newRow("null target angle") << "'S', 'A', '1', NULL, 2.0, 3.0" << "'P', 1.0, 2.0, 3.0" << false << true;
    // 1e300 is a finite double but far beyond the float limit of about 3.4e38, so this azimuth
    // cannot become a float angle.
    QTest::newRow("angle beyond a float") << "'S', 'A', '1', 1.0, 2.0, 1e300" << "'P', 1.0, 2.0, 3.0" << false << true;
    // SQLite reads a literal too large for a double, such as 9e999, as infinity; here it lands in
    // TargetRoll, and in the latitude row below it becomes minus infinity.
    QTest::newRow("infinite angle") << "'S', 'A', '1', 1.0, 9e999, 3.0" << "'P', 1.0, 2.0, 3.0" << false << true;
    QTest::newRow("null path height") << "'S', 'A', '1', 1.0, 2.0, 3.0" << "'P', 1.0, 2.0, NULL" << true << false;
    QTest::newRow("infinite latitude") << "'S', 'A', '1', 1.0, 2.0, 3.0" << "'P', -9e999, 2.0, 3.0" << true << false;
    // The TEXT affinity of the rebuilt tables stores these numbers as text, so both targets come
    // back.
    QTest::newRow("numbers as identifiers") << "42, 7, 3, 1.0, 2.0, 3.0" << "12345, 1.0, 2.0, 3.0" << true << true;
}

// A row another tool wrote or a damaged file: a target that cannot be rebuilt as entered
// is left out, and the restore goes on with the other screen.
void TestInputContents::damagedRowsAreNotRestored()
{
    QFETCH(QString, siteRow);
    QFETCH(QString, pathRow);
    QFETCH(bool, siteRestored);
    QFETCH(bool, pathRestored);
    Files files;
    // The rebuilt tables accept NULLs and explicit RowIDs, which the inserts below need.
    QCOMPARE(Unconstrain(files.mainPath), QString());
    // QString::arg fills %1 and %2 with the two value lists in one call.
    QCOMPARE(Execute(files.mainPath,
                     QStringLiteral("INSERT INTO SiteScreenContents (RowID, SiteIdentifier, SectorIdentifier, "
                                    "AntennaPosition, TargetTilt, TargetRoll, TargetAzimuth) VALUES (1, %1);"
                                    "INSERT INTO PathScreenContents (RowID, PathIdentifier, TargetLatitude, "
                                    "TargetLongittude, TargetHeight) VALUES (1, %2);")
                         .arg(siteRow, pathRow)),
             QString());

    FakeAlignerModel aligner;
    {
        LogCapture log;
        // A dropped row does not make the restore fail; it still returns true.
        QVERIFY(files.database->RestoreInputContents(&aligner));
    }
    QCOMPARE(aligner.siteHandOvers, siteRestored ? 1 : 0);
    QCOMPARE(aligner.pathHandOvers, pathRestored ? 1 : 0);
    // A site is dereferenced only when it was restored; its identifier must not be empty, which
    // for the numbers row means 42 came back as text.
    if (siteRestored)
        QVERIFY(!aligner.site->SiteIdentifier().isEmpty());
}

void TestInputContents::unusableMainFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("not a database") << "text";
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("locked by another writer") << "locked";
    QTest::newRow("read-only") << "readonly";
}

// Store and restore report failure, the file stays byte for byte as it was (a missing
// file is not created), the aligner receives nothing and no connection stays open. A
// read-only file still gives back what it holds.
void TestInputContents::unusableMainFile()
{
    QFETCH(QString, kind);
    // Only the read-only file can still be read, so only that case expects the restore to succeed
    // and to hand over both targets.
    const bool readable = kind == QLatin1String("readonly");
    Files files;
    const PermissionsBind permissions;
    FakeAlignerModel aligner;
    aligner.SetSiteInformation(new SiteInformation(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"),
                                                   1.0f, 2.0f, 3.0f));
    aligner.SetPathInformation(new PathInformation(QStringLiteral("P"), 1.0, 2.0, 3.0));
    // The first store runs on the intact file, so the read-only case has both rows to give back.
    QVERIFY(files.database->StoreInputContents(&aligner));

    OwnConnection locker;
    // Damage turns the intact file into the case named by kind. It gets the locker so that the
    // locked case can keep its own connection to the file until the reset below.
    QVERIFY(Damage(files.mainPath, kind, "not a database\n", &locker));
    // The bytes are taken after the damage, so the comparison at the end shows that none of the
    // calls below wrote to the file.
    const QByteArray before = FileBytes(files.mainPath);

    FakeAlignerModel restored;
    {
        LogCapture log;
        // Both stores must fail: the first would write rows, and the second, with its targets
        // cleared, would delete them.
        QVERIFY(!files.database->StoreInputContents(&aligner));
        QCOMPARE(files.database->RestoreInputContents(&restored), readable);
        aligner.SetSiteInformation(nullptr);
        aligner.SetPathInformation(nullptr);
        QVERIFY(!files.database->StoreInputContents(&aligner));
    }
    QCOMPARE(restored.siteHandOvers, readable ? 1 : 0);
    QCOMPARE(restored.pathHandOvers, readable ? 1 : 0);
    // Only the missing case has no file, and none of the calls created one.
    QCOMPARE(QFileInfo::exists(files.mainPath), kind != QLatin1String("missing"));
    // SQLite keeps a closed connection's descriptor while another connection of the
    // process holds a lock on the file; it goes with that lock.
    locker.reset();
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
    QCOMPARE(FileBytes(files.mainPath), before);
}

void TestInputContents::nullAlignerIsRefused()
{
    Files files;
    // A null aligner makes both calls return false.
    QVERIFY(!files.database->StoreInputContents(nullptr));
    QVERIFY(!files.database->RestoreInputContents(nullptr));
}

TARVELL_TEST_MAIN(TestInputContents)
#include "tst_inputcontents.moc"
