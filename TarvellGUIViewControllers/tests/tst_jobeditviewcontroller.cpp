/*
 * Tests the job edit controller, which lists the jobs that can take the aligner's current site or
 * path target and adds that target as a test to the chosen job. A Rig builds the screen's list and
 * buttons on an offscreen host, Stock fills the job manager with fixture jobs, Aim sets the
 * target, and a tick builds the list. Tapping a row enables accept. Accept is expected to add the
 * test through the job parser, reload the jobs, select the changed job, enter job mode and open
 * the matching alignment screen.
 */
#include "JobEditViewController.h"

#include "FixtureJobs.h"
#include "GuiTestApplicationModel.h"
#include "PathInformation.h"
#include "RecordingCommand.h"
#include "SiteInformation.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"

#include <QListWidget>
#include <QPushButton>

namespace
{
// The job edit screen's widgets, shown offscreen, with the controller on them and the
// aligner holding sector A, antenna 2 of site S1 or path P7.
struct Rig
{
    // Recording commands sit behind both alignment screens, so a test can count which screen
    // accept opened.
    Rig()
    {
        model.commands.insert(ShowAntennaAlignmentScreen, &antenna);
        model.commands.insert(ShowPointToPointScreen, &pointToPoint);
        host.resize(800, 480);
        list = new QListWidget(&host);
        list->setGeometry(150, 110, 390, 351);
        for (QPushButton** button : {&accept, &up, &down})
            *button = new QPushButton(&host);
        // The list and buttons exist before the controller is built, and as children of host they
        // are deleted with it.
        controller = std::make_unique<JobEditViewController>(&model.jobs, list, accept, up, down);
        controller->Construct(&model);
        host.show();
        // Taps need an exposed window; without one the whole run stops.
        if (!QTest::qWaitForWindowExposed(&host))
            qFatal("the controller's window was never shown");
    }
    // Disconnect runs before any member is destroyed, while the model and widgets the controller
    // uses still exist.
    ~Rig() { controller->Disconnect(); }

    // Both targets are set, so the mode alone picks which one the controller reads.
    void Aim(bool path)
    {
        model.aligner.mode = path ? AlignmentInformationType::Path : AlignmentInformationType::Site;
        model.aligner.site = &site;
        model.aligner.path = &pathTarget;
    }
    void Tick() { controller->AnimationTimerFired(200); }
    // Each row's text is its job's index in the manager's list, which is mapped back to that job's
    // work order.
    QStringList Rows() const
    {
        QStringList rows;
        for (int row = 0; row < list->count(); ++row)
            rows << model.jobs.jobs.at(list->item(row)->text().toInt())->WorkOrderId();
        return rows;
    }
    void Tap(int row)
    {
        // Clicks the centre of the row's visual rectangle in the viewport rather than setting the
        // current row directly.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
    }

    SiteInformation site{QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), 120.0f, -2.0f, 0.0f};
    PathInformation pathTarget{QStringLiteral("P7"), 45.5, -73.6, 30.0};
    RecordingCommand antenna;
    RecordingCommand pointToPoint;
    GuiTestApplicationModel model;
    JobShelf shelf{&model.jobs};
    QWidget host;
    QListWidget* list;
    QPushButton* accept;
    QPushButton* up;
    QPushButton* down;
    std::unique_ptr<JobEditViewController> controller;
};

// Seven jobs at indices 0 to 6 in add order. HAS-A2 already holds sector A, antenna 2 of S1, and
// NO-A2 and EMPTY-S1 are S1 jobs without it. OTHER-SITE is for S2, MIXED is mixed, PATH-P7 already
// has a path test, and BROKEN is invalid.
void Stock(JobShelf& shelf)
{
    shelf.Site(QStringLiteral("HAS-A2"), QStringLiteral("S1")).AddSite("A", "1").AddSite("A", "2");
    shelf.Site(QStringLiteral("NO-A2"), QStringLiteral("S1")).AddSite("A", "1").AddSite("B", "2");
    shelf.Site(QStringLiteral("EMPTY-S1"), QStringLiteral("S1"));
    shelf.Site(QStringLiteral("OTHER-SITE"), QStringLiteral("S2")).AddSite("C", "3");
    shelf.Mixed(QStringLiteral("MIXED"));
    shelf.Path(QStringLiteral("PATH-P7"), QStringLiteral("P7")).AddPath();
    shelf.Invalid(QStringLiteral("BROKEN"));
}
}

class TestJobEditViewController : public QObject
{
    Q_OBJECT

private slots:
    void OnlyJobsThatCanTakeTheTargetAreOffered_data()
    {
        QTest::addColumn<bool>("path");
        QTest::addColumn<QStringList>("offered");
        // HAS-A2 already has the target and OTHER-SITE is another site; PATH-P7 and BROKEN are
        // left out too.
        QTest::newRow("antenna alignment of S1, A, 2") << false << QStringList{"NO-A2", "EMPTY-S1", "MIXED"};
        // Only MIXED is offered; PATH-P7 is passed over although its path is P7.
        QTest::newRow("path alignment") << true << QStringList{"MIXED"};
    }

