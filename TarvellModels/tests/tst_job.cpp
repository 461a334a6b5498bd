/*
 * Qt Test cases for Job and for the site and path alignment tasks it lists. A Job built with a
 * type and details is valid and starts with an empty task list. A Job built from a work order id
 * alone, or made by CreateInvalidJob, is invalid, Unassigned and takes no tasks. AddTask appends
 * in order, ignores tasks whose type differs from the job's, throws ExceptionCodeBadArgument on
 * null and never notifies. Ownership differs by path: deleting a Job through IJob leaves its tasks
 * alive, while ReleaseJob deletes the tasks too. A task frees its settings and information, but a
 * throwing task constructor leaves them with the caller. MakeTask builds heap tasks of either kind
 * for these checks.
 */
#include "AlignmentSettings.h"
#include "Job.h"
#include "PathAlignmentTask.h"
#include "PathInformation.h"
#include "SiteAlignmentTask.h"
#include "SiteInformation.h"
#include "TarvellTest.h"

#include <memory>

namespace
{
// Returns true only when f throws ExceptionCodeBadArgument as an ExceptionCodes value. Exceptions
// of other types propagate.
template <class F>
bool ThrowsBadArgument(F f)
{
    try {
        f();
    } catch (ExceptionCodes code) {
        return code == ExceptionCodeBadArgument;
    }
    return false;
}

// Counts notifications so tests can confirm that AddTask sends none.
struct CountingObserver : IModelObserver
{
    int calls = 0;
    void ModelDidChange(IObservableModel*) override { ++calls; }
};

// Builds a task with fresh settings and information that the task then frees. Any type other than
// Path yields a site task, and name becomes the site or path identifier.
std::unique_ptr<IAlignmentTask> MakeTask(AlignmentInformationType type, const QString& name = QStringLiteral("T"))
{
    if (type == AlignmentInformationType::Path)
        return std::make_unique<PathAlignmentTask>(new AlignmentSettings, new PathInformation(name, 1.0, 2.0, 3.0));
    return std::make_unique<SiteAlignmentTask>(
        new AlignmentSettings, new SiteInformation(name, QStringLiteral("A"), QStringLiteral("1"), 10, 0, 0));
}

// Fixed UTC times, so the stored dates compare exactly.
const QDateTime kModified(QDate(2024, 2, 1), QTime(8, 0), Qt::UTC);
const QDateTime kScheduled(QDate(2024, 3, 15), QTime(9, 30), Qt::UTC);
}

// Registering AlignmentInformationType lets it be used as a QTest data column.
Q_DECLARE_METATYPE(AlignmentInformationType)

class TestJob : public QObject
{
    Q_OBJECT

private slots:
    // A valid job returns every constructor field unchanged. AlignmentTasks is non-null and empty,
    // and both counts are zero.
    void validJobKeepsItsWorkOrder()
    {
        Job job(AlignmentInformationType::Path, "MW-1", "WO-4711", "tvl001", kModified, kScheduled);
        QVERIFY(job.Valid());
        QCOMPARE(job.AlignmentInfoType(), AlignmentInformationType::Path);
        QCOMPARE(job.SiteOrPathName(), QStringLiteral("MW-1"));
        QCOMPARE(job.WorkOrderId(), QStringLiteral("WO-4711"));
        QCOMPARE(job.TechId(), QStringLiteral("tvl001"));
        QCOMPARE(job.ModifiedDate(), kModified);
        QCOMPARE(job.ScheduledDate(), kScheduled);
        QVERIFY(job.AlignmentTasks());
        QVERIFY(job.AlignmentTasks()->isEmpty());
        QCOMPARE(job.TotalTasks(), 0);
        QCOMPARE(job.CompletedTasks(), 0);
    }

    // An invalid job keeps only its work order id: its strings are empty, its dates null, its type
    // Unassigned and its task list empty. The caller owns the returned job.
    void invalidJobCarriesOnlyItsWorkOrderId()
    {
        std::unique_ptr<IJob> job(Job::CreateInvalidJob("WO-9"));
        QVERIFY(!job->Valid());
        QCOMPARE(job->WorkOrderId(), QStringLiteral("WO-9"));
        QVERIFY(job->TechId().isEmpty());
        QVERIFY(job->SiteOrPathName().isEmpty());
        QVERIFY(job->ScheduledDate().isNull());
        QVERIFY(job->ModifiedDate().isNull());
        QCOMPARE(job->TotalTasks(), 0);
        QVERIFY(job->AlignmentTasks()->isEmpty());
        QCOMPARE(job->AlignmentInfoType(), AlignmentInformationType::Unassigned);
    }

    // The single-string constructor makes an invalid job, and AddTask silently ignores both a site
    // task and a path task.
    void invalidJobTakesNoTasks()
    {
        Job job(QStringLiteral("WO-9"));
        auto site = MakeTask(AlignmentInformationType::Site);
        auto path = MakeTask(AlignmentInformationType::Path);
        job.AddTask(site.get());
        job.AddTask(path.get());
        QCOMPARE(job.TotalTasks(), 0);
    }

