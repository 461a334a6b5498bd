/*
 * Tests how a report manager lists, deletes and prunes the site and path reports kept on the
 * partition and in the alignment database. Each test builds a ReportFixture, which provides the
 * manager, the stored database, a report browser and selector, a storage lock counter and a log of
 * the shell commands run. A test first fills the fixture through saves or stored measurements,
 * then calls one manager method and checks the database, the report folders, the sync commands run
 * and that no storage lock is still held. The deletion tests also follow each journalled step
 * through a SaveSteps observer, which must be detached before the test's locals go away.
 */
#include "ReportFixture.h"
#include "SaveJournal.h"

#include "DebugCapture.h"
#include "IAntennaAlignmentReportData.h"
#include "IReportSelector.h"
#include "JobsFixture.h"
#include "SaveSteps.h"
#include "StorageCalls.h"
#include "TarvellTest.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>

namespace
{
// Builds a UTC time on the given day of March 2026, at 08:00 unless an hour is given; for example
// At(3) is 3 March 08:00 UTC, so the list-order tests depend only on the day.
QDateTime At(int day, int hour = 8)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0), Qt::UTC);
}

using HostFiles::Read;

// The fixture's database files, except that one site's report cannot be read back.
class UnreadableSite final : public AlignmentDatabaseVersion7, public IAlignmentDatabaseManager
{
public:
    // Opens both database files through AlignmentDatabaseVersion7 and remembers the one site
    // identifier whose report lookup should fail.
    UnreadableSite(const QString& main, const QString& second, const QString& site)
        : AlignmentDatabaseVersion7(main, second), m_site(site)
    {
    }
    // The comparison is an exact, case-sensitive QString match; every other identifier is passed
    // through to the real lookup.
    AntennaAlignmentPdfReportData* GetAlignmentReportDataForSite(QString& site) override
    {
        return site == m_site ? nullptr : AlignmentDatabaseVersion7::GetAlignmentReportDataForSite(site);
    }
    // Returning itself means a manager that reaches the database through this object gets the
    // overridden lookup, not the base class's.
    IAlignmentDatabase* GetDatabase() override { return this; }

private:
    QString m_site;
};

// Every file below a folder with a digest of its bytes, hidden ones included.
QMap<QString, QByteArray> Snapshot(const QDir& folder)
{
    QMap<QString, QByteArray> files;
    // QDir::Hidden brings in the dot-files (side files, sync markers), and QDir::Files leaves out
    // folders, so an empty folder adds no entry.
    QDirIterator it(folder.absolutePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative to the folder, and QMap keeps them sorted, so two snapshots of the
        // same folder compare equal exactly when the same names hold the same bytes.
        files.insert(folder.relativeFilePath(path), QCryptographicHash::hash(Read(path), QCryptographicHash::Md5));
    }
    return files;
}
}

class TestReportManager : public QObject
{
    Q_OBJECT

private slots:
    // Site times are days 2, 3, 4, 1 and 1, so a1 (day 4) comes first and the two day-1 reports
    // come last, with "A" before "b" as expected here; the path P1 (day 5) comes before P2 (day
    // 1).
    void listsFilteredReportsNewestFirst()
    {
        ReportFixture f;
        f.stored->SaveSite("A1", "A", "1", At(2));
        f.stored->SaveSite("BA", "A", "1", At(3));
        f.stored->SaveSite("a1", "A", "1", At(4));
        f.stored->SaveSite("b", "A", "1", At(1));
        f.stored->SaveSite("A", "A", "1", At(1));
        f.stored->SavePath("P2", At(1));
        f.stored->SavePath("P1", At(5));

        QCOMPARE(f.manager.GetSiteReportNames(), QVector<QString>({"a1", "BA", "A1", "A", "b"}));
        QCOMPARE(f.manager.GetPathReportNames(), QVector<QString>({"P1", "P2"}));
        // The filter is a case-sensitive part of the identifier.
        f.filters.SetFilter("A");
        // With the filter "A", a1 and b drop out and the remaining three keep their newest-first
        // order.
        QCOMPARE(f.manager.GetSiteReportNames(), QVector<QString>({"BA", "A1", "A"}));
        f.filters.SetFilter("2");
        QCOMPARE(f.manager.GetPathReportNames(), QVector<QString>({"P2"}));
        // Listing reports leaves the lock counter at zero.
        QCOMPARE(f.paths->locks, 0);
    }

