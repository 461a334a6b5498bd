// What the three lists of work orders and their tests share: the job manager's, the task
// manager's and Add To Job's. Each case runs on each list, on widgets of its screen's sizes.
#include "JobEditViewController.h"
#include "JobListViewController.h"
#include "TaskListViewController.h"

#include "ExceptionCodes.h"
#include "FixtureJobs.h"
#include "GuiTestApplicationModel.h"
#include "TarvellTest.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include <memory>

namespace
{
enum Kind
{
    JobList,
    TaskList,
    JobEdit
};

// The arguments each list's controller checks, in the order of its constructor.
int CheckedArguments(int kind)
{
    return kind == JobEdit ? 5 : 8;
}

const char* KindName(int kind)
{
    return kind == JobList ? "job list" : kind == TaskList ? "task list" : "job edit";
}

// The widgets of the three screens, loose (the lists of the job manager in its tabs).
struct Widgets
{
    Widgets()
    {
        tabs.addTab(siteList, QStringLiteral("Antenna"));
        tabs.addTab(pathList, QStringLiteral("Microwave"));
    }

    QTabWidget tabs;
    QListWidget* siteList = new QListWidget;
    QListWidget* pathList = new QListWidget;
    QListWidget list;
    QPushButton accept, up, down, openReport, deleteJob;
    QLabel jobLabel, siteOrPathLabel;
};

// The controller of that kind on the widgets, with the argument at `missing` (in the
// order of its checked arguments) null.
std::unique_ptr<WorkOrderListViewController> Make(int kind, IJobManager* jobs, Widgets& w, int missing = -1)
{
    auto pick = [missing](int i, auto* argument) { return i == missing ? nullptr : argument; };
    switch (kind) {
    case JobList:
        return std::make_unique<JobListViewController>(pick(0, jobs), &w.tabs, pick(1, w.siteList),
                                                       pick(2, w.pathList), pick(3, &w.accept), pick(4, &w.up),
                                                       pick(5, &w.down), pick(6, &w.openReport),
                                                       pick(7, &w.deleteJob), nullptr);
    case TaskList:
        return std::make_unique<TaskListViewController>(pick(0, jobs), pick(1, &w.list), pick(2, &w.accept),
                                                        pick(3, &w.up), pick(4, &w.down), pick(5, &w.jobLabel),
                                                        pick(6, &w.siteOrPathLabel), pick(7, &w.openReport));
    default:
        return std::make_unique<JobEditViewController>(pick(0, jobs), pick(1, &w.list), pick(2, &w.accept),
                                                       pick(3, &w.up), pick(4, &w.down));
    }
}

// A list of that kind on its screen's geometry, shown offscreen, holding 20 rows: site
// and path jobs on the job manager, the tests of the selected job on the task manager,
// jobs that can take the path being aligned on Add To Job.
struct LongList
{
    explicit LongList(int kind)
    {
        host.resize(800, 480);
        w.tabs.setParent(&host);
        w.tabs.setGeometry(150, 60, 391, 421);
        w.list.setParent(&host);
        w.list.setGeometry(150, kind == TaskList ? 160 : 110, 390, kind == TaskList ? 300 : 351);
        for (QPushButton* button : {&w.accept, &w.up, &w.down, &w.openReport, &w.deleteJob})
            button->setParent(&host);
        model.aligner.mode = AlignmentInformationType::Path;
        model.aligner.path = &target;
        if (kind == TaskList) {
            FixtureJob& job = shelf.Site(QStringLiteral("WO42"), QStringLiteral("S1"));
            for (int i = 0; i < 20; ++i)
                job.AddSite(QStringLiteral("A"), QString::number(i));
            model.jobs.SelectJob(&job);
        }
        for (int i = 0; i < 20; ++i) {
            if (kind == JobList) {
                shelf.Site(QStringLiteral("S%1").arg(i), QStringLiteral("S1"));
                shelf.Path(QStringLiteral("P%1").arg(i), QStringLiteral("P7"));
            } else if (kind == JobEdit) {
                shelf.Mixed(QStringLiteral("M%1").arg(i));
            }
        }
        controller = Make(kind, &model.jobs, w);
        controller->Construct(&model);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        controller->AnimationTimerFired(200);
    }
    ~LongList() { controller->Disconnect(); }

    PathInformation target{QStringLiteral("P7"), 45.5, -73.6, 30.0};
    GuiTestApplicationModel model;
    JobShelf shelf{&model.jobs};
    QWidget host;
    Widgets w;
    std::unique_ptr<WorkOrderListViewController> controller;
};
}

class TestWorkOrderListViewController : public QObject
{
    Q_OBJECT

private slots:
    void ANullArgumentThrows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("missing");
        for (int kind : {JobList, TaskList, JobEdit}) {
            for (int i = 0; i < CheckedArguments(kind); ++i)
                QTest::newRow(QByteArray(KindName(kind)) + ' ' + QByteArray::number(i)) << kind << i;
        }
    }

    void ANullArgumentThrows()
    {
        QFETCH(int, kind);
        QFETCH(int, missing);
        RecordingJobManager jobs;
        Widgets widgets;
        int code = 0;
        try {
            Make(kind, &jobs, widgets, missing)->Disconnect();
        } catch (ExceptionCodes thrown) {
            code = thrown;
        }
        QCOMPARE(code, 911);
        // Nothing stays subscribed to the job manager.
        jobs.ClearSelectedJob();
    }

    // Up and Down move the list on show by a page, and no other list.
    void UpAndDownScrollByAPage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("tab");
        QTest::newRow("job list, antenna tab") << int(JobList) << 0;
        QTest::newRow("job list, microwave tab") << int(JobList) << 1;
        QTest::newRow("task list") << int(TaskList) << -1;
        QTest::newRow("job edit") << int(JobEdit) << -1;
    }

    void UpAndDownScrollByAPage()
    {
        QFETCH(int, kind);
        QFETCH(int, tab);
        LongList rig(kind);
        QListWidget* paged = &rig.w.list;
        QListWidget* other = nullptr;
        if (kind == JobList) {
            rig.w.tabs.setCurrentIndex(tab);
            paged = tab == 0 ? rig.w.siteList : rig.w.pathList;
            other = tab == 0 ? rig.w.pathList : rig.w.siteList;
        }
        QScrollBar* bar = paged->verticalScrollBar();
        QTest::mouseClick(&rig.w.down, Qt::LeftButton);
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), qMin(bar->pageStep(), bar->maximum()));
        if (other)
            QCOMPARE(other->verticalScrollBar()->value(), 0);
        QTest::mouseClick(&rig.w.up, Qt::LeftButton);
        QCOMPARE(bar->value(), 0);
    }
};

TARVELL_GUI_TEST_MAIN(TestWorkOrderListViewController)
#include "tst_workorderlistviewcontroller.moc"
