/*
 * Tests ReportMeasurementManager, which browses the stored measurements of one site or path report
 * at a time. It runs against a StoredMeasurements store that Fixture fills, and a CountingObserver
 * counts the browser's change notifications. Each test builds its own Fixture and loads reports by
 * mode and name, through the report selector or by target. It then steps with NextMeasurement and
 * PreviousMeasurement and checks the title, index, current measurement and number of
 * notifications. TakeChanges reads and resets that number, so each check sees only what was sent
 * since the previous one, while stored.readable and stored.database make later reads fail or come
 * back shorter.
 */
#include "ReportMeasurementManager.h"

#include "FakeApplicationModel.h"
#include "IModelObserver.h"
#include "IReportSelector.h"
#include "PathManager.h"
#include "StoredMeasurements.h"
#include "TarvellTest.h"

namespace
{
// Every fixture time falls on the same fixed day in UTC, so the order of measurements depends only
// on the hour and minute given.
QDateTime At(int hour, int minute)
{
    return QDateTime(QDate(2019, 3, 5), QTime(hour, minute), Qt::UTC);
}

// Counts every ModelDidChange call from any model; the tests read the count through
// Fixture::TakeChanges.
class CountingObserver : public IModelObserver
{
public:
    void ModelDidChange(IObservableModel* /*model*/) override { ++changes; }
    int changes = 0;
};

// Site S1 has five measurements, which its report sorts by sector and antenna:
//   0: 1/B 10:05   1: 2/A 10:00   2: 2/A 10:10 (newest of 2/A)   3: 2/B 10:20   4: 3/C 10:15
// Path P7 has four, the newest at 1; S2 and P8 have one each.
struct Fixture
{
    // Measurements are saved out of sorted order so the browser's sorting shows: S1's 1/B, saved
    // second, comes first. P7 gets 10:30 at list positions 1 and 3, which the latest-measurement
    // test relies on. The store and path manager go into the application model before Construct
    // receives it. The observer subscribes last, so nothing sent during construction reaches the
    // count.
    Fixture()
    {
        stored.SaveSite("S1", "2", "A", At(10, 0));
        stored.SaveSite("S1", "1", "B", At(10, 5));
        stored.SaveSite("S1", "2", "A", At(10, 10));
        stored.SaveSite("S1", "3", "C", At(10, 15));
        stored.SaveSite("S1", "2", "B", At(10, 20));
        stored.SaveSite("S2", "1", "A", At(11, 0));
        stored.SavePath("P7", At(10, 0));
        stored.SavePath("P7", At(10, 30));
        stored.SavePath("P7", At(10, 10));
        stored.SavePath("P7", At(10, 30));
        stored.SavePath("P8", At(12, 0));
        application.alignmentDatabaseManager = &stored;
        application.pathManager = &paths;
        browser.Construct(&application);
        browser.SubscribeForChangeNotifications(&observer);
    }

    // Returns the notifications counted since the last call and resets the count, so each
    // assertion sees only what the steps after the previous call sent.
    int TakeChanges()
    {
        const int changes = observer.changes;
        observer.changes = 0;
        return changes;
    }

    // Members are built in declaration order, so the store, path manager and application model
    // exist before the browser constructed over them and are destroyed after it.
    StoredMeasurements stored;
    PathManager paths;
    FakeApplicationModel application;
    ReportMeasurementManager browser;
    CountingObserver observer;
};

// Builds a QString from a Latin-1 literal for names and expected titles.
QString S(const char* text)
{
    return QString::fromLatin1(text);
}
}

// Each slot builds its own Fixture, so no report, index or notification count carries over between
// tests.
class TestReportMeasurementManager : public QObject
{
    Q_OBJECT

private slots:
    // With no report loaded the browser shows mode None, no measurements, index 0 and an empty
    // title, refuses both steps and has no current site or path measurement. A selector already
    // exists with no site chosen, and none of these queries sends a notification.
    void aFreshBrowserShowsNothing()
    {
        Fixture f;
        QCOMPARE(f.browser.CurrentReportMode(), ReportMode::None);
        QCOMPARE(f.browser.MeasurementCount(), 0);
        QCOMPARE(f.browser.CurrentMeasurementIndex(), 0);
        QCOMPARE(f.browser.MeasurementTitle(), QString());
        QVERIFY(!f.browser.CurrentScreenshotExists());
        QVERIFY(!f.browser.NextMeasurement());
        QVERIFY(!f.browser.PreviousMeasurement());
        QVERIFY(!f.browser.CurrentSiteMeasurement());
        QVERIFY(!f.browser.CurrentPathMeasurement());
        QVERIFY(f.browser.GetReportSelector());
        QCOMPARE(f.browser.GetReportSelector()->SelectedSiteID(), QString());
        QCOMPARE(f.TakeChanges(), 0);
    }