    // S2 is newer than S1 (day 3 against day 2), yet it has to come last, because its report data
    // comes back null and so it has no time.
    void aReportTheDatabaseCannotReadStillListsByName()
    {
        ReportFixture f;
        f.stored->SaveSite("S1", "A", "1", At(2));
        f.stored->SaveSite("S2", "A", "1", At(3));
        const QString folder = DevicePath::Map(QStringLiteral("/opt/tarvell/database/"));
        // The replacement database opens the same two files at the mapped instrument path, so it
        // sees the two sites that were just saved.
        UnreadableSite database(folder + "tarvell.sqlite", folder + "tarvell_pathlength.sqlite", "S2");
        f.application.alignmentDatabaseManager = &database;
        // Listed by its name, last, as a report without a measurement time.
        QCOMPARE(f.manager.GetSiteReportNames(), QVector<QString>({"S1", "S2"}));
    }

    void deletingTheLastMeasurementRemovesTheReport_data()
    {
        // One row per report kind, so the same deletion is checked for a site and for a path.
        QTest::addColumn<bool>("site");
        QTest::newRow("site") << true;
        QTest::newRow("path") << false;
    }

    void deletingTheLastMeasurementRemovesTheReport()
    {
        QFETCH(bool, site);
        ReportFixture f;
        // In Path mode the fixture's save stores the path measurement P1 instead of the site S1.
        if (!site)
            f.aligner.mode = AlignmentInformationType::Path;
        QVERIFY(f.Save());
        const QDir folder = site ? f.SiteFolder() : f.PathFolder();
        QVERIFY(folder.exists());
        QString name = site ? QStringLiteral("S1") : QStringLiteral("P1");
        QVERIFY(f.browser.LoadReport(site ? ReportMode::Site : ReportMode::Path, name));

        // The loaded report has a single measurement, so the deletion must remove both the report
        // folder and the identifier from the database.
        f.manager.DeleteMeasurement();
        QVERIFY(!folder.exists());
        QVERIFY(f.stored->database->GetSiteIdentifiers().isEmpty());
        QVERIFY(f.stored->database->GetPathIdentifiers().isEmpty());
        QCOMPARE(f.browser.MeasurementCount(), 0);
        // Two syncs: one from the save that set up the test and one from the deletion.
        QCOMPARE(f.processes.Commands().count("sync"), 2);
        QCOMPARE(f.paths->Held(), 0);
    }

