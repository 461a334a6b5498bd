#include "JobListViewController.h"

#include "ChoicePromptView.h"
#include "ChoicePromptViewController.h"
#include "FixtureJobs.h"
#include "GrabWidget.h"
#include "GuiTestApplicationModel.h"
#include "RecordingCommand.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace
{
// The job manager screen's widgets, shown offscreen, with the job list controller on them
// and recording commands behind Setup Job, View Report and the delete prompt.
struct Rig
{
    Rig()
    {
        host.resize(800, 480);
        tabs = new QTabWidget(&host);
        tabs->setGeometry(150, 60, 391, 421);
        siteList = new QListWidget;
        pathList = new QListWidget;
        tabs->addTab(siteList, QStringLiteral("Antenna"));
        tabs->addTab(pathList, QStringLiteral("Microwave"));
        for (QPushButton** button : {&accept, &up, &down, &openReport, &deleteJob})
            *button = new QPushButton(&host);
        promptView = new ChoicePromptView(&host, QStringLiteral("Delete Job?"));
        prompt = std::make_unique<ChoicePromptViewController>(promptView, &deleteCommand);
        model.commands.insert(ShowTaskManagerScreen, &taskManagerCommand);
        model.commands.insert(OpenReport, &openReportCommand);
        prompt->Construct(&model);
        controller = std::make_unique<JobListViewController>(&model.jobs, tabs, siteList, pathList, accept, up, down,
                                                             openReport, deleteJob, prompt.get());
        controller->Construct(&model);
        host.show();
        if (!QTest::qWaitForWindowExposed(&host))
            qFatal("the controller's window was never shown");
    }
    ~Rig() { controller->Disconnect(); }

    void Tick()
    {
        controller->AnimationTimerFired(200);
        prompt->AnimationTimerFired(200);
    }
    // The work orders of a list's rows, read through the row's index.
    QStringList Rows(QListWidget* list) const
    {
        QStringList rows;
        for (int row = 0; row < list->count(); ++row) {
            const int index = list->item(row)->text().toInt();
            rows << model.jobs.jobs.at(index)->WorkOrderId();
        }
        return rows;
    }
    // A finger on the row.
    static void Tap(QListWidget* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    }
    QString Buttons() const
    {
        return QStringLiteral("setup %1 report %2 delete %3")
            .arg(accept->isEnabled())
            .arg(openReport->isEnabled())
            .arg(deleteJob->isEnabled());
    }

    GuiTestApplicationModel model;
    JobShelf shelf{&model.jobs};
    RecordingCommand taskManagerCommand;
    RecordingCommand openReportCommand;
    RecordingCommand deleteCommand;
    QWidget host;
    QTabWidget* tabs;
    QListWidget* siteList;
    QListWidget* pathList;
    QPushButton* accept;
    QPushButton* up;
    QPushButton* down;
    QPushButton* openReport;
    QPushButton* deleteJob;
    ChoicePromptView* promptView;
    std::unique_ptr<ChoicePromptViewController> prompt;
    std::unique_ptr<JobListViewController> controller;
};
}