    // Titles read "site, sector, antenna (position of count)" with a 1-based position. The sorted
    // order puts 1/B first and, within 2/A, the 10:00 measurement before the 10:10 one. A refused
    // step sends nothing; each successful step sends exactly one notification.
    void steppingThroughASiteReport()
    {
        Fixture f;
        QString name = S("S1");
        QVERIFY(f.browser.LoadReport(ReportMode::Site, name));
        QCOMPARE(f.TakeChanges(), 1);
        QCOMPARE(f.browser.CurrentReportName(), S("S1"));
        QCOMPARE(f.browser.MeasurementCount(), 5);
        QCOMPARE(f.browser.MeasurementTitle(), S("S1, 1, B (1 of 5)"));

        QVERIFY(!f.browser.PreviousMeasurement());
        QCOMPARE(f.TakeChanges(), 0);
        QVERIFY(f.browser.NextMeasurement());
        QCOMPARE(f.TakeChanges(), 1);
        QCOMPARE(f.browser.MeasurementTitle(), S("S1, 2, A (2 of 5)"));
        QCOMPARE(f.browser.CurrentSiteMeasurement()->Time(), At(10, 0));

        // Steps forward until index 4, the last of five.
        while (f.browser.CurrentMeasurementIndex() < 4)
            QVERIFY(f.browser.NextMeasurement());
        // Drops the loop's notifications so the refused step below can be checked for sending
        // none.
        f.TakeChanges();
        QVERIFY(!f.browser.NextMeasurement());
        QCOMPARE(f.TakeChanges(), 0);
        QCOMPARE(f.browser.MeasurementTitle(), S("S1, 3, C (5 of 5)"));
        QVERIFY(f.browser.PreviousMeasurement());
        QCOMPARE(f.TakeChanges(), 1);
        QCOMPARE(f.browser.MeasurementTitle(), S("S1, 2, B (4 of 5)"));
    }

    // A site and a path report are held side by side; the mode picks the one shown.
    void aPathReportBesideTheSiteReport()
    {
        Fixture f;
        QString site = S("S1");
        QString path = S("P7");
        QVERIFY(f.browser.LoadReport(ReportMode::Site, site));
        QVERIFY(f.browser.LoadReport(ReportMode::Path, path));
        // After the path load, CurrentSiteMeasurement still answers from the site report. Its
        // current measurement is still the first, sector 1, while the shown path report is stepped
        // to its third of four.
        QCOMPARE(f.browser.CurrentReportMode(), ReportMode::Path);
        QCOMPARE(f.browser.MeasurementCount(), 4);
        QVERIFY(f.browser.NextMeasurement());
        QVERIFY(f.browser.NextMeasurement());
        QCOMPARE(f.browser.MeasurementTitle(), S("P7 (3 of 4)"));
        QVERIFY(f.browser.CurrentSiteMeasurement());
        QCOMPARE(f.browser.CurrentSiteMeasurement()->SiteInformation()->SectorIdentifier(), S("1"));
    }

    // Loading a report without measurements returns false and empties the current name; the site
    // and path cases differ only in whether observers hear of it.
    void loadingReportsWithoutMeasurements()
    {
        Fixture f;
        QString site = S("S1");
        QVERIFY(f.browser.LoadReport(ReportMode::Site, site));
        f.TakeChanges();

        // An unknown site: nothing shown, name emptied, observers told.
        QString unknownSite = S("S404");
        QVERIFY(!f.browser.LoadReport(ReportMode::Site, unknownSite));
        QCOMPARE(f.TakeChanges(), 1);
        QCOMPARE(f.browser.CurrentReportName(), QString());
        QVERIFY(!f.browser.CurrentSiteMeasurement());
        QCOMPARE(f.browser.MeasurementTitle(), QString());

        // An unknown path: the same, told to nobody.
        QString path = S("P7");
        QVERIFY(f.browser.LoadReport(ReportMode::Path, path));
        f.TakeChanges();
        QString unknownPath = S("P404");
        QVERIFY(!f.browser.LoadReport(ReportMode::Path, unknownPath));
        QCOMPARE(f.TakeChanges(), 0);
        QCOMPARE(f.browser.CurrentReportName(), QString());
        QVERIFY(!f.browser.CurrentPathMeasurement());
        QCOMPARE(f.browser.CurrentMeasurementIndex(), 0);

        // A load with mode None fails too, yet the mode becomes None and no measurements are
        // counted.
        QVERIFY(!f.browser.LoadReport(ReportMode::None, path));
        QCOMPARE(f.browser.CurrentReportMode(), ReportMode::None);
        QCOMPARE(f.browser.MeasurementCount(), 0);
    }