    // Columns are the job's type, the task's type and whether the task should be added. An
    // Unassigned job refuses even a site task.
    void addTaskKeepsOnlyTheJobsKind_data()
    {
        QTest::addColumn<AlignmentInformationType>("jobType");
        QTest::addColumn<AlignmentInformationType>("taskType");
        QTest::addColumn<bool>("added");
        QTest::newRow("site task, site job") << AlignmentInformationType::Site << AlignmentInformationType::Site << true;
        QTest::newRow("path task, site job") << AlignmentInformationType::Site << AlignmentInformationType::Path << false;
        QTest::newRow("path task, path job") << AlignmentInformationType::Path << AlignmentInformationType::Path << true;
        QTest::newRow("site task, path job") << AlignmentInformationType::Path << AlignmentInformationType::Site << false;
        QTest::newRow("site task, unassigned job") << AlignmentInformationType::Unassigned
                                                   << AlignmentInformationType::Site << false;
    }

    // For an assigned job a matching task is added first, so the check runs against a non-empty
    // list. For an Unassigned job that first task is built as a site task but never added. The
    // observer shows that adding or ignoring a task sends no notification.
    void addTaskKeepsOnlyTheJobsKind()
    {
        QFETCH(AlignmentInformationType, jobType);
        QFETCH(AlignmentInformationType, taskType);
        QFETCH(bool, added);
        Job job(jobType, "S1", "WO", "tech", kModified, kScheduled);
        CountingObserver observer;
        job.SubscribeForChangeNotifications(&observer);
        auto first = MakeTask(jobType == AlignmentInformationType::Unassigned ? AlignmentInformationType::Site
                                                                                : jobType);
        auto task = MakeTask(taskType);
        if (jobType != AlignmentInformationType::Unassigned)
            job.AddTask(first.get());
        const int before = job.TotalTasks();
        job.AddTask(task.get());
        QCOMPARE(job.TotalTasks(), before + (added ? 1 : 0));
        QCOMPARE(job.AlignmentTasks()->contains(task.get()), added);
        QCOMPARE(observer.calls, 0);
    }

    // Tasks keep their insertion order, and the same pointer may appear more than once.
    void tasksKeepTheirOrder()
    {
        Job job(AlignmentInformationType::Site, "S1", "WO", "tech", kModified, kScheduled);
        auto a = MakeTask(AlignmentInformationType::Site, "a");
        auto b = MakeTask(AlignmentInformationType::Site, "b");
        job.AddTask(a.get());
        job.AddTask(b.get());
        job.AddTask(a.get()); // the parser's business; the job simply lists it again
        QCOMPARE(*job.AlignmentTasks(), (QVector<IAlignmentTask*>{a.get(), b.get(), a.get()}));
    }

    // A null task throws ExceptionCodeBadArgument and leaves the list unchanged.
    void nullTaskThrows()
    {
        Job job(AlignmentInformationType::Site, "S1", "WO", "tech", kModified, kScheduled);
        QVERIFY(ThrowsBadArgument([&] { job.AddTask(nullptr); }));
        QCOMPARE(job.TotalTasks(), 0);
    }

    // Four site tasks with one left Incomplete and three set to Complete, Passed and an unnamed
    // value 7 give a CompletedTasks of 3. Setting the last back to Incomplete gives 2.
    void completedCountsEveryResult()
    {
        Job job(AlignmentInformationType::Site, "S1", "WO", "tech", kModified, kScheduled);
        std::vector<std::unique_ptr<IAlignmentTask>> tasks;
        for (int i = 0; i < 4; ++i) {
            tasks.push_back(MakeTask(AlignmentInformationType::Site));
            job.AddTask(tasks.back().get());
        }
        tasks[1]->SetTaskStatus(AlignmentTaskStatus::Complete);
        tasks[2]->SetTaskStatus(AlignmentTaskStatus::Passed);
        tasks[3]->SetTaskStatus(static_cast<AlignmentTaskStatus>(7));
        QCOMPARE(job.TotalTasks(), 4);
        QCOMPARE(job.CompletedTasks(), 3);
        tasks[3]->SetTaskStatus(AlignmentTaskStatus::Incomplete);
        QCOMPARE(job.CompletedTasks(), 2);
    }

    // The job is deleted through IJob at the end of the inner scope, and the task stays usable
    // afterwards. Deleting a job therefore does not free its tasks, so the unique_ptr remains the
    // task's only owner.
    void jobLeavesItsTasksAlive()
    {
        auto task = MakeTask(AlignmentInformationType::Path);
        {
            std::unique_ptr<IJob> job(
                new Job(AlignmentInformationType::Path, "MW-1", "WO", "tech", kModified, kScheduled));
            static_cast<Job*>(job.get())->AddTask(task.get());
        }
        task->SetTaskStatus(AlignmentTaskStatus::Passed); // still ours, still alive
        QCOMPARE(task->GetStatus(), AlignmentTaskStatus::Passed);
    }

