/*
 * Loads site and path preloader models from CSV files planted in a fixture's folders, and checks
 * which rows each load accepts, rejects, logs, moves and keeps. init gives every slot a fresh
 * JobsFixture and PreferencesModel. A slot writes a file through LoadSites, LoadPaths or
 * JobsFixture::Put, then calls Construct on a new model with the fixture's application. cleanup
 * first checks that every storage lock taken was handed back. Expected positions come from
 * ToWgs84, which applies the current datum and geoid preferences, so position checks follow
 * whatever preference is set.
 */
#include "DebugCapture.h"
#include "Geolocation.h"
#include "HeapPeak.h"
#include "IDatumFormatSetting.h"
#include "IGeoidFormatSetting.h"
#include "IPreloadedPath.h"
#include "IPreloadedSite.h"
#include "JobsFixture.h"
#include "PathPreloaderModel.h"
#include "PreferencesModel.h"
#include "SitePreloaderModel.h"
#include "TarvellTest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The header the site model accepts byte for byte; the "header with blanks" row shows that spaces
// after the commas make the load refuse it with "Incorrect headers in CSV file".
const QByteArray SiteHeader = "Site,Sector,Antenna,Azimuth,Tilt,Roll,Latitude,Longitude\n";
// Path header whose height column name carries the unit; under it, heights and thresholds are
// expected back unchanged as metres.
const QByteArray PathHeaderMetres =
    "Path,Target Latitude,Target Longitude,Target HeightMeters,Path Length Threshold,Latitude,Longitude\n";
// Same columns with the height in feet; pathThresholdsAndFeet expects 328.083989501 here to come
// back as 100 metres for both the height and the threshold (328.083989501 × 0.3048 ≈ 100).
const QByteArray PathHeaderFeet =
    "Path,Target Latitude,Target Longitude,Target HeightFeet,Path Length Threshold,Latitude,Longitude\n";

// Keeps the model's list order, so comparisons check both which rows survived and their order,
// which sortByDistance relies on.
QStringList SiteNames(SitePreloaderModel& model)
{
    QStringList names;
    for (IPreloadedSite* site : *model.PreloadedSites())
        names << site->SiteInformation()->SiteIdentifier();
    return names;
}
}

class TestPreloaderModels : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and destroyed in cleanup, so no files, locks or log entries carry over
    // from one slot to the next.
    std::unique_ptr<JobsFixture> m_fixture;
    // Owned here, but the fixture's application holds a plain pointer to it from init onward;
    // cleanup resets it before the fixture.
    std::unique_ptr<PreferencesModel> m_preferences;

    // Dereferences without a check, so it may only be called between init and cleanup.
    JobsFixture& F() { return *m_fixture; }
    // Where tests plant new CSV files for a model to find; newFileIsTakenAndKept shows a file here
    // is moved away when taken.
    QString UserFile(const QString& name) { return F().paths->GetDirectory(9).absoluteFilePath(name); }
    // Where a taken file ends up, and where older matching site lists are removed when a new one
    // is taken.
    QString KeptFile(const QString& name) { return F().paths->GetDirectory(1).absoluteFilePath(name); }

    // Writes the contents as database.csv where the site model looks, then builds the model; it
    // returns null only when the write fails, which is why callers QVERIFY the pointer first.
    std::unique_ptr<SitePreloaderModel> LoadSites(const QByteArray& contents)
    {
        if (!JobsFixture::Put(UserFile(QStringLiteral("database.csv")), contents))
            return nullptr;
        auto model = std::make_unique<SitePreloaderModel>();
        model->Construct(&F().application);
        return model;
    }

    // The path counterpart under mw-database.csv, a name the site model leaves in place
    // (newFileIsTakenAndKept keeps a kept mw-database.csv).
    std::unique_ptr<PathPreloaderModel> LoadPaths(const QByteArray& contents)
    {
        if (!JobsFixture::Put(UserFile(QStringLiteral("mw-database.csv")), contents))
            return nullptr;
        auto model = std::make_unique<PathPreloaderModel>();
        model->Construct(&F().application);
        return model;
    }

    // The WGS84 form of a preloaded position under the current datum preference.
    KLT_CoordinateSystem_t ToWgs84(double latitude, double longitude, double height)
    {
        // Both settings are read at call time, so the expected values follow any preference change
        // made before the call.
        const auto* datum =
            dynamic_cast<const IDatumFormatSetting*>(m_preferences->GetDatumFormatSetting()->GetCurrentValue());
        const auto* geoid =
            dynamic_cast<const IGeoidFormatSetting*>(m_preferences->GetGeoidFormatSetting()->GetCurrentValue());
        // Value-initialised, so every field except latitude, longitude and height is zero in the
        // conversion input.
        KLT_CoordinateSystem_t record{};
        record.geodetic.latitude = latitude;
        record.geodetic.longitude = longitude;
        // The height is held as float, which is why the path test compares the elevation with
        // double(far.geodetic.height) and not with the double it passed in.
        record.geodetic.height = float(height);
        return datum->ConvertToWGS84(&record, HeightSource::Gps, geoid->SelectedGeoid());
    }