    // LoadSelectedReport loads whatever mode and ID the selector holds. With mode Site and no site
    // chosen it fails without changing the mode or notifying. With P7 chosen in Path mode it
    // starts at the first measurement and sends one notification.
    void loadingTheSelectedReport()
    {
        Fixture f;
        IReportSelector* selector = f.browser.GetReportSelector();
        selector->UpdateSelectedReportMode(ReportMode::Site);
        QVERIFY(!f.browser.LoadSelectedReport());  // no site chosen
        QCOMPARE(f.browser.CurrentReportMode(), ReportMode::None);
        QCOMPARE(f.TakeChanges(), 0);

        selector->UpdatedSelectedPathID(S("P7"));
        selector->UpdateSelectedReportMode(ReportMode::Path);
        QVERIFY(f.browser.LoadSelectedReport());
        QCOMPARE(f.browser.CurrentReportMode(), ReportMode::Path);
        QCOMPARE(f.browser.CurrentReportName(), S("P7"));
        QCOMPARE(f.browser.MeasurementTitle(), S("P7 (1 of 4)"));
        QCOMPARE(f.TakeChanges(), 1);

        // Switching the selector to Site with S2 loads that one-measurement report.
        selector->UpdateSelectedSiteID(S("S2"));
        selector->UpdateSelectedReportMode(ReportMode::Site);
        QVERIFY(f.browser.LoadSelectedReport());
        QCOMPARE(f.browser.MeasurementTitle(), S("S2, 1, A (1 of 1)"));
    }

    // A read that returns nothing keeps what was shown; only the mode given to LoadReport
    // has already been taken.
    void aFailedReadKeepsTheBrowser()
    {
        Fixture f;
        QString path = S("P7");
        QVERIFY(f.browser.LoadReport(ReportMode::Path, path));
        QVERIFY(f.browser.NextMeasurement());
        f.TakeChanges();
        // From here every read from the store returns nothing.
        f.stored.readable = false;

        // Reloading, reloading the selected P7 and loading a newly selected P8 all fail, and P7
        // stays on its second measurement.
        QVERIFY(!f.browser.ReloadReport());
        QVERIFY(!f.browser.LoadSelectedReport());
        f.browser.GetReportSelector()->UpdatedSelectedPathID(S("P8"));
        f.browser.GetReportSelector()->UpdateSelectedReportMode(ReportMode::Path);
        QVERIFY(!f.browser.LoadSelectedReport());
        QCOMPARE(f.browser.MeasurementTitle(), S("P7 (2 of 4)"));

        QString site = S("S1");
        // The failed site load changes the mode to Site but keeps the name P7. The site report has
        // no current measurement, and no observer hears of any of it.
        QVERIFY(!f.browser.LoadReport(ReportMode::Site, site));
        QCOMPARE(f.browser.CurrentReportMode(), ReportMode::Site);
        QCOMPARE(f.browser.CurrentReportName(), S("P7"));
        QVERIFY(!f.browser.CurrentSiteMeasurement());
        QCOMPARE(f.TakeChanges(), 0);

        // Once reads work again, loading P7 afresh starts at its first measurement, not the second
        // one shown before.
        f.stored.readable = true;
        QVERIFY(f.browser.LoadReport(ReportMode::Path, path));
        QCOMPARE(f.browser.MeasurementTitle(), S("P7 (1 of 4)"));
    }