    void deletingOneOfSeveralRewritesTheReports()
    {
        ReportFixture f;
        // Two measurements of antenna A-2 and one of A-3.
        QVERIFY(f.Save());
        // Three saves give S1 three measurements: A-2, then A-3, then A-2 again, so deleting one
        // A-2 leaves two.
        f.site = SiteInformation("S1", "A", "3", 90.0f, 2.0f, 0.0f);
        QVERIFY(f.Save());
        f.site = SiteInformation("S1", "A", "2", 90.0f, 2.0f, 0.0f);
        QVERIFY(f.Save());
        const QDir r = f.SiteFolder();
        const QByteArray csvBefore = Read(r.filePath("S1-A-Report.csv"));
        const QByteArray pdfBefore = Read(r.filePath("S1-A-Report.pdf"));
        const QByteArray otherCdm = Read(r.filePath("S1-A-3-A-Report.json"));
        // The A-3 result file is read now so the test can later show that the deletion left it
        // byte for byte as it was.
        QVERIFY(!otherCdm.isEmpty());
        QString name = QStringLiteral("S1");
        QVERIFY(f.browser.LoadReport(ReportMode::Site, name));
        // Step to one of A-2's measurements.
        auto before = f.SiteReport();
        // Finds the first stored measurement of antenna position "2"; the loop relies on one
        // existing, which the saves above ensure.
        int index = 0;
        while (before->AlignmentData()->at(index)->SiteInformation()->AntennaPosition() != "2")
            ++index;
        while (f.browser.CurrentMeasurementIndex() != index)
            QVERIFY(f.browser.NextMeasurement());
        const QString image = before->AlignmentData()->at(index)->ScreenShotFilename();
        QVERIFY(QFileInfo::exists(r.filePath(image)));

        // The deletion in the journal from before the database to after the last report;
        // the antenna's result file replaced in one step, there at every moment.
        QList<SaveStep> steps;
        QStringList wrong;
        // Called at every journalled step: the journal must be there at each step except the last,
        // and A-2's result file must never be missing, so it is replaced rather than removed and
        // rewritten.
        SaveSteps::Observe([&](SaveStep step) {
            steps << step;
            if (QFileInfo::exists(f.Reports().filePath(".save-journal")) != (step != SaveStep::JournalCleared))
                wrong << QStringLiteral("journal at step %1").arg(int(step));
            if (!QFileInfo::exists(r.filePath("S1-A-2-A-Report.json")))
                wrong << QStringLiteral("no result file at step %1").arg(int(step));
        });
        f.manager.DeleteMeasurement();
        // Detaching the observer matters because the lambda captures steps and wrong by reference,
        // and a later call would write into destroyed locals.
        SaveSteps::Observe(nullptr);
        QCOMPARE(wrong, QStringList());
        QCOMPARE(steps, QList<SaveStep>({SaveStep::JournalWritten, SaveStep::MeasurementDeleted,
                                         SaveStep::ScreenshotRemoved, SaveStep::MarkersCleared,
                                         SaveStep::CdmSideFileRemoved, SaveStep::CdmCommitted,
                                         SaveStep::CdmSideFileWritten, SaveStep::PdfSideFileRemoved,
                                         SaveStep::PdfCommitted, SaveStep::PdfSideFileWritten,
                                         SaveStep::CsvSideFileRemoved, SaveStep::CsvCommitted,
                                         SaveStep::CsvSideFileWritten, SaveStep::Synced, SaveStep::JournalCleared}));
        QCOMPARE(f.SiteMeasurementCount(), 2);
        QVERIFY(!QFileInfo::exists(r.filePath(image)));
        // Three CRLF lines are the header plus the two measurements that remain.
        QCOMPARE(Read(r.filePath("S1-A-Report.csv")).count("\r\n"), 3);
        QVERIFY(Read(r.filePath("S1-A-Report.csv")) != csvBefore);
        QCOMPARE(Read(r.filePath("S1-A-3-A-Report.json")), otherCdm);
        QVERIFY(QFileInfo::exists(r.filePath("S1-A-2-A-Report.json")));
        QVERIFY(Read(r.filePath("S1-A-Report.pdf")) != pdfBefore);
        QCOMPARE(f.browser.MeasurementCount(), 2);
        QCOMPARE(f.paths->Held(), 0);
    }