private slots:
    void init()
    {
        // Every slot starts from a new fixture, so counts such as Held() and the logged messages
        // begin at zero.
        m_fixture = std::make_unique<JobsFixture>();
        // Both folders must exist before Put writes into them or a model looks there.
        QDir().mkpath(F().paths->GetDirectory(9).absolutePath());
        QDir().mkpath(F().paths->GetDirectory(1).absolutePath());
        m_preferences = std::make_unique<PreferencesModel>();
        // The models reach the preferences through the application, so this must be set before any
        // Construct call.
        F().application.preferencesModel = m_preferences.get();
    }

    void cleanup()
    {
        // Every load hands back the storage lock it took.
        QCOMPARE(F().paths->Held(), 0);
        // The preferences go first, then the fixture whose application still points at them.
        m_preferences.reset();
        m_fixture.reset();
    }

    void siteRows_data()
    {
        // Each row gives the file contents, the identifiers expected in list order, the
        // rejected-row count and the single expected logged message, empty for none.
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("sites");
        QTest::addColumn<int>("rejected");
        QTest::addColumn<QString>("logged");

        QTest::newRow("one final line end") << SiteHeader + "S1,A,1,10,0,0,45,-73\n" << QStringList{"S1"} << 0 << "";
        // The last row counts even without a final line end.
        QTest::newRow("no final line end") << SiteHeader + "S1,A,1,10,0,0,45,-73" << QStringList{"S1"} << 0 << "";
        QTest::newRow("header with blanks")
            << QByteArray("Site, Sector, Antenna, Azimuth, Tilt, Roll, Latitude, Longitude\nS1,A,1,10,0,0,45,-73\n")
            << QStringList{} << 0 << "Incorrect headers in CSV file";
        // A trailing blank line refuses the whole file; nothing is listed and nothing is counted
        // as rejected, because a refused file is not judged row by row.
        QTest::newRow("blank last line") << SiteHeader + "S1,A,1,10,0,0,45,-73\n\n" << QStringList{} << 0
                                         << "Failed to parse the CSV file";
        QTest::newRow("blank line between rows") << SiteHeader + "S1,A,1,10,0,0,45,-73\n\nS2,A,1,10,0,0,45,-73\n"
                                                 << QStringList{} << 0 << "Failed to parse the CSV file";
        // Seven cells under an eight-column header refuse the whole file rather than rejecting one
        // row.
        QTest::newRow("row of another width")
            << SiteHeader + "S1,A,1,10,0,0,45\n" << QStringList{} << 0 << "Failed to parse the CSV file";
        // A header alone and an empty file both load nothing, reject nothing and log nothing.
        QTest::newRow("header only") << SiteHeader << QStringList{} << 0 << "";
        QTest::newRow("empty file") << QByteArray() << QStringList{} << 0 << "";
        // Tilt and roll accept -180 but not 180. Azimuth accepts 0 and a blank-padded " 12.5 ",
        // but refuses 360, -0.5 and even 359.99999999. Five rows are rejected and only az0 and
        // blanks survive.
        QTest::newRow("angle limits")
            << SiteHeader
                   + "az360,A,1,360,0,0,45,-73\n"
                     "tilt180,A,1,10,180,0,45,-73\n"
                     "roll180,A,1,10,0,180,45,-73\n"
                     "az359.99999999,A,1,359.99999999,0,0,45,-73\n"
                     "azNeg,A,1,-0.5,0,0,45,-73\n"
                     "az0,A,1,0,-180,-180,45,-73\n"
                     "blanks,A,1, 12.5 ,0,0,45,-73\n"
            << QStringList{"az0", "blanks"} << 5 << "";
        // A nan, inf or -inf in any angle, or a non-numeric azimuth, rejects its row without a
        // logged message.
        QTest::newRow("not finite")
            << SiteHeader
                   + "nan,A,1,nan,0,0,45,-73\n"
                     "inf,A,1,10,inf,0,45,-73\n"
                     "negInf,A,1,10,0,-inf,45,-73\n"
                     "text,A,1,ten,0,0,45,-73\n"
            << QStringList{} << 4 << "";
        // A blank site, an empty sector and an antenna of only blanks each reject their row.
        QTest::newRow("empty identifiers")
            << SiteHeader + " ,A,1,10,0,0,45,-73\nS1,,1,10,0,0,45,-73\nS1,A,  ,10,0,0,45,-73\n" << QStringList{} << 3
            << "";
        // Rejected: "..", a slash in the site, "../x" as sector, a 25-character site and a
        // 65-character antenna. A space and '#' are allowed, so "Tower #2" is kept.
        QTest::newRow("identifiers that cannot name a folder")
            << SiteHeader
                   + "..,A,1,10,0,0,45,-73\n"
                     "a/b,A,1,10,0,0,45,-73\n"
                     "S1,../x,1,10,0,0,45,-73\n"
                     "S123456789012345678901234,A,1,10,0,0,45,-73\n"
                     "S1,A,12345678901234567890123456789012345678901234567890123456789012345,10,0,0,45,-73\n"
                     "Tower #2,North,A1,10,0,0,45,-73\n"
            << QStringList{"Tower #2"} << 5 << "";
        // Blanks around identifiers are trimmed before they are checked and stored.
        QTest::newRow("identifiers trimmed") << SiteHeader + "  S1 , A ,1 ,10,0,0,45,-73\n" << QStringList{"S1"} << 0
                                             << "";
    }

    void siteRows()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, sites);
        QFETCH(int, rejected);
        QFETCH(QString, logged);

        auto model = LoadSites(contents);
        QVERIFY(model);
        QCOMPARE(SiteNames(*model), sites);
        QCOMPARE(model->RejectedRowCount(), rejected);
        // The whole list is compared, so a case that expects no message fails on any message at
        // all.
        QCOMPARE(F().LoggedMessages(), logged.isEmpty() ? QStringList() : QStringList{logged});
        // Every error entry must name sitepreloadermodel as its source.
        for (const FakeLogManager::ErrorEntry& entry : F().log.errors)
            QCOMPARE(entry.sourceFile, QStringLiteral("sitepreloadermodel"));
    }

    void sitePositionAndAngles()
    {
        // Bad coordinates do not reject a row the way bad angles do: all three rows are listed.
        auto model = LoadSites(SiteHeader
                               + "S1,A,1,120.5,-2.25,1.5,45.5,-73.25\n"
                                 "lat91,A,1,10,0,0,91,-73\n"
                                 "lonInf,A,1,10,0,0,45,inf\n");
        QVERIFY(model);
        QCOMPARE(model->PreloadedSites()->size(), 3);

        IPreloadedSite* first = model->PreloadedSites()->at(0);
        QCOMPARE(first->SiteInformation()->SectorIdentifier(), QStringLiteral("A"));
        QCOMPARE(first->SiteInformation()->AntennaPosition(), QStringLiteral("1"));
        // The angles come back as float, so they are compared exactly with float literals that
        // float holds exactly.
        QCOMPARE(first->SiteInformation()->TargetOrientation()->AzimuthInDegrees(), 120.5f);
        QCOMPARE(first->SiteInformation()->TargetOrientation()->TiltInDegrees(), -2.25f);
        QCOMPARE(first->SiteInformation()->TargetOrientation()->RollInDegrees(), 1.5f);
        bool valid = false;
        IGeolocation* position = first->Geolcation(&valid);
        // A preloaded site's position is the WGS84 form of its file coordinates at height 0, with
        // datum Preloaded.
        const KLT_CoordinateSystem_t expected = ToWgs84(45.5, -73.25, 0);
        QVERIFY(position->IsValid());
        QCOMPARE(position->LatitudeInDegreesNorth(), expected.geodetic.latitude);
        QCOMPARE(position->LongitudeInDegreesEast(), expected.geodetic.longitude);
        QCOMPARE(position->Datum(), GpsDatum::Preloaded);

        // A bad coordinate keeps the target, at 0 and without a position.
        IGeolocation* lat91 = model->PreloadedSites()->at(1)->Geolcation(&valid);
        QVERIFY(!lat91->IsValid());
        // Latitude 91 is zeroed while the valid longitude -73 is kept, so each coordinate is
        // judged on its own.
        QCOMPARE(lat91->LatitudeInDegreesNorth(), 0.0);
        QCOMPARE(lat91->LongitudeInDegreesEast(), -73.0);
        IGeolocation* lonInf = model->PreloadedSites()->at(2)->Geolcation(&valid);
        QVERIFY(!lonInf->IsValid());
        // An infinite longitude is likewise zeroed and the position is marked invalid.
        QCOMPARE(lonInf->LongitudeInDegreesEast(), 0.0);
    }

    void siteFileEncodings_data()
    {
        QTest::addColumn<QByteArray>("contents");
        // Each row spells the expected name in the encoding it is named after; the byte-order-mark
        // row shows that the mark before the header does not trip the header check.
        QTest::newRow("UTF-8") << SiteHeader + "Z\xc3\xbcrich,A,1,10,0,0,45,-73\n";
        QTest::newRow("UTF-8 with byte-order mark") << "\xef\xbb\xbf" + SiteHeader + "Z\xc3\xbcrich,A,1,10,0,0,45,-73\n";
        QTest::newRow("Latin-1") << SiteHeader + "Z\xfcrich,A,1,10,0,0,45,-73\n";
    }

    void siteFileEncodings()
    {
        QFETCH(QByteArray, contents);
        auto model = LoadSites(contents);
        QVERIFY(model);
        // Whatever the encoding, the load must yield the same identifier.
        QCOMPARE(SiteNames(*model), QStringList{QString::fromUtf8("Zürich")});
    }

    void pathRows_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<int>("rejected");

        QTest::newRow("accepted") << PathHeaderMetres + "P1,45,-73,0,100,45.1,-73.1\n" << QStringList{"P1"} << 0;
        // A height column with an unknown unit suffix refuses the header: nothing is listed and
        // nothing is counted as rejected.
        QTest::newRow("header of another unit")
            << QByteArray("Path,Target Latitude,Target Longitude,Target HeightYards,Path Length Threshold,Latitude,"
                          "Longitude\nP1,45,-73,0,100,45.1,-73.1\n")
            << QStringList{} << 0;
        // Nine target rows are rejected: blank id, latitude 91, longitude 181, negative, infinite
        // or nan height, nan latitude, '#' in the id (unlike site ids) and "../". Height 0 is
        // accepted.
        QTest::newRow("target checks")
            << PathHeaderMetres
                   + " ,45,-73,0,100,45.1,-73.1\n"
                     "lat91,91,-73,0,100,45.1,-73.1\n"
                     "lon181,45,181,0,100,45.1,-73.1\n"
                     "heightNeg,45,-73,-1,100,45.1,-73.1\n"
                     "heightInf,45,-73,inf,100,45.1,-73.1\n"
                     "heightNan,45,-73,nan,100,45.1,-73.1\n"
                     "latNan,nan,-73,0,100,45.1,-73.1\n"
                     "bad#id,45,-73,0,100,45.1,-73.1\n"
                     "../up,45,-73,0,100,45.1,-73.1\n"
                     "height0,45,-73,0,100,45.1,-73.1\n"
            << QStringList{"height0"} << 9;
    }

    void pathRows()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, paths);
        QFETCH(int, rejected);

        auto model = LoadPaths(contents);
        QVERIFY(model);
        QStringList names;
        for (IPreloadedPath* path : *model->PreloadedPaths())
            names << path->PathInformation()->PathIdentifier();
        QCOMPARE(names, paths);
        QCOMPARE(model->RejectedRowCount(), rejected);
    }

    void pathThresholdsAndFeet_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("height");
        QTest::addColumn<QByteArray>("threshold");
        QTest::addColumn<double>("heightMetres");
        QTest::addColumn<double>("thresholdMetres");

        QTest::newRow("metres") << PathHeaderMetres << QByteArray("100") << QByteArray("250") << 100.0 << 250.0;
        QTest::newRow("feet") << PathHeaderFeet << QByteArray("328.083989501") << QByteArray("328.083989501") << 100.0
                              << 100.0;
        // A threshold of 0 is no threshold: like negative, text, inf and nan, it comes back as -1
        // with valid false.
        QTest::newRow("threshold 0") << PathHeaderMetres << QByteArray("1") << QByteArray("0") << 1.0 << -1.0;
        QTest::newRow("threshold negative") << PathHeaderFeet << QByteArray("0") << QByteArray("-5") << 0.0 << -1.0;
        QTest::newRow("threshold text") << PathHeaderMetres << QByteArray("1") << QByteArray("x") << 1.0 << -1.0;
        QTest::newRow("threshold inf") << PathHeaderMetres << QByteArray("1") << QByteArray("inf") << 1.0 << -1.0;
        QTest::newRow("threshold nan") << PathHeaderMetres << QByteArray("1") << QByteArray("nan") << 1.0 << -1.0;
    }

    void pathThresholdsAndFeet()
    {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, height);
        QFETCH(QByteArray, threshold);
        QFETCH(double, heightMetres);
        QFETCH(double, thresholdMetres);

        // The near-end latitude 91 is deliberate: the row is still loaded, but its own position is
        // invalid (checked at the end).
        auto model = LoadPaths(header + "P1,45.5,-73.5," + height + "," + threshold + ",91,0\n");
        QVERIFY(model);
        QCOMPARE(model->PreloadedPaths()->size(), 1);
        IPreloadedPath* path = model->PreloadedPaths()->first();
        bool valid = false;
        QCOMPARE(path->PathLengthThreshold(&valid), thresholdMetres);
        // valid is expected true exactly when a positive threshold was read.
        QCOMPARE(valid, thresholdMetres > 0);
        // The far end passes through the datum conversion whatever the near end holds.
        const KLT_CoordinateSystem_t far = ToWgs84(45.5, -73.5, heightMetres);
        IGeolocation* target = path->PathInformation()->TargetLocation();
        // The expected value is the float-rounded height, matching how ToWgs84 stores it.
        QCOMPARE(target->ElevationInMeters(), double(far.geodetic.height));
        QCOMPARE(target->LatitudeInDegreesNorth(), far.geodetic.latitude);
        QVERIFY(!path->Geolcation(&valid)->IsValid());
    }

    void newFileIsTakenAndKept()
    {
        const QByteArray a = SiteHeader + "fromA,A,1,10,0,0,45,-73\n";
        const QByteArray b = SiteHeader + "fromB,A,1,10,0,0,45,-73\n";
        // Two new user files whose names differ in case; the first start takes database-a.csv and
        // the second takes Database-B.csv.
        QVERIFY(JobsFixture::Put(UserFile(QStringLiteral("Database-B.csv")), b));
        QVERIFY(JobsFixture::Put(UserFile(QStringLiteral("database-a.csv")), a));
        // Older kept site lists, including one in upper case, are removed when a new list is
        // taken; the kept path list must survive.
        QVERIFY(JobsFixture::Put(KeptFile(QStringLiteral("database-old.csv")), SiteHeader));
        QVERIFY(JobsFixture::Put(KeptFile(QStringLiteral("DATABASE.CSV")), SiteHeader));
        QVERIFY(JobsFixture::Put(KeptFile(QStringLiteral("mw-database.csv")), PathHeaderMetres));

        SitePreloaderModel first;
        first.Construct(&F().application);
        QCOMPARE(SiteNames(first), QStringList{"fromA"});
        // The taken file is moved, not copied: it is gone from the user folder and byte-identical
        // in the kept one.
        QVERIFY(!QFile::exists(UserFile(QStringLiteral("database-a.csv"))));
        QCOMPARE(JobsFixture::Read(KeptFile(QStringLiteral("database-a.csv"))), a);
        QVERIFY(!QFile::exists(KeptFile(QStringLiteral("database-old.csv"))));
        QVERIFY(!QFile::exists(KeptFile(QStringLiteral("DATABASE.CSV"))));
        QVERIFY(QFile::exists(KeptFile(QStringLiteral("mw-database.csv"))));
        // Only one new file is taken per start; the other waits in the user folder.
        QVERIFY(QFile::exists(UserFile(QStringLiteral("Database-B.csv"))));

        // The next start takes the other one, and then the kept copy.
        SitePreloaderModel second;
        second.Construct(&F().application);
        QCOMPARE(SiteNames(second), QStringList{"fromB"});
        // After the second start, the previously kept database-a.csv has been replaced, leaving
        // only Database-B.csv.
        QCOMPARE(F().paths->GetDirectory(1).entryList(QStringList{"database*.csv"}), QStringList{"Database-B.csv"});
        SitePreloaderModel third;
        third.Construct(&F().application);
        // With no new file left, the third start loads the kept copy.
        QCOMPARE(SiteNames(third), QStringList{"fromB"});
    }

    void staleEntriesInTheDatabaseFolder()
    {
        // A dangling link in the database folder is removed, not looped over.
        QVERIFY(::symlink("/nowhere/database.csv", KeptFile(QStringLiteral("database-link.csv")).toLocal8Bit()) == 0);
        QVERIFY(JobsFixture::Put(UserFile(QStringLiteral("database.csv")), SiteHeader + "S1,A,1,10,0,0,45,-73\n"));
        SitePreloaderModel model;
        model.Construct(&F().application);
        QCOMPARE(SiteNames(model), QStringList{"S1"});
        QVERIFY(!QFileInfo(KeptFile(QStringLiteral("database-link.csv"))).isSymLink());
        // The taken file is kept under the plain name database.csv.
        QVERIFY(QFile::exists(KeptFile(QStringLiteral("database.csv"))));

        // A folder that matches cannot be removed: the new file stays where it is, and
        // the failure is said once.
        QVERIFY(QDir().mkpath(KeptFile(QStringLiteral("database-dir.csv"))));
        // This new file matches the pattern, but the matching folder created above blocks the kept
        // folder from being cleared.
        QVERIFY(JobsFixture::Put(UserFile(QStringLiteral("database-new.csv")), SiteHeader + "S2,A,1,10,0,0,45,-73\n"));
        SitePreloaderModel blocked;
        blocked.Construct(&F().application);
        QCOMPARE(SiteNames(blocked), QStringList{"S2"});
        QVERIFY(QFile::exists(UserFile(QStringLiteral("database-new.csv"))));
        // Exactly one message, even though the blocked removal leaves the new file to be found
        // again.
        QCOMPARE(F().LoggedMessages(), QStringList{"Failed to remove existing CSV file"});
        QCOMPARE(F().log.errors.first().sourceFile, QStringLiteral("sitepreloadermodel"));
    }

    void matchingFolderInTheUserRootLoadsNothing()
    {
        // A folder named like the list in the user folder yields no sites and no rejected rows.
        QVERIFY(QDir().mkpath(UserFile(QStringLiteral("database.csv"))));
        SitePreloaderModel model;
        model.Construct(&F().application);
        QVERIFY(model.PreloadedSites()->isEmpty());
        QCOMPARE(model.RejectedRowCount(), 0);
    }

    // Only a regular file on the partition is a preload file: a link (to a list outside
    // the partition, to /dev/zero), a FIFO or a folder of the pattern's name counts as
    // absent, so that the kept list is loaded, and nothing is read through it or moved
    // off the partition with what it points to.
    void whatIsNoRegularFileCountsAsAbsent_data()
    {
        QTest::addColumn<QString>("kind");
        // One data row per kind of entry that is not a regular file.
        for (const char* kind : {"link out of the partition", "link to /dev/zero", "FIFO", "folder"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void whatIsNoRegularFileCountsAsAbsent()
    {
        QFETCH(QString, kind);
        // A temporary folder away from the fixture's folders stands for a list outside the
        // partition.
        QTemporaryDir outside;
        const QByteArray elsewhere = SiteHeader + "Outside,A,1,10,0,0,45,-73\n";
        QVERIFY(JobsFixture::Put(outside.filePath(QStringLiteral("list.csv")), elsewhere));
        // The kept list is the one expected to load in every case.
        QVERIFY(JobsFixture::Put(KeptFile(QStringLiteral("database.csv")), SiteHeader + "Kept,A,1,10,0,0,45,-73\n"));
        const QString planted = UserFile(QStringLiteral("database-new.csv"));
        if (kind == "link out of the partition")
            QVERIFY(QFile::link(outside.filePath(QStringLiteral("list.csv")), planted));
        else if (kind == "link to /dev/zero")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), planted));
        else if (kind == "FIFO")
            QCOMPARE(::mkfifo(QFile::encodeName(planted).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkpath(planted));
        QElapsedTimer clock;
        clock.start();
        SitePreloaderModel model;
        model.Construct(&F().application);
        // Reading a FIFO or /dev/zero could block or never end, so the load must finish within
        // five seconds.
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(SiteNames(model), QStringList{"Kept"});
        // The list outside must be untouched, neither read through the link and moved nor changed.
        QCOMPARE(JobsFixture::Read(outside.filePath(QStringLiteral("list.csv"))), elsewhere);
        // AllEntries and System list links, FIFOs and folders too, so anything planted that was
        // moved into the kept folder would show here.
        QCOMPARE(F().paths->GetDirectory(1).entryList(QStringList{"database*.csv"}, QDir::AllEntries | QDir::System),
                 QStringList{"database.csv"});
        // The planted entry stays where it was: isSymLink covers the links whatever their targets,
        // exists covers the FIFO and the folder.
        QVERIFY(QFileInfo(planted).isSymLink() || QFileInfo(planted).exists());
    }

    void exportedStorageLoadsNothing()
    {
        QVERIFY(JobsFixture::Put(UserFile(QStringLiteral("database.csv")), SiteHeader + "S1,A,1,10,0,0,45,-73\n"));
        // With the storage exported, the load takes no lock, reads nothing and leaves the new file
        // in place.
        F().paths->exported = true;
        SitePreloaderModel model;
        model.Construct(&F().application);
        QVERIFY(model.PreloadedSites()->isEmpty());
        QCOMPARE(F().paths->locks, 0);
        QVERIFY(QFile::exists(UserFile(QStringLiteral("database.csv"))));
    }

    void manyRows()
    {
        QByteArray contents = SiteHeader;
        // About 32 bytes per row, so the buffer is not regrown while the list is built.
        contents.reserve(100000 * 32);
        for (int i = 0; i < 100000; ++i)
            contents += "S" + QByteArray::number(i) + ",A,1," + QByteArray::number(i % 400) + ",0,0,45,-73\n";
        auto model = LoadSites(contents);
        QVERIFY(model);
        QCOMPARE(model->PreloadedSites()->size(), 90000);
        QCOMPARE(model->RejectedRowCount(), 10000);
    }

    // What a list costs follows the targets it yields, not its rows or cells: the rows are
    // judged one at a time, and a list that yields nothing never holds a quarter of its
    // own bytes at once, whatever its rows or their widths.
    void loadingHoldsNoRowsAtOnce_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("rejected");
        QTest::addColumn<QString>("logged");

        const int rows = 200000;
        // Each row is 16 bytes, so the file is about 3.2 MB; every row fails on its azimuth cell
        // "d".
        const QByteArray oneLetterRows = SiteHeader + QByteArray("a,b,c,d,e,f,g,h\n").repeated(rows);
        QTest::newRow("one-letter rows, all rejected") << oneLetterRows << rows << "";
        // The whole file is refused, as if its rows were never read.
        QTest::newRow("one-letter rows, the last of another width")
            << oneLetterRows + "a\n" << 0 << "Failed to parse the CSV file";
        // "a," repeated 1,600,000 times is a single 3.2 MB line without a line end, which fails
        // the header check.
        QTest::newRow("one line of one-letter cells")
            << QByteArray("a,").repeated(rows * 8) << 0 << "Incorrect headers in CSV file";
    }

    void loadingHoldsNoRowsAtOnce()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, rejected);
        QFETCH(QString, logged);

        QVERIFY(JobsFixture::Put(UserFile(QStringLiteral("database.csv")), contents));
        const qint64 fileBytes = contents.size();
        // A list of many rows writes a debug line for each: counted, not printed.
        DebugCapture lines(DebugCapture::Keep::Counts);
        SitePreloaderModel model;
        qint64 peak = -1;
        {
            // Scoped so that only Construct is measured; a negative growth is taken to mean the
            // measurement is unavailable (see the QSKIP below).
            HeapPeak heap;
            model.Construct(&F().application);
            peak = heap.GrowthBytes();
        }
        QVERIFY(model.PreloadedSites()->isEmpty());
        QCOMPARE(model.RejectedRowCount(), rejected);
        // Each rejected row writes one "Bad azimuth in CSV parse" debug line, so a count of 0 in
        // the refused cases shows their rows were never judged.
        QCOMPARE(lines.Count(QStringLiteral("Bad azimuth in CSV parse")), rejected);
        QCOMPARE(F().LoggedMessages(), logged.isEmpty() ? QStringList() : QStringList{logged});
        if (peak < 0)
            QSKIP("the peak of memory cannot be measured here");
        qInfo("a list of %lld bytes: peak growth %lld kB", fileBytes, peak / 1024);
        // For a 3.2 MB file, the peak growth must stay under about 800 kB.
        QVERIFY2(peak < fileBytes / 4, qPrintable(QStringLiteral("%1 kB").arg(peak / 1024)));
    }

    void sortByDistance()
    {
        DebugCapture debug;
        auto model = LoadSites(SiteHeader
                               + "far,A,1,10,0,0,46.0,-73\n"
                                 "noPosition,A,1,10,0,0,91,-73\n"
                                 "near,A,1,10,0,0,45.01,-73\n"
                                 "middle,A,1,10,0,0,45.5,-73\n");
        QVERIFY(model);
        // The last argument marks the fix as valid; the sites all lie on longitude -73 north of
        // here.
        Geolocation here(45.0, -73.0, 0.0, GpsDatum::Default, QDateTime::currentDateTime(), true);
        model->SortByDistance(&here);
        // Sites without a valid position come first, then increasing distance: latitude 45.01,
        // then 45.5, then 46.0, against 45.0.
        QCOMPARE(SiteNames(*model), (QStringList{"noPosition", "near", "middle", "far"}));
        bool valid = true;
        // The first site has no position, so no distance was calculated for it.
        model->PreloadedSites()->first()->LastCalculatedDistance(&valid);
        QVERIFY(!valid);

        // With no fix, every site's distance is reported invalid.
        Geolocation noFix(0, 0, 0, GpsDatum::Default, QDateTime::currentDateTime(), false);
        model->SortByDistance(&noFix);
        for (IPreloadedSite* site : *model->PreloadedSites()) {
            site->LastCalculatedDistance(&valid);
            QVERIFY(!valid);
        }

        // All targets are equal, so only the near-end columns tell the paths apart; longitude 181
        // gives the third path no position.
        auto paths = LoadPaths(PathHeaderMetres
                               + "far,45,-73,0,100,46.0,-73\n"
                                 "near,45,-73,0,100,45.01,-73\n"
                                 "noPosition,45,-73,0,100,45,181\n");
        QVERIFY(paths);
        paths->SortByDistance(&here);
        QStringList names;
        for (IPreloadedPath* path : *paths->PreloadedPaths())
            names << path->PathInformation()->PathIdentifier();
        QCOMPARE(names, (QStringList{"noPosition", "near", "far"}));
    }
};

TARVELL_TEST_MAIN(TestPreloaderModels)
#include "tst_preloadermodels.moc"