    // Reloading after every measurement of the report is deleted fails in both modes, but
    // differently. For path P8 the name empties and nothing is sent; for site S2 the name stays
    // and one notification is sent.
    void reloadingAfterTheLastMeasurementWasDeleted()
    {
        Fixture f;
        QString path = S("P8");
        QVERIFY(f.browser.LoadReport(ReportMode::Path, path));
        QVERIFY(f.stored.database->DeleteReportsByPath(path));
        f.TakeChanges();
        QVERIFY(!f.browser.ReloadReport());
        QCOMPARE(f.browser.CurrentReportName(), QString());
        QVERIFY(!f.browser.CurrentPathMeasurement());
        QCOMPARE(f.TakeChanges(), 0);

        QString site = S("S2");
        QString anySector;
        QVERIFY(f.browser.LoadReport(ReportMode::Site, site));
        QVERIFY(f.stored.database->DeleteReportsBySiteAndSector(site, anySector));
        f.TakeChanges();
        QVERIFY(!f.browser.ReloadReport());
        QCOMPARE(f.browser.CurrentReportName(), S("S2"));
        QVERIFY(!f.browser.CurrentSiteMeasurement());
        QCOMPARE(f.TakeChanges(), 1);

        // A deletion that leaves measurements returns to the first.
        QString s1 = S("S1");
        QVERIFY(f.browser.LoadReport(ReportMode::Site, s1));
        QVERIFY(f.browser.NextMeasurement());
        QVERIFY(f.stored.database->DeleteReportsBySiteAndIndex(s1, 1));
        // Reload succeeds with four measurements left and moves from the second measurement back
        // to the first.
        QVERIFY(f.browser.ReloadReport());
        QCOMPARE(f.browser.MeasurementTitle(), S("S1, 1, B (1 of 4)"));
    }

    // LoadLatestMeasurementFor finds the target's newest measurement, switches to its mode and
    // moves to its place in the sorted report. For S1/2/A the newest is 10:10, at sorted index 2,
    // so the title shows 3 of 5 and one notification is sent.
    void theLatestMeasurementOfATarget()
    {
        Fixture f;
        SiteInformation antenna(S("S1"), S("2"), S("A"), 0.0f, 0.0f, 0.0f);
        QVERIFY(f.browser.LoadLatestMeasurementFor(&antenna));
        QCOMPARE(f.TakeChanges(), 1);
        QCOMPARE(f.browser.CurrentReportMode(), ReportMode::Site);
        QCOMPARE(f.browser.CurrentMeasurementIndex(), 2);
        QCOMPARE(f.browser.CurrentSiteMeasurement()->Time(), At(10, 10));
        QCOMPARE(f.browser.MeasurementTitle(), S("S1, 2, A (3 of 5)"));

        // The path's newest of two equal times is the first in list order.
        PathInformation path(S("P7"), 0.0, 0.0, 0.0);
        QVERIFY(f.browser.LoadLatestMeasurementFor(&path));
        QCOMPARE(f.TakeChanges(), 1);
        QCOMPARE(f.browser.CurrentReportMode(), ReportMode::Path);
        // P7 has 10:30 at positions 1 and 3, and index 1 is the one chosen.
        QCOMPARE(f.browser.CurrentMeasurementIndex(), 1);
        QCOMPARE(f.browser.CurrentReportName(), S("P7"));

        // Matching is exact: another case of the antenna is another antenna.
        SiteInformation otherCase(S("S1"), S("2"), S("a"), 0.0f, 0.0f, 0.0f);
        // The miss sends nothing; the mode moves to Site while index 1 and the name P7 from the
        // path load stay.
        QVERIFY(!f.browser.LoadLatestMeasurementFor(&otherCase));
        QCOMPARE(f.TakeChanges(), 0);
        QCOMPARE(f.browser.CurrentReportMode(), ReportMode::Site);
        QCOMPARE(f.browser.CurrentMeasurementIndex(), 1);
        QCOMPARE(f.browser.CurrentReportName(), S("P7"));

        PathInformation noPath(S("P404"), 0.0, 0.0, 0.0);
        // A missing path switches to Path mode, empties the name and leaves no path measurement,
        // again without a notification.
        QVERIFY(!f.browser.LoadLatestMeasurementFor(&noPath));
        QCOMPARE(f.browser.CurrentReportMode(), ReportMode::Path);
        QCOMPARE(f.browser.CurrentReportName(), QString());
        QVERIFY(!f.browser.CurrentPathMeasurement());
        QCOMPARE(f.TakeChanges(), 0);

        // A null target fails, and so does any target while reads fail; neither changes the mode.
        QVERIFY(!f.browser.LoadLatestMeasurementFor(nullptr));
        f.stored.readable = false;
        QVERIFY(!f.browser.LoadLatestMeasurementFor(&antenna));
        QCOMPARE(f.browser.CurrentReportMode(), ReportMode::Path);
    }