    // A marker of the reports the deletion rewrites that cannot be removed (the card fails
    // at it) stops the rewrite before any report changes: the measurement is gone from the
    // database, its entry stays in the journal, and the next start rewrites the reports
    // once the marker can go.
    void aMarkerThatCannotBeRemovedStopsTheRewrite()
    {
        ReportFixture f;
        QVERIFY(f.Save());
        f.gps.geolocation.UpdateDateAndTime(At(6));
        QVERIFY(f.Save());
        const QDir r = f.SiteFolder();
        const QStringList reports = {"S1-A-Report.pdf", "S1-A-Report.csv", "S1-A-2-A-Report.json"};
        QMap<QString, QByteArray> before;
        for (const QString& name : reports) {
            // Marking the three reports as synced creates their .sync markers, which the deletion
            // then has to remove before it rewrites anything.
            QVERIFY(f.sync.MarkFileSynced(r.filePath(name)));
            before.insert(name, Read(r.filePath(name)));
        }
        QString name = QStringLiteral("S1");
        QVERIFY(f.browser.LoadReport(ReportMode::Site, name));
        {
            // Removals of the CSV's marker fail only inside this block; once the scope ends,
            // removals succeed again for the recovery below.
            StorageCalls::FailingRemovals failing(QStringLiteral("/.S1-A-Report.csv.sync"));
            f.manager.DeleteMeasurement();
        }
        // The measurement is already gone from the database (two became one), while the reports
        // still describe both.
        QCOMPARE(f.SiteMeasurementCount(), 1);
        for (const QString& report : reports)
            QVERIFY2(Read(r.filePath(report)) == before.value(report), qPrintable(report));
        QVERIFY(SaveJournal(f.Reports().absolutePath()).HasEntries());

        // Replays the journal entry left behind: the CSV drops to a header and one row, and all
        // three reports become pending again.
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!SaveJournal(f.Reports().absolutePath()).HasEntries());
        QCOMPARE(Read(r.filePath("S1-A-Report.csv")).count("\r\n"), 2);
        QCOMPARE(f.sync.PendingFiles().size(), 3);
    }

    // The rewritten report has no work order of its own, yet a stored job whose first test
    // names the site still gives it the job's page.
    void aRewrittenReportKeepsTheJobPageOfItsSite()
    {
        ReportFixture f;
        const QJsonArray jobs = {JobJson::WorkOrder("WO7", QJsonArray{JobJson::SiteTest("S1", "A", "2")})};
        // The jobs file under the fixture's directory 12 holds one work order, WO7, whose first
        // site test names S1, A, 2.
        QVERIFY(JobsFixture::Put(f.paths->GetDirectory(12).filePath("tarvell-jobs.json"),
                                 QJsonDocument(QJsonObject{{"cdm", jobs}}).toJson()));
        QVERIFY(f.Save());
        // Two saves, so the deletion leaves one measurement and has to rewrite the reports instead
        // of removing the folder.
        QVERIFY(f.Save());
        QString name = QStringLiteral("S1");
        QVERIFY(f.browser.LoadReport(ReportMode::Site, name));
        f.manager.DeleteMeasurement();
        QCOMPARE(f.SiteMeasurementCount(), 1);
        const QString pdf = f.SiteFolder().filePath("S1-A-Report.pdf");
        QProcess text;
        // pdftotext writes the PDF's text to standard output (the "-" argument), and the test
        // waits up to 60 seconds for it.
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished(60000));
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains("WO7"));
        QVERIFY(Read(f.SiteFolder().filePath(".S1-A-Report.pdf.metadata")).contains("\"workOrderId\": \"WO7\""));
    }

    void deletesTheSelectedReport()
    {
        ReportFixture f;
        QVERIFY(f.Save());
        f.AddSiteMeasurements(2, "S2");
        f.aligner.mode = AlignmentInformationType::Path;
        QVERIFY(f.Save());
        // S2's folder is fingerprinted now so the test can show that deleting S1 never touches it.
        const auto otherSite = Snapshot(f.SiteFolder("S2"));
        IReportSelector* selector = f.browser.GetReportSelector();
        selector->UpdateSelectedReportMode(ReportMode::Site);
        selector->UpdateSelectedSiteID("S1");

        f.manager.DeleteSelectedReport();
        QVERIFY(!f.SiteFolder().exists());
        QCOMPARE(f.stored->database->GetSiteIdentifiers(), QVector<QString>{"S2"});
        QVERIFY(selector->SelectedSiteID().isEmpty());
        QCOMPARE(Snapshot(f.SiteFolder("S2")), otherSite);
        QVERIFY(f.PathFolder().exists());

        selector->UpdateSelectedReportMode(ReportMode::Path);
        // Note the selector's method name here, UpdatedSelectedPathID, differs in form from
        // UpdateSelectedSiteID.
        selector->UpdatedSelectedPathID("P1");
        f.manager.DeleteSelectedReport();
        QVERIFY(!f.PathFolder().exists());
        QVERIFY(f.stored->database->GetPathIdentifiers().isEmpty());
        QVERIFY(selector->SelectedPathID().isEmpty());

        // With no report chosen the deletion only flushes and refreshes.
        selector->UpdateSelectedReportMode(ReportMode::None);
        // Counts syncs before the call, so the comparison below sees exactly the one sync added by
        // a deletion with nothing selected.
        const int syncs = f.processes.Commands().count("sync");
        f.manager.DeleteSelectedReport();
        QCOMPARE(f.processes.Commands().count("sync"), syncs + 1);
        QCOMPARE(Snapshot(f.SiteFolder("S2")), otherSite);
        QCOMPARE(f.paths->Held(), 0);
    }

    void deletionsWaitForTheStorage()
    {
        ReportFixture f;
        QVERIFY(f.Save());
        QString name = QStringLiteral("S1");
        QVERIFY(f.browser.LoadReport(ReportMode::Site, name));
        f.browser.GetReportSelector()->UpdateSelectedSiteID("S1");
        // The partition is marked exported both before and after Reset, so it counts as exported
        // when the deletions run.
        f.paths->exported = true;
        f.paths->Reset();
        f.paths->exported = true;
        // Both deletions report failure without taking the lock, and the one stored measurement
        // stays.
        QVERIFY(!f.manager.DeleteMeasurement());
        QVERIFY(!f.manager.DeleteSelectedReport());
        QCOMPARE(f.paths->locks, 0);
        QCOMPARE(f.SiteMeasurementCount(), 1);
    }

    void removesTheMeasurementsOfFoldersThatAreGone()
    {
        ReportFixture f;
        f.AddSiteMeasurements(1, "kept");
        f.AddSiteMeasurements(1, "gone");
        f.AddPathMeasurements(1, "kept");
        f.AddPathMeasurements(1, "gone");
        QVERIFY(f.SiteFolder("gone").removeRecursively());
        QVERIFY(f.PathFolder("gone").removeRecursively());
        // An empty folder still keeps its site.
        QVERIFY(f.SiteFolder("kept").removeRecursively());
        // kept's folder is made again but left empty, which must still count as present.
        QVERIFY(QDir().mkpath(f.SiteFolder("kept").absolutePath()));
        DebugCapture capture;
        f.manager.RemoveOrphanedReports();
        QCOMPARE(f.stored->database->GetSiteIdentifiers(), QVector<QString>{"kept"});
        QCOMPARE(f.stored->database->GetPathIdentifiers(), QVector<QString>{"kept"});
        // DebugCapture counts matching log lines, and each identifier that is gone is logged
        // exactly once.
        QCOMPARE(capture.Count(QStringLiteral("Deleting site gone")), 1);
        QCOMPARE(capture.Count(QStringLiteral("Deleting path gone")), 1);
        QCOMPARE(f.paths->Held(), 0);
    }

    // A partition that comes up empty (not mounted, reformatted) is no sign that the
    // technician deleted every report: the measurements are all that is left of them.
    void anEmptyPartitionDeletesNothing()
    {
        ReportFixture f;
        // Two measurements of one site and one path: one identifier of each kind, which is why
        // both sizes below are 1.
        f.AddSiteMeasurements(2, "S1");
        f.AddPathMeasurements(1, "P1");
        QVERIFY(f.Reports().removeRecursively());
        QVERIFY(QDir().mkpath(f.Reports().absolutePath()));
        DebugCapture capture;
        f.manager.RemoveOrphanedReports();
        QCOMPARE(f.stored->database->GetSiteIdentifiers().size(), 1);
        QCOMPARE(f.stored->database->GetPathIdentifiers().size(), 1);
        QCOMPARE(capture.Count(QStringLiteral("Deleting site S1")), 0);
        // Instead of deleting anything, the cleanup logs exactly one error.
        QCOMPARE(f.log.errors.size(), 1);
        QCOMPARE(f.paths->Held(), 0);
    }

    void needsADatabase()
    {
        ReportFixture f;
        f.AddSiteMeasurements(1, "kept");
        f.AddSiteMeasurements(1, "gone");
        QVERIFY(f.SiteFolder("gone").removeRecursively());
        // Before Construct, then with a database manager that has no database open.
        ReportManager early;
        early.RemoveOrphanedReports();
        QString error;
        QVERIFY(!early.SaveMeasurement(error));
        QCOMPARE(error, QStringLiteral("Database/storage not available."));
        QVERIFY(early.GetSiteReportNames().isEmpty());
        QVERIFY(!early.DeleteMeasurement());
        QVERIFY(!early.DeleteSelectedReport());
        // With the database unreadable, the cleanup has to keep "gone"; once it is readable again,
        // both identifiers are still there.
        f.stored->readable = false;
        f.manager.RemoveOrphanedReports();
        QVERIFY(f.manager.GetSiteReportNames().isEmpty());
        QVERIFY(!f.manager.SaveMeasurement(error));
        QCOMPARE(error, QStringLiteral("Database/storage not available."));
        f.stored->readable = true;
        QCOMPARE(f.stored->database->GetSiteIdentifiers().size(), 2);
        QCOMPARE(f.paths->Held(), 0);
    }

    void cleansNothingWhileTheStorageIsExported()
    {
        ReportFixture f;
        f.AddSiteMeasurements(1, "kept");
        f.AddSiteMeasurements(1, "gone");
        QVERIFY(f.SiteFolder("gone").removeRecursively());
        // While the partition is exported the cleanup keeps both sites and takes no lock.
        f.paths->exported = true;
        f.manager.RemoveOrphanedReports();
        QCOMPARE(f.stored->database->GetSiteIdentifiers().size(), 2);
        QCOMPARE(f.paths->locks, 0);
    }
};

TARVELL_GUI_TEST_MAIN(TestReportManager)
#include "tst_reportmanager.moc"