    // Releasing the unique_ptrs leaves ReleaseJob as the tasks' only owner. ReleaseJob(nullptr)
    // must do nothing.
    void releaseJobDeletesTheJobWithItsTasks()
    {
        // The leak checker of the test run fails the test if a task outlives the release.
        auto* job = new Job(AlignmentInformationType::Site, "S1", "WO", "tech", kModified, kScheduled);
        job->AddTask(MakeTask(AlignmentInformationType::Site).release());
        job->AddTask(MakeTask(AlignmentInformationType::Site).release());
        ReleaseJob(job);
        ReleaseJob(nullptr);
    }

    void tasksTellTheirKind_data()
    {
        QTest::addColumn<AlignmentInformationType>("type");
        QTest::newRow("site") << AlignmentInformationType::Site;
        QTest::newRow("path") << AlignmentInformationType::Path;
    }

    // Each flag is preset to the wrong answer so the accessor has to write it. The accessor
    // matching the task's kind returns its information with the right identifier, and the other
    // returns null with the flag false. Status starts at Incomplete, and SetTaskStatus stores any
    // value, even 5.
    void tasksTellTheirKind()
    {
        QFETCH(AlignmentInformationType, type);
        auto settings = new AlignmentSettings;
        std::unique_ptr<IAlignmentTask> task;
        IAlignmentInformation* target = nullptr;
        if (type == AlignmentInformationType::Site) {
            auto site = new SiteInformation("S1", "B", "3", 45, 1, 2);
            target = site;
            task = std::make_unique<SiteAlignmentTask>(settings, site);
        } else {
            auto path = new PathInformation("MW-2", 1, 2, 3);
            target = path;
            task = std::make_unique<PathAlignmentTask>(settings, path);
        }
        const bool isSite = type == AlignmentInformationType::Site;
        QCOMPARE(task->Type(), type);
        QCOMPARE(task->Settings(), settings);
        QCOMPARE(task->Info(), target);
        QCOMPARE(task->GetStatus(), AlignmentTaskStatus::Incomplete);

        bool ok = !isSite;
        ISiteInformation* site = task->SiteInfo(&ok);
        QCOMPARE(ok, isSite);
        QCOMPARE(site != nullptr, isSite);
        if (site)
            QCOMPARE(site->SiteIdentifier(), QStringLiteral("S1"));
        ok = isSite;
        IPathInformation* path = task->PathInfo(&ok);
        QCOMPARE(ok, !isSite);
        QCOMPARE(path != nullptr, !isSite);
        if (path)
            QCOMPARE(path->PathIdentifier(), QStringLiteral("MW-2"));
        // Without a flag pointer the answers are the same.
        QCOMPARE(task->SiteInfo(nullptr), site);
        QCOMPARE(task->PathInfo(nullptr), path);

        task->SetTaskStatus(AlignmentTaskStatus::Complete);
        QCOMPARE(task->GetStatus(), AlignmentTaskStatus::Complete);
        task->SetTaskStatus(static_cast<AlignmentTaskStatus>(5));
        QCOMPARE(static_cast<int>(task->GetStatus()), 5);
        // Deleting the task through its interface frees settings and target (leak checker).
    }

    // Every row leaves at least one constructor argument null.
    void nullArgumentsThrowAndLeaveOwnershipWithTheCaller_data()
    {
        QTest::addColumn<AlignmentInformationType>("type");
        QTest::addColumn<bool>("withSettings");
        QTest::addColumn<bool>("withTarget");
        QTest::newRow("site, no settings") << AlignmentInformationType::Site << false << true;
        QTest::newRow("site, no target") << AlignmentInformationType::Site << true << false;
        QTest::newRow("site, neither") << AlignmentInformationType::Site << false << false;
        QTest::newRow("path, no settings") << AlignmentInformationType::Path << false << true;
        QTest::newRow("path, no target") << AlignmentInformationType::Path << true << false;
    }

    // A constructor given a null argument throws ExceptionCodeBadArgument. The unique_ptrs free
    // everything afterwards, which shows the task did not delete what it was handed. Both kinds of
    // information are built, but only the one matching the type is passed.
    void nullArgumentsThrowAndLeaveOwnershipWithTheCaller()
    {
        QFETCH(AlignmentInformationType, type);
        QFETCH(bool, withSettings);
        QFETCH(bool, withTarget);
        // The caller still owns what it passed when the constructor throws; freeing it here
        // must be the only free (the address checker watches for a second one).
        std::unique_ptr<AlignmentSettings> settings(withSettings ? new AlignmentSettings : nullptr);
        std::unique_ptr<SiteInformation> site(withTarget ? new SiteInformation("S", "A", "1", 0, 0, 0) : nullptr);
        std::unique_ptr<PathInformation> path(withTarget ? new PathInformation("P", 0, 0, 0) : nullptr);
        if (type == AlignmentInformationType::Site)
            QVERIFY(ThrowsBadArgument([&] { SiteAlignmentTask task(settings.get(), site.get()); }));
        else
            QVERIFY(ThrowsBadArgument([&] { PathAlignmentTask task(settings.get(), path.get()); }));
    }
};

TARVELL_TEST_MAIN(TestJob)
#include "tst_job.moc"
