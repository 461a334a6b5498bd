/*
 * Tests JobManager against a real jobs file and real result files. Each case writes work orders
 * and report files through JobsFixture, then reloads or refreshes the manager. It checks task
 * statuses, the selection, change notifications, heap use, and the locks counted by the fixture's
 * paths object. Fixture puts a JobParserModel and a report manager into the fake application
 * before any Construct call, and a CountingObserver counts the manager's notifications. The data
 * rows of taskCompletion map a result file's contents, or a special file, to the status of one
 * task.
 */
#include "CdmReportGenerator.h"
#include "IAlignmentTask.h"
#include "IModelObserver.h"
#include "IReportManager.h"
#include "Job.h"
#include "JobManager.h"
#include "JobParserModel.h"
#include "JobsFixture.h"
#include "OutsideJson.h"
#include "SanitizerHeap.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace JobJson;

// Registers AlignmentTaskStatus with the meta-type system so it can serve as a QTest data column
// and a QCOMPARE value.
Q_DECLARE_METATYPE(AlignmentTaskStatus)

namespace
{
// Report manager for the fixture: it owns a real CdmReportGenerator and hands it out, and every
// other member gives an inert answer of false, zero or empty.
class GeneratorOwner final : public IReportManager
{
public:
    ICdmReportGenerator* GetCdmReportGenerator() override { return &generator; }
    bool SaveMeasurement(QString&) override { return false; }
    void SetSaveStatus(int) override {}
    int SaveStatus() override { return 0; }
    bool DeleteSelectedReport() override { return false; }
    bool CaptureScreenshot() override { return false; }
    bool CaptureMeasurementValues() override { return false; }
    bool DeleteMeasurement() override { return false; }
    QVector<QString> GetSiteReportNames() override { return {}; }
    QVector<QString> GetPathReportNames() override { return {}; }
    bool WriteJobCdm(IJob*) override { return false; }
    // Constructed by Fixture over the fake application once the parser is in place.
    CdmReportGenerator generator;
};

// Counts every model-change notification, so tests can assert that a call notified once or not at
// all.
class CountingObserver final : public IModelObserver
{
public:
    void ModelDidChange(IObservableModel*) override { ++changes; }
    int changes = 0;
};

// The job list over a real jobs file and real result-file names.
struct Fixture
{
    // The parser and report manager must be set in the application before the Construct calls that
    // receive it. The paths counters are reset last, so each test counts only its own locks and
    // holds.
    Fixture()
    {
        jobs.application.jobParserModel = &parser;
        jobs.application.reportManager = &reports;
        parser.Construct(&jobs.application);
        reports.generator.Construct(&jobs.application);
        manager.Construct(&jobs.application);
        manager.SubscribeForChangeNotifications(&observer);
        jobs.paths->Reset();
    }
    // Unsubscribes while the observer still exists, since members are destroyed only after this
    // body runs.
    ~Fixture() { manager.UnSubscribeFromChangeNotifications(&observer); }

    QString SiteReport(const QString& name) const { return jobs.ReportFolder(QStringLiteral("S1-A-Report/") + name); }
    // Linear search of the current list: returns the first job with the id, or null when no job
    // has it.
    IJob* Find(const QString& workOrderId)
    {
        for (IJob* job : *manager.Jobs())
            if (job->WorkOrderId() == workOrderId)
                return job;
        return nullptr;
    }

    JobsFixture jobs;
    JobParserModel parser;
    GeneratorOwner reports;
    JobManager manager;
    CountingObserver observer;
};

// Builds a minimal result-file body with one test whose results carry the given status. For
// example, Result("pass") gives {"tests": [{"results": {"status": "pass"}}]}.
QByteArray Result(const char* status)
{
    return QByteArray(R"({"tests": [{"results": {"status": ")") + status + "\"}}]}";
}
}