    // After targets without a match the current measurement still belongs to a report that
    // two loads have replaced; it must stay readable as long as it is current.
    void theCurrentMeasurementOutlivesReplacedReports()
    {
        Fixture f;
        QString site = S("S1");
        QVERIFY(f.browser.LoadReport(ReportMode::Site, site));
        // The current measurement is now S1's 2/A at 10:00.
        QVERIFY(f.browser.NextMeasurement());
        SiteInformation nowhere(S("S1"), S("9"), S("Z"), 0.0f, 0.0f, 0.0f);
        QVERIFY(!f.browser.LoadLatestMeasurementFor(&nowhere));
        QVERIFY(!f.browser.LoadLatestMeasurementFor(&nowhere));
        // The measurement chosen before both misses still answers with its own time and title.
        QCOMPARE(f.browser.CurrentSiteMeasurement()->Time(), At(10, 0));
        QCOMPARE(f.browser.MeasurementTitle(), S("S1, 2, A (2 of 5)"));
    }

    // After a target without a match the index may belong to a longer report than the one
    // now loaded: a step back lands on the last measurement, not past the end.
    void aStaleIndexStaysInsideTheReport()
    {
        Fixture f;
        QString site = S("S1");
        QVERIFY(f.browser.LoadReport(ReportMode::Site, site));
        while (f.browser.NextMeasurement()) {
        }
        QCOMPARE(f.browser.CurrentMeasurementIndex(), 4);
        // Removes the first measurement three times, leaving two; the title below shows 3/C as the
        // last of them.
        for (int i = 0; i < 3; ++i)
            QVERIFY(f.stored.database->DeleteReportsBySiteAndIndex(site, 0));
        SiteInformation nowhere(S("S1"), S("9"), S("Z"), 0.0f, 0.0f, 0.0f);
        // The miss loads S1 with two measurements while the index stays at 4. Next is refused and
        // Previous moves to index 1, the last.
        QVERIFY(!f.browser.LoadLatestMeasurementFor(&nowhere));
        QCOMPARE(f.browser.MeasurementCount(), 2);
        QVERIFY(!f.browser.NextMeasurement());
        QVERIFY(f.browser.PreviousMeasurement());
        QCOMPARE(f.browser.CurrentMeasurementIndex(), 1);
        QCOMPARE(f.browser.MeasurementTitle(), S("S1, 3, C (2 of 2)"));
    }

    // A screenshot counts only once a file named by the current measurement's ScreenShotFilename
    // sits in the report folder the browser looks in. The look-up creates that folder, mapped
    // through DevicePath::Map, so the test can write the file there. The next measurement finds no
    // file of its own.
    void theCurrentScreenshot()
    {
        Fixture f;
        QString site = S("S1");
        QVERIFY(f.browser.LoadReport(ReportMode::Site, site));
        QVERIFY(!f.browser.CurrentScreenshotExists());
        const QString folder = DevicePath::Map(S("/opt/tarvell/backed/reports/S1-A-Report/"));
        QVERIFY(QDir(folder).exists());  // made by the look-up
        QFile screenshot(folder + f.browser.CurrentSiteMeasurement()->ScreenShotFilename());
        QVERIFY(screenshot.open(QIODevice::WriteOnly));
        screenshot.close();
        QVERIFY(f.browser.CurrentScreenshotExists());
        QVERIFY(f.browser.NextMeasurement());
        QVERIFY(!f.browser.CurrentScreenshotExists());

        // The path report looks in its own folder for the current path measurement's file.
        QString path = S("P7");
        QVERIFY(f.browser.LoadReport(ReportMode::Path, path));
        QVERIFY(!f.browser.CurrentScreenshotExists());
        QFile pathScreenshot(DevicePath::Map(S("/opt/tarvell/backed/reports/P7-M-Report/"))
                             + f.browser.CurrentPathMeasurement()->ScreenShotFilename());
        QVERIFY(pathScreenshot.open(QIODevice::WriteOnly));
        pathScreenshot.close();
        QVERIFY(f.browser.CurrentScreenshotExists());
    }
};

// Generates main for the test class. The moc include supplies the meta-object code for the
// Q_OBJECT class defined in this source file.
TARVELL_TEST_MAIN(TestReportMeasurementManager)
#include "tst_reportmeasurementmanager.moc"