    void OnlyJobsThatCanTakeTheTargetAreOffered()
    {
        QFETCH(bool, path);
        QFETCH(QStringList, offered);
        Rig rig;
        Stock(rig.shelf);
        rig.Aim(path);
        rig.Tick();
        QCOMPARE(rig.Rows(), offered);
        // Rows are 60 pixels high, and accept stays disabled until a row is tapped.
        QCOMPARE(rig.list->item(0)->sizeHint().height(), 60);
        QVERIFY(!rig.accept->isEnabled());
        rig.Tap(0);
        QVERIFY(rig.accept->isEnabled());
    }

    // Without a target the list stays empty, and is built on a later tick once the
    // aligner holds one.
    void WithoutATargetTheListWaits()
    {
        Rig rig;
        Stock(rig.shelf);
        rig.Tick();
        rig.Tick();
        QCOMPARE(rig.list->count(), 0);
        QVERIFY(!rig.accept->isEnabled());
        // Only the site pointer is set and the mode is left as the model holds it; the next tick
        // must then build the antenna list.
        rig.model.aligner.site = &rig.site;
        rig.Tick();
        QCOMPARE(rig.Rows(), QStringList({"NO-A2", "EMPTY-S1", "MIXED"}));
    }

    // The test goes to the store, the jobs are read again, and the changed job (a new
    // object after the reload) becomes the selected job in job mode.
    void AddToJobAddsTheTestAndAlignsInJobMode_data()
    {
        QTest::addColumn<bool>("path");
        QTest::addColumn<QString>("addition");
        QTest::newRow("antenna") << false << "AddSiteTestToJob MIXED S1/A/2";
        QTest::newRow("path") << true << "AddPathTestToJob MIXED P7";
    }

    void AddToJobAddsTheTestAndAlignsInJobMode()
    {
        QFETCH(bool, path);
        QFETCH(QString, addition);
        Rig rig;
        Stock(rig.shelf);
        rig.Aim(path);
        // reread is a job object outside the list with the same work order, and onReload swaps it
        // in. The selection after accept must therefore be looked up by work order in the reloaded
        // list.
        FixtureJob& reread = rig.shelf.Unlisted(AlignmentInformationType::Unassigned, QStringLiteral("MIXED"), QString());
        rig.model.jobs.onReload = [&rig, &reread] {
            for (IJob*& job : rig.model.jobs.jobs) {
                if (job->WorkOrderId() == QStringLiteral("MIXED"))
                    job = &reread;
            }
        };
        rig.Tick();
        // The last row is MIXED in both modes.
        rig.Tap(rig.list->count() - 1);
        QTest::mouseClick(rig.accept, Qt::LeftButton);
        QCOMPARE(rig.model.jobParser.additions, QStringList({addition}));
        QCOMPARE(rig.model.jobs.reloads, 1);
        QCOMPARE(rig.model.jobs.SelectedJob(), &reread);
        QVERIFY(rig.model.aligner.IsJobMode());
        QCOMPARE(rig.antenna.executions, path ? 0 : 1);
        QCOMPARE(rig.pointToPoint.executions, path ? 1 : 0);
    }

    // A job gone after the reload: no job mode and no screen change.
    void AJobMissingAfterTheReloadStopsThere()
    {
        Rig rig;
        Stock(rig.shelf);
        rig.Aim(false);
        // Emptying the list on reload leaves no job with the tapped work order, NO-A2, to select.
        rig.model.jobs.onReload = [&rig] { rig.model.jobs.jobs.clear(); };
        rig.Tick();
        rig.Tap(0);
        QTest::mouseClick(rig.accept, Qt::LeftButton);
        QCOMPARE(rig.model.jobParser.additions.size(), 1);
        QCOMPARE(rig.model.jobs.reloads, 1);
        QVERIFY(!rig.model.jobs.SelectedJob());
        QVERIFY(!rig.model.aligner.IsJobMode());
        QCOMPARE(rig.antenna.executions, 0);
    }

    void NothingIsAddedWithoutAHighlightedJob()
    {
        Rig rig;
        Stock(rig.shelf);
        rig.Aim(false);
        rig.Tick();
        // Called directly because, with no row tapped, accept is disabled and a click on it would
        // not reach the controller.
        rig.controller->AcceptButtonClicked();
        QVERIFY(rig.model.jobParser.additions.isEmpty());
        QCOMPARE(rig.model.jobs.reloads, 0);
    }

    // Between a reload that shrinks the list and the rebuild, a tap on a row of a job
    // that is gone is ignored.
    void ATapOnAStaleRowIsIgnored()
    {
        Rig rig;
        Stock(rig.shelf);
        rig.Aim(false);
        rig.Tick();
        QCOMPARE(rig.list->count(), 3);
        // Keeps HAS-A2 and NO-A2 at indices 0 and 1. Row 2 still reads 4, MIXED's index, which now
        // lies past the end.
        rig.model.jobs.onReload = [&rig] { rig.model.jobs.jobs.resize(2); };
        rig.model.jobs.ReloadJobs();
        rig.Tap(2);
        QVERIFY(!rig.accept->isEnabled());
        rig.controller->AcceptButtonClicked();
        QVERIFY(rig.model.jobParser.additions.isEmpty());
        rig.Tick();
        // Rebuilt against the two remaining jobs, only NO-A2 can take the target.
        QCOMPARE(rig.Rows(), QStringList({"NO-A2"}));
    }
};

TARVELL_GUI_TEST_MAIN(TestJobEditViewController)
#include "tst_jobeditviewcontroller.moc"