class TestJobManager : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the contents of the result file for WO7's second task and the status that
    // task must take. Rows in angle brackets ask for no file, a symbolic link or a FIFO instead.
    // Only a status of exactly "pass" gives Passed. "Pass", "fail", and a file that is empty, not
    // JSON or has no tests all give Complete. No file keeps the task Incomplete.
    void taskCompletion_data()
    {
        QTest::addColumn<QByteArray>("report"); // "<missing>" for no file
        QTest::addColumn<AlignmentTaskStatus>("status");
        QTest::newRow("no file") << QByteArray("<missing>") << AlignmentTaskStatus::Incomplete;
        QTest::newRow("pass") << Result("pass") << AlignmentTaskStatus::Passed;
        QTest::newRow("fail") << Result("fail") << AlignmentTaskStatus::Complete;
        QTest::newRow("Pass") << Result("Pass") << AlignmentTaskStatus::Complete;
        QTest::newRow("no tests") << QByteArray(R"({"tests": []})") << AlignmentTaskStatus::Complete;
        QTest::newRow("not JSON") << QByteArray("{\"tests\": [") << AlignmentTaskStatus::Complete;
        QTest::newRow("empty") << QByteArray() << AlignmentTaskStatus::Complete;
        // A passed result among more values than any result file holds: as one that does
        // not parse.
        QTest::newRow("pass among too many values")
            << R"({"tests": [{"results": {"status": "pass"}}], "padding": [)" +
                   QByteArray("0,").repeated(int(OutsideJson::MaximumValues)) + "0]}"
            << AlignmentTaskStatus::Complete;
        // What is no regular file on the partition is no result: a link is not followed (to
        // a passed result outside the partition, to /dev/zero), a FIFO not waited on.
        QTest::newRow("a link to a passed result") << QByteArray("<link>") << AlignmentTaskStatus::Incomplete;
        QTest::newRow("a link to /dev/zero") << QByteArray("<zero>") << AlignmentTaskStatus::Incomplete;
        QTest::newRow("a FIFO") << QByteArray("<fifo>") << AlignmentTaskStatus::Incomplete;
    }

    void taskCompletion()
    {
        QFETCH(QByteArray, report);
        QFETCH(AlignmentTaskStatus, status);
        Fixture f;
        // WO7 has two tasks, on antennas 1 and 2 of S1 sector A. WO8 has one path task, and its
        // passed report checks that path result names are matched too.
        QVERIFY(f.jobs.PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO7"), QJsonArray{SiteTest("S1", "A", "1"), SiteTest("S1", "A", "2")}),
                                          WorkOrder(QStringLiteral("WO8"), QJsonArray{PathTest("P9")})}));
        // Result file of WO7's second task: its name joins site, sector, antenna and work order.
        const QString result = f.SiteReport(QStringLiteral("S1-A-2-WO7-A-Report.json"));
        // Target outside the report area for the link row. It holds a passed result, so a followed
        // link would show as Passed.
        QTemporaryDir outside;
        QVERIFY(JobsFixture::Put(outside.filePath(QStringLiteral("passed.json")), Result("pass")));
        // The report folder is created for every row, so the link, FIFO or file lands where the
        // manager looks; the "<missing>" row writes nothing into it.
        QVERIFY(QDir().mkpath(QFileInfo(result).absolutePath()));
        if (report == "<link>")
            QVERIFY(QFile::link(outside.filePath(QStringLiteral("passed.json")), result));
        else if (report == "<zero>")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), result));
        else if (report == "<fifo>")
            QCOMPARE(::mkfifo(QFile::encodeName(result).constData(), 0600), 0);
        else if (report != "<missing>")
            QVERIFY(JobsFixture::Put(result, report));
        // A plain report of the antenna is not the work order's.
        QVERIFY(JobsFixture::Put(f.SiteReport(QStringLiteral("S1-A-1-A-Report.json")), Result("pass")));
        QVERIFY(JobsFixture::Put(f.jobs.ReportFolder(QStringLiteral("P9-M-Report/P9-WO8-M-Report.json")), Result("pass")));
        f.manager.ReloadJobs();
        // Reloading must leave no path lock held, even for the FIFO and link rows.
        QCOMPARE(f.jobs.paths->Held(), 0);
        IJob* job = f.Find(QStringLiteral("WO7"));
        QVERIFY(job);
        QCOMPARE(job->AlignmentTasks()->at(0)->GetStatus(), AlignmentTaskStatus::Incomplete);
        QCOMPARE(job->AlignmentTasks()->at(1)->GetStatus(), status);
        // CompletedTasks counts a Complete task as well as a Passed one: one completed task unless
        // the row expects Incomplete.
        QCOMPARE(job->CompletedTasks(), status == AlignmentTaskStatus::Incomplete ? 0 : 1);
        QCOMPARE(f.Find(QStringLiteral("WO8"))->AlignmentTasks()->at(0)->GetStatus(), AlignmentTaskStatus::Passed);

        // The file goes: the task is open again.
        QFile::remove(f.SiteReport(QStringLiteral("S1-A-2-WO7-A-Report.json")));
        // Updates the tasks of the jobs already loaded: the same job pointer sees the new status
        // without a reload.
        f.manager.RefreshJobCompletion();
        QCOMPARE(job->AlignmentTasks()->at(1)->GetStatus(), AlignmentTaskStatus::Incomplete);
    }

    // A refresh while the partition is exported keeps the last statuses even though the result
    // file is gone. It also takes no lock and sends no notification.
    void anExportedPartitionChangesNothing()
    {
        Fixture f;
        QVERIFY(f.jobs.PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO7"), QJsonArray{SiteTest("S1", "A", "1")})}));
        QVERIFY(JobsFixture::Put(f.SiteReport(QStringLiteral("S1-A-1-WO7-A-Report.json")), Result("pass")));
        f.manager.ReloadJobs();
        IAlignmentTask* task = f.manager.Jobs()->first()->AlignmentTasks()->first();
        QCOMPARE(task->GetStatus(), AlignmentTaskStatus::Passed);
        QFile::remove(f.SiteReport(QStringLiteral("S1-A-1-WO7-A-Report.json")));
        // Zeroes the counters so the lock check below counts only the refresh.
        f.jobs.paths->Reset();
        f.jobs.paths->exported = true;
        const int changes = f.observer.changes;
        f.manager.RefreshJobCompletion();
        QCOMPARE(task->GetStatus(), AlignmentTaskStatus::Passed);
        QCOMPARE(f.observer.changes, changes);
        QCOMPARE(f.jobs.paths->locks, 0);
    }

    // The list object stays the same across reloads and Shutdown, and the selection follows the
    // work-order id. Two jobs share WO2, so selecting the second brings back the first after a
    // reload.
    void selectionAcrossReloads()
    {
        Fixture f;
        QVERIFY(f.jobs.PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO1"), QJsonArray{SiteTest("S1", "A", "1")}),
                                          WorkOrder(QStringLiteral("WO2"), QJsonArray()),
                                          WorkOrder(QStringLiteral("WO2"), QJsonArray())}));
        // Kept to show that Jobs() returns this same vector after reloads and Shutdown.
        QVector<IJob*>* list = f.manager.Jobs();
        f.manager.ReloadJobs();
        QCOMPARE(f.manager.SelectedJob(), static_cast<IJob*>(nullptr));
        // Selects the second WO2 job, at index 2.
        QVERIFY(f.manager.SelectJob(f.manager.Jobs()->at(2)));
        for (int reload = 0; reload < 3; ++reload)
            f.manager.ReloadJobs();
        QCOMPARE(f.manager.Jobs(), list);
        // Selecting null is refused and leaves the current selection in place.
        QVERIFY(!f.manager.SelectJob(nullptr));
        // The first job of the selected id is the selection now.
        QCOMPARE(f.manager.SelectedJob(), f.manager.Jobs()->at(1));

        // The selected job goes from the file: nothing is selected after the reload.
        QVERIFY(f.manager.SelectJob(f.manager.Jobs()->at(0)));
        // Rewriting the file without WO1 removes the selected job from the list.
        QVERIFY(f.jobs.PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO2"), QJsonArray())}));
        f.manager.ReloadJobs();
        QCOMPARE(f.manager.SelectedJob(), static_cast<IJob*>(nullptr));

        const int changes = f.observer.changes;
        // Clearing notifies once, even with nothing selected.
        f.manager.ClearSelectedJob();
        QCOMPARE(f.observer.changes, changes + 1);
        // Shutdown empties the list in place.
        f.manager.Shutdown();
        QVERIFY(f.manager.Jobs()->isEmpty());
        QCOMPARE(f.manager.Jobs(), list);
    }

    // Every reload releases the jobs of the list it replaced, after its observers have
    // heard of the new one: a hundred reloads keep less heap than a quarter of one list.
    void reloadsReleaseTheReplacedJobs()
    {
        Fixture f;
        QJsonArray workOrders;
        for (int order = 0; order < 40; ++order)
            workOrders.append(WorkOrder(QStringLiteral("WO%1").arg(order),
                                        QJsonArray{SiteTest("S1", "A", "1"), SiteTest("S1", "A", "2")}));
        QVERIFY(f.jobs.PutJobs(workOrders));
        f.manager.ReloadJobs();
        // Shutdown empties the list so the baseline below is taken with no jobs loaded.
        f.manager.Shutdown();
        const qint64 empty = HeapInUse();
        f.manager.ReloadJobs();
        // Heap taken by one freshly loaded list of 40 jobs.
        const qint64 oneList = HeapInUse() - empty;
        // Guards the measurement: 40 jobs must take more than 200 bytes each, or the growth bound
        // below would prove little.
        QVERIFY2(oneList > 40 * 200, qPrintable(QString::number(oneList)));
        // The selection is held through all the reloads, so the selected job must be neither
        // leaked nor lost.
        QVERIFY(f.manager.SelectJob(f.Find(QStringLiteral("WO7"))));
        const qint64 before = HeapInUse();
        for (int reload = 0; reload < 100; ++reload)
            f.manager.ReloadJobs();
        const qint64 growth = HeapInUse() - before;
        // With one list above 8000 bytes, keeping even a single replaced list across the loop
        // would break the quarter bound.
        QVERIFY2(growth < oneList / 4, qPrintable(QStringLiteral("%1 bytes kept by 100 reloads, one list %2 bytes")
                                                      .arg(growth)
                                                      .arg(oneList)));
        QCOMPARE(f.manager.SelectedJob()->WorkOrderId(), QStringLiteral("WO7"));
    }

    // With nothing selected, DeleteSelectedJob returns true and changes neither the file nor the
    // observers. With WO1 selected, it removes the job and clears the selection. While exported,
    // it returns false and keeps both list and selection.
    void deletingTheSelectedJob()
    {
        Fixture f;
        QVERIFY(f.jobs.PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO1"), QJsonArray()),
                                          WorkOrder(QStringLiteral("WO2"), QJsonArray())}));
        const QByteArray before = JobsFixture::Read(f.jobs.JobsPath());
        f.manager.ReloadJobs();
        const int changes = f.observer.changes;
        QVERIFY(f.manager.DeleteSelectedJob());
        QCOMPARE(JobsFixture::Read(f.jobs.JobsPath()), before);
        QCOMPARE(f.observer.changes, changes);

        QVERIFY(f.manager.SelectJob(f.Find(QStringLiteral("WO1"))));
        QVERIFY(f.manager.DeleteSelectedJob());
        QCOMPARE(f.manager.Jobs()->size(), 1);
        QCOMPARE(f.manager.Jobs()->first()->WorkOrderId(), QStringLiteral("WO2"));
        QCOMPARE(f.manager.SelectedJob(), static_cast<IJob*>(nullptr));

        // Refused by the store: list and selection stay.
        QVERIFY(f.manager.SelectJob(f.manager.Jobs()->first()));
        // Makes the store refuse the write.
        f.jobs.paths->exported = true;
        IJob* selected = f.manager.SelectedJob();
        QVERIFY(!f.manager.DeleteSelectedJob());
        QCOMPARE(f.manager.SelectedJob(), selected);
        QCOMPARE(f.manager.Jobs()->size(), 1);
        // Cleared again before checking that no lock stays held.
        f.jobs.paths->exported = false;
        QCOMPARE(f.jobs.paths->Held(), 0);
    }
};

TARVELL_TEST_MAIN(TestJobManager)
#include "tst_jobmanager.moc"