class TestJobListViewController : public QObject
{
    Q_OBJECT

private slots:
    // Case matters, and work orders that could not be read never get a row.
    void TheFilterNarrowsTheWorkOrders_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("sites");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("no filter") << "" << QStringList{"A123", "AB7", "M12"} << QStringList{"P512", "M12"};
        QTest::newRow("12") << "12" << QStringList{"A123", "M12"} << QStringList{"P512", "M12"};
        QTest::newRow("ab") << "ab" << QStringList() << QStringList();
        QTest::newRow("AB") << "AB" << QStringList{"AB7"} << QStringList();
        QTest::newRow("no match") << "999" << QStringList() << QStringList();
    }

    void TheFilterNarrowsTheWorkOrders()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, sites);
        QFETCH(QStringList, paths);
        Rig rig;
        rig.shelf.Site(QStringLiteral("A123"), QStringLiteral("S1"));
        rig.shelf.Invalid(QStringLiteral("112"));
        rig.shelf.Path(QStringLiteral("P512"), QStringLiteral("P7"));
        rig.shelf.Site(QStringLiteral("AB7"), QStringLiteral("S2"));
        rig.shelf.Mixed(QStringLiteral("M12"));
        rig.model.filter.SetFilter(filter);
        rig.Tick();
        QCOMPARE(rig.Rows(rig.siteList), sites);
        QCOMPARE(rig.Rows(rig.pathList), paths);
        // Each row carries its job's place in the manager's list and is 60 pixels high.
        if (filter.isEmpty()) {
            QCOMPARE(rig.siteList->item(0)->text(), QStringLiteral("0"));
            QCOMPARE(rig.siteList->item(0)->sizeHint().height(), 60);
        }
        QCOMPARE(rig.Buttons(), QStringLiteral("setup 0 report 0 delete 0"));
    }

    // A touched row enables what fits its job and points the report browser at it.
    void ATouchedRowEnablesItsButtons_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<QString>("selector");
        const int incomplete = int(AlignmentTaskStatus::Incomplete);
        const int passed = int(AlignmentTaskStatus::Passed);
        const int failed = int(AlignmentTaskStatus::Complete);
        QTest::newRow("site job with a result") << 0 << passed << 0 << "setup 1 report 1 delete 1" << "site S1";
        QTest::newRow("site job failed") << 0 << failed << 0 << "setup 1 report 1 delete 1" << "site S1";
        QTest::newRow("site job without results") << 0 << incomplete << 0 << "setup 1 report 0 delete 1" << "none";
        QTest::newRow("path job with a result") << 1 << passed << 1 << "setup 1 report 1 delete 1" << "path P7";
        QTest::newRow("mixed job, antenna tab") << 2 << passed << 0 << "setup 0 report 1 delete 1" << "none";
        QTest::newRow("mixed job, microwave tab") << 2 << passed << 1 << "setup 0 report 1 delete 1" << "none";
    }

    void ATouchedRowEnablesItsButtons()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(int, tab);
        QFETCH(QString, buttons);
        QFETCH(QString, selector);
        Rig rig;
        rig.shelf.Site(QStringLiteral("OTHER"), QStringLiteral("S9"));
        FixtureJob& job = kind == 0   ? rig.shelf.Site(QStringLiteral("WO1"), QStringLiteral("S1"))
                          : kind == 1 ? rig.shelf.Path(QStringLiteral("WO1"), QStringLiteral("P7"))
                                      : rig.shelf.Mixed(QStringLiteral("WO1"));
        if (kind == 1)
            job.AddPath(AlignmentTaskStatus(status));
        else
            job.AddSite(QStringLiteral("A"), QStringLiteral("1"), AlignmentTaskStatus(status), QStringLiteral("S1"));
        ReportSelector& browser = rig.model.reportBrowser.selector;
        browser.UpdateSelectedReportMode(ReportMode::None);
        rig.Tick();
        rig.tabs->setCurrentIndex(tab);
        QListWidget* list = tab == 0 ? rig.siteList : rig.pathList;
        Rig::Tap(list, list->count() - 1);
        QCOMPARE(rig.Buttons(), buttons);
        const QString pointed = browser.SelectedReportMode() == ReportMode::Site   ? "site " + browser.SelectedSiteID()
                                : browser.SelectedReportMode() == ReportMode::Path ? "path " + browser.SelectedPathID()
                                                                                   : QStringLiteral("none");
        QCOMPARE(pointed, selector);

        // Setup Job makes it the job manager's job and opens its tasks; View Report opens
        // the report the browser names.
        QTest::mouseClick(rig.accept, Qt::LeftButton);
        QTest::mouseClick(rig.openReport, Qt::LeftButton);
        QCOMPARE(rig.taskManagerCommand.executions, rig.accept->isEnabled() ? 1 : 0);
        QCOMPARE(rig.openReportCommand.executions, rig.openReport->isEnabled() ? 1 : 0);
        if (rig.accept->isEnabled())
            QCOMPARE(rig.model.jobs.SelectedJob(), &job);
    }

    // The selected job's row comes back highlighted after every rebuild, in both tabs for
    // a mixed job, with its buttons.
    void TheSelectedJobIsHighlightedAgain()
    {
        Rig rig;
        rig.shelf.Site(QStringLiteral("WO1"), QStringLiteral("S1"));
        FixtureJob& site = rig.shelf.Site(QStringLiteral("WO2"), QStringLiteral("S2"));
        site.AddSite(QStringLiteral("A"), QStringLiteral("1"), AlignmentTaskStatus::Passed);
        FixtureJob& mixed = rig.shelf.Mixed(QStringLiteral("WO3"));
        rig.Tick();
        QCOMPARE(rig.siteList->currentRow(), -1);

        QVERIFY(rig.model.jobs.SelectJob(&site));
        rig.Tick();
        QCOMPARE(rig.siteList->currentRow(), 1);
        QCOMPARE(rig.Buttons(), QStringLiteral("setup 1 report 1 delete 1"));
        QCOMPARE(rig.model.reportBrowser.selector.SelectedSiteID(), QStringLiteral("S2"));

        QVERIFY(rig.model.jobs.SelectJob(&mixed));
        rig.Tick();
        QCOMPARE(rig.siteList->currentRow(), 2);
        QCOMPARE(rig.pathList->currentRow(), 0);
        QCOMPARE(rig.Buttons(), QStringLiteral("setup 0 report 0 delete 1"));

        // Without a change nothing is rebuilt; after a clearing, nothing is highlighted.
        rig.siteList->setCurrentRow(0);
        rig.Tick();
        QCOMPARE(rig.siteList->currentRow(), 0);
        rig.model.jobs.ClearSelectedJob();
        rig.Tick();
        QCOMPARE(rig.siteList->currentRow(), -1);
        QCOMPARE(rig.Buttons(), QStringLiteral("setup 0 report 0 delete 0"));
    }

    // Between a reload that shrinks the list and the next rebuild, the rows still show
    // jobs that are gone: a tap on one is ignored, and nothing paints past the list.
    void ATapOnAStaleRowIsIgnored_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("row equal to the new count") << 1;
        QTest::newRow("row past the new count") << 2;
    }

    void ATapOnAStaleRowIsIgnored()
    {
        QFETCH(int, row);
        Rig rig;
        FixtureJob& kept = rig.shelf.Site(QStringLiteral("WO1"), QStringLiteral("S1"));
        rig.shelf.Site(QStringLiteral("WO2"), QStringLiteral("S1"));
        rig.shelf.Site(QStringLiteral("WO3"), QStringLiteral("S1"));
        rig.Tick();
        QCOMPARE(rig.siteList->count(), 3);
        rig.model.jobs.onReload = [&rig, &kept] { rig.model.jobs.jobs = {&kept}; };
        rig.model.jobs.ReloadJobs();

        Rig::Tap(rig.siteList, row);
        QCOMPARE(rig.Buttons(), QStringLiteral("setup 0 report 0 delete 0"));
        rig.controller->DeleteJobButtonClicked();
        rig.controller->AcceptButtonClicked();
        // The rows of the jobs that are gone paint nothing.
        const QImage stale = GrabWidget(rig.siteList, QStringLiteral("stale-rows"));
        const QRect goneRow = rig.siteList->visualItemRect(rig.siteList->item(2));
        QCOMPARE(stale.pixelColor(goneRow.center() + rig.siteList->viewport()->pos()), QColor(Qt::white));
        rig.Tick();
        QVERIFY(rig.promptView->isHidden());
        QCOMPARE(rig.taskManagerCommand.executions, 0);
        QVERIFY(!rig.model.jobs.SelectedJob());
        QCOMPARE(rig.siteList->count(), 1);
    }

    // Delete first makes the highlighted job the job manager's. A reload that replaced it
    // before the next tick gives the job of the same work order; a work order the reload
    // took away cannot be selected, and then no prompt comes (accepting it would delete
    // the job manager's own selection, another job).
    void DeleteAsksOnlyForAJobThatCanBeSelected()
    {
        Rig rig;
        FixtureJob& first = rig.shelf.Site(QStringLiteral("WO1"), QStringLiteral("S1"));
        FixtureJob& second = rig.shelf.Site(QStringLiteral("WO2"), QStringLiteral("S1"));
        rig.Tick();

        // Without a highlighted job, nothing.
        QTest::mouseClick(rig.deleteJob, Qt::LeftButton);
        rig.Tick();
        QVERIFY(rig.promptView->isHidden());

        Rig::Tap(rig.siteList, 1);
        QTest::mouseClick(rig.deleteJob, Qt::LeftButton);
        QCOMPARE(rig.model.jobs.SelectedJob(), &second);
        rig.Tick();
        QVERIFY(!rig.promptView->isHidden());
        rig.prompt->HidePrompt();
        rig.Tick();
        QVERIFY(rig.promptView->isHidden());

        // A reload replaces the highlighted job before the next tick, and one more moves
        // its work order to the front of the list.
        QVERIFY(rig.model.jobs.SelectJob(&first));
        FixtureJob& replacement = rig.shelf.Unlisted(AlignmentInformationType::Site, QStringLiteral("WO2"), QStringLiteral("S1"));
        FixtureJob& other = rig.shelf.Unlisted(AlignmentInformationType::Site, QStringLiteral("WO1"), QStringLiteral("S1"));
        rig.model.jobs.jobs = {&other, &replacement};
        QTest::mouseClick(rig.deleteJob, Qt::LeftButton);
        QCOMPARE(rig.model.jobs.SelectedJob(), &replacement);
        rig.prompt->AnimationTimerFired(200);
        QVERIFY(!rig.promptView->isHidden());
        rig.prompt->HidePrompt();
        rig.prompt->AnimationTimerFired(200);
        QVERIFY(rig.promptView->isHidden());
        FixtureJob& moved = rig.shelf.Unlisted(AlignmentInformationType::Site, QStringLiteral("WO2"), QStringLiteral("S1"));
        rig.model.jobs.jobs = {&moved, &other};
        QTest::mouseClick(rig.deleteJob, Qt::LeftButton);
        QCOMPARE(rig.model.jobs.SelectedJob(), &moved);
        rig.prompt->HidePrompt();
        rig.prompt->AnimationTimerFired(200);

        // The work order is gone: no prompt, and the selection stays.
        QVERIFY(rig.model.jobs.SelectJob(&other));
        rig.model.jobs.jobs = {&other};
        QTest::mouseClick(rig.deleteJob, Qt::LeftButton);
        rig.prompt->AnimationTimerFired(200);
        QVERIFY(rig.promptView->isHidden());
        QCOMPARE(rig.model.jobs.SelectedJob(), &other);
        QCOMPARE(rig.deleteCommand.executions, 0);

        // Setup Job goes on to the task manager all the same.
        QTest::mouseClick(rig.accept, Qt::LeftButton);
        QCOMPARE(rig.taskManagerCommand.executions, 1);
        QCOMPARE(rig.model.jobs.SelectedJob(), &other);
    }

    void NothingActsBeforeConstruct()
    {
        RecordingJobManager jobs;
        JobShelf shelf(&jobs);
        shelf.Site(QStringLiteral("WO1"), QStringLiteral("S1"));
        QTabWidget tabs;
        auto* site = new QListWidget;
        auto* path = new QListWidget;
        tabs.addTab(site, QStringLiteral("Antenna"));
        tabs.addTab(path, QStringLiteral("Microwave"));
        QPushButton a, u, d, o, x;
        JobListViewController controller(&jobs, &tabs, site, path, &a, &u, &d, &o, &x, nullptr);
        // Clean until constructed: a tick builds nothing.
        controller.AnimationTimerFired(200);
        QCOMPARE(site->count(), 0);
        controller.UpdateView();
        controller.AnimationTimerFired(200);
        QCOMPARE(site->count(), 1);
        site->setCurrentRow(0);
        QVERIFY(x.isEnabled());
        controller.AcceptButtonClicked();
        controller.DeleteJobButtonClicked();
        QVERIFY(!jobs.SelectedJob());
        controller.Disconnect();
    }
};

TARVELL_GUI_TEST_MAIN(TestJobListViewController)
#include "tst_joblistviewcontroller.moc"
