/*
 * Drives TaskListViewController on a live offscreen form through the test doubles of
 * GuiTestApplicationModel, checking its labels, rows, button enabling and what Accept and View
 * Report start. Rig builds the widgets and wires the aligner, view manager and two commands into
 * the model before Construct. Its Tick stands for the animation timer, and the tests tick after
 * each job change before reading the view. LoggingAligner, ThresholdWatch and LoggingCommand all
 * append to Rig's one log, so a test can compare the order of aligner setup, threshold change and
 * screen command. A typical test selects a FixtureJob from the shelf, ticks, taps a row, then
 * presses a button.
 */
#include "TaskListViewController.h"

#include "FixtureJobs.h"
#include "GrabWidget.h"
#include "GuiTestApplicationModel.h"
#include "ICommand.h"
#include "IModelObserver.h"
#include "INumericSetting.h"
#include "PreferencesModel.h"
#include "RecordingViewManager.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace
{
// An aligner that writes what it is given into a shared log.
class LoggingAligner : public RecordingAlignerModel
{
public:
    // The log is shared and not owned, so it must outlive the aligner; Rig declares its log first
    // for that reason.
    explicit LoggingAligner(QStringList* log)
        : m_log(log)
    {
    }
    void SetSiteInformation(ISiteInformation* site) override
    {
        // A null site logs the bare prefix. The call is still forwarded, so the recording base
        // keeps what it was given and the tests can read it back.
        m_log->append(QStringLiteral("SetSiteInformation ") + (site ? site->SiteOrPathName() : QString()));
        RecordingAlignerModel::SetSiteInformation(site);
    }
    void SetPathInformation(IPathInformation* path) override
    {
        m_log->append(QStringLiteral("SetPathInformation ") + (path ? path->SiteOrPathName() : QString()));
        RecordingAlignerModel::SetPathInformation(path);
    }
    void SetJobMode(bool on) override
    {
        m_log->append(QStringLiteral("SetJobMode %1").arg(on));
        RecordingAlignerModel::SetJobMode(on);
    }

private:
    QStringList* m_log;
};

// Hears the azimuth threshold change when a job's settings are put in force.
class ThresholdWatch : public IModelObserver
{
public:
    ThresholdWatch(INumericSetting* setting, QStringList* log)
        : m_setting(setting)
        , m_log(log)
    {
        // Subscribing here and unsubscribing in the destructor keeps the setting from notifying a
        // destroyed watch. The test creates the watch only after selecting and ticking, so the log
        // holds just the changes made by the tap and Accept.
        m_setting->SubscribeForChangeNotifications(this);
    }
    ~ThresholdWatch() { m_setting->UnSubscribeFromChangeNotifications(this); }
    void ModelDidChange(IObservableModel*) override
    {
        // The value is read from the setting when the notification arrives, so a threshold of 0.7
        // logs "azimuth threshold 0.7".
        m_log->append(QStringLiteral("azimuth threshold %1").arg(m_setting->GetValue()));
    }

private:
    INumericSetting* m_setting;
    QStringList* m_log;
};

// A command that writes its execution into the shared log.
class LoggingCommand : public ICommand
{
public:
    LoggingCommand(int id, QStringList* log)
        : m_id(id)
        , m_log(log)
    {
    }
    void Execute() override { m_log->append(QStringLiteral("command %1").arg(m_id)); }
    // Always enabled, so the controller never finds these commands switched off.
    bool IsEnabled() override { return true; }
    void Enable() override {}
    void Disable() override {}
    void SubscribeToCommand(ICommandSubscriber*) override {}
    void UnsubscribeFromCommand(ICommandSubscriber*) override {}

private:
    int m_id;
    QStringList* m_log;
};

// The task manager's widgets, shown offscreen, with the task list controller on them.
struct Rig
{
    // Everything the controller reaches through the model (aligner, view manager and both screen
    // commands) is in place before Construct.
    Rig()
    {
        model.alignerModel = &aligner;
        model.viewManager = &views;
        model.commands.insert(ShowAntennaAlignmentScreen, &antenna);
        model.commands.insert(ShowPointToPointScreen, &pointToPoint);
        host.resize(800, 480);
        // The list and labels keep the form's geometry; the labels are 390 wide so later, longer
        // header texts fit.
        list = new QListWidget(&host);
        list->setGeometry(150, 160, 390, 300);
        // Where the task manager's form has its headers: a label sized only to its first
        // text would have to shorten every later one.
        jobLabel = new QLabel(QStringLiteral("Job:"), &host);
        jobLabel->setGeometry(150, 60, 390, 51);
        siteOrPathLabel = new QLabel(QStringLiteral("Site ID:"), &host);
        siteOrPathLabel->setGeometry(150, 110, 390, 51);
        for (QPushButton** button : {&accept, &up, &down, &viewReport})
            *button = new QPushButton(&host);
        controller = std::make_unique<TaskListViewController>(&model.jobs, list, accept, up, down, jobLabel,
                                                              siteOrPathLabel, viewReport);
        controller->Construct(&model);
        host.show();
        // Waiting for exposure means row rectangles and grabs reflect painted rows. If the window
        // never appears, qFatal stops the run instead of letting taps miss.
        if (!QTest::qWaitForWindowExposed(&host))
            qFatal("the controller's window was never shown");
    }
    // Disconnect runs before any member is destroyed. The controller is the last member, so it is
    // destroyed first after this body.
    ~Rig() { controller->Disconnect(); }

    // The tests read the view only after this tick, because the controller brings its labels and
    // rows up to date on the timer rather than at once.
    void Tick() { controller->AnimationTimerFired(200); }
    void Tap(int row)
    {
        // Clicks the centre of the row's rectangle in the viewport, as a user's tap would. The row
        // must exist, because item(row) is used unchecked.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
    }

    // Declaration order is construction order: the log precedes the aligner and commands that hold
    // its address, and the model precedes the shelf built on model.jobs.
    QStringList log;
    LoggingAligner aligner{&log};
    RecordingViewManager views;
    LoggingCommand antenna{ShowAntennaAlignmentScreen, &log};
    LoggingCommand pointToPoint{ShowPointToPointScreen, &log};
    GuiTestApplicationModel model;
    JobShelf shelf{&model.jobs};
    QWidget host;
    QListWidget* list;
    QLabel* jobLabel;
    QLabel* siteOrPathLabel;
    QPushButton* accept;
    QPushButton* up;
    QPushButton* down;
    QPushButton* viewReport;
    std::unique_ptr<TaskListViewController> controller;
};
}

class TestTaskListViewController : public QObject
{
    Q_OBJECT

private slots:
    void TheLabelsNameTheSelectedJob_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("siteOrPath");
        QTest::addColumn<int>("rows");
        // With kind -1 nothing is selected: "Job: " keeps its trailing blank, the site-or-path
        // label is empty and there are no rows.
        QTest::newRow("no job") << -1 << "Job: " << "" << 0;
        QTest::newRow("site job") << 0 << "Job: WO42" << "Site ID: S1" << 2;
        QTest::newRow("path job") << 1 << "Job: WO42" << "Path ID: P7" << 1;
        // A mixed job holds both a site and a path task, so no single site or path ID fits and the
        // second label stays empty.
        QTest::newRow("mixed job") << 2 << "Job: WO42" << "" << 2;
    }

    void TheLabelsNameTheSelectedJob()
    {
        QFETCH(int, kind);
        QFETCH(QString, job);
        QFETCH(QString, siteOrPath);
        QFETCH(int, rows);
        Rig rig;
        FixtureJob* selected = nullptr;
        if (kind == 0)
            selected = &rig.shelf.Site(QStringLiteral("WO42"), QStringLiteral("S1")).AddSite("A", "1").AddSite("A", "2");
        else if (kind == 1)
            selected = &rig.shelf.Path(QStringLiteral("WO42"), QStringLiteral("P7")).AddPath();
        else if (kind == 2)
            selected = &rig.shelf.Mixed(QStringLiteral("WO42")).AddSite("A", "1", AlignmentTaskStatus::Incomplete, "S1").AddPath(AlignmentTaskStatus::Incomplete, "P7");
        if (selected)
            QVERIFY(rig.model.jobs.SelectJob(selected));
        rig.Tick();
        QCOMPARE(rig.jobLabel->text(), job);
        QCOMPARE(rig.siteOrPathLabel->text(), siteOrPath);
        QCOMPARE(rig.list->count(), rows);
        if (rows > 0) {
            // Rows are labelled by index. With two sites the last row reads "1", and each row is
            // 60 pixels high.
            QCOMPARE(rig.list->item(rows - 1)->text(), QString::number(rows - 1));
            QCOMPARE(rig.list->item(0)->sizeHint().height(), 60);
        }
        // After a rebuild with no row touched, both buttons are off.
        QVERIFY(!rig.accept->isEnabled());
        QVERIFY(!rig.viewReport->isEnabled());
        // The grab is named from the data tag with blanks turned to hyphens, for example
        // "tasks-site-job".
        GrabWidget(rig.list, QStringLiteral("tasks-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    }

    void ViewReportNeedsAResult_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("viewReport");
        // The status is cast to AlignmentTaskStatus. Only the "no result" row leaves View Report
        // off once a row is tapped.
        QTest::newRow("no result") << 0 << false;
        QTest::newRow("not passed") << 1 << true;
        QTest::newRow("passed") << 2 << true;
    }

    void ViewReportNeedsAResult()
    {
        QFETCH(int, status);
        QFETCH(bool, viewReport);
        Rig rig;
        FixtureJob& job = rig.shelf.Site(QStringLiteral("WO42"), QStringLiteral("S1"));
        job.AddSite("A", "1", AlignmentTaskStatus(status));
        QVERIFY(rig.model.jobs.SelectJob(&job));
        rig.Tick();
        rig.Tap(0);
        QVERIFY(rig.accept->isEnabled());
        QCOMPARE(rig.viewReport->isEnabled(), viewReport);
        // A rebuild turns both off again until a row is touched.
        rig.model.jobs.RefreshJobCompletion();
        rig.Tick();
        QVERIFY(!rig.accept->isEnabled());
        QVERIFY(!rig.viewReport->isEnabled());
    }

    // Every field of a site or path target, in one line.
    static QString Describe(IAlignmentInformation* information)
    {
        // A site is written as site/sector/position followed by its three angles. A path is
        // written as its ID and every far-end field, so two equal strings mean equal targets.
        if (auto* site = dynamic_cast<ISiteInformation*>(information)) {
            const IOrientation* angles = site->TargetOrientation();
            return QStringLiteral("%1/%2/%3 %4 %5 %6")
                .arg(site->SiteIdentifier(), site->SectorIdentifier(), site->AntennaPosition())
                .arg(angles->AzimuthInDegrees())
                .arg(angles->TiltInDegrees())
                .arg(angles->RollInDegrees());
        }
        if (auto* path = dynamic_cast<IPathInformation*>(information)) {
            const IGeolocation* farEnd = path->TargetLocation();
            return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                .arg(path->PathIdentifier())
                .arg(farEnd->LatitudeInDegreesNorth())
                .arg(farEnd->LongitudeInDegreesEast())
                .arg(farEnd->ElevationInMeters())
                .arg(int(farEnd->Datum()))
                .arg(farEnd->DateAndTime().toString(Qt::ISODateWithMs))
                .arg(farEnd->DateAndTimeIsValid())
                .arg(farEnd->IsValid());
        }
        // Neither a site nor a path gives an empty string. The test checks the expected text's
        // prefix so that two empty strings cannot pass as equal.
        return QString();
    }

    // The aligner holds the task's target in job mode, with the job's settings in force,
    // before the alignment screen is asked for.
    void AlignStartsTheTaskWithTheJobsSettings_data()
    {
        QTest::addColumn<bool>("path");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("site task") << false
                                   << QStringList{"SetSiteInformation S1", "SetJobMode 1", "azimuth threshold 0.7",
                                                  "command 1"};
        QTest::newRow("path task") << true
                                   << QStringList{"SetPathInformation P7", "SetJobMode 1", "azimuth threshold 0.7",
                                                  "command 2"};
    }

    void AlignStartsTheTaskWithTheJobsSettings()
    {
        QFETCH(bool, path);
        QFETCH(QStringList, expected);
        Rig rig;
        FixtureJob& job = rig.shelf.Mixed(QStringLiteral("WO42"));
        job.AddSite("A", "1", AlignmentTaskStatus::Incomplete, "S1").AddPath(AlignmentTaskStatus::Incomplete, "P7");
        // Tasks are stored in the order they were added: the site at 0, the path at 1.
        IAlignmentTask* task = job.tasks.at(path ? 1 : 0);
        // The threshold is set on the task's own settings. The log shows it reaching the
        // preferences only when Accept is pressed.
        task->Settings()->AzimuthThreshold()->SetValue(0.7);
        QVERIFY(rig.model.jobs.SelectJob(&job));
        rig.Tick();
        ThresholdWatch watch(rig.model.preferences->GetAzimuthThresholdSetting(), &rig.log);
        rig.Tap(path ? 1 : 0);
        QTest::mouseClick(rig.accept, Qt::LeftButton);
        // The target comes first, then job mode, then the threshold, and the screen command comes
        // last.
        QCOMPARE(rig.log, expected);
        QVERIFY(rig.aligner.IsJobMode());
        // The aligner is handed a copy of the task's target, equal to the last field (the
        // far end's time and validity too), which stays when a reload releases the job.
        IAlignmentInformation* held = path ? static_cast<IAlignmentInformation*>(rig.aligner.path)
                                           : static_cast<IAlignmentInformation*>(rig.aligner.site);
        // A different pointer from the task's own target shows that the aligner holds a copy.
        QVERIFY(held != task->Info());
        const QString expectedTarget = Describe(task->Info());
        QVERIFY(expectedTarget.startsWith(path ? QStringLiteral("P7 ") : QStringLiteral("S1/A/1 ")));
        QCOMPARE(Describe(held), expectedTarget);
        // Deleting the job's tasks frees the original target. The copy must still describe the
        // same target afterwards.
        qDeleteAll(job.tasks);
        job.tasks.clear();
        QCOMPARE(Describe(held), expectedTarget);
    }

    // A reload releases the job the rows were made from: until the rebuild they paint the
    // job selected now, never the released one.
    void RowsPaintTheJobSelectedAfterAReload()
    {
        Rig rig;
        // The released job is owned here, not by the shelf, so the test can delete it after the
        // reload.
        auto released = std::make_unique<FixtureJob>(AlignmentInformationType::Site, QStringLiteral("WO42"),
                                                     QStringLiteral("S1"));
        released->AddSite("A", "1").AddSite("B", "2", AlignmentTaskStatus::Passed);
        rig.model.jobs.jobs.append(released.get());
        QVERIFY(rig.model.jobs.SelectJob(released.get()));
        rig.Tick();
        const QImage made = GrabWidget(rig.list, QStringLiteral("rows-before-reload"));

        // Unlisted creates the job on the shelf without adding it to the job list. It gets the
        // same two tasks, so its rows paint identically.
        FixtureJob& reread = rig.shelf.Unlisted(AlignmentInformationType::Site, QStringLiteral("WO42"),
                                                QStringLiteral("S1"));
        reread.AddSite("A", "1").AddSite("B", "2", AlignmentTaskStatus::Passed);
        // ReloadJobs runs this hook to replace the list and the selection with the reread job.
        rig.model.jobs.onReload = [&rig, &reread] {
            rig.model.jobs.jobs = {&reread};
            rig.model.jobs.selected = &reread;
        };
        rig.model.jobs.ReloadJobs();
        // The released job is deleted before the next paint, so the grab must be drawn from the
        // reread job.
        released.reset();
        QCOMPARE(GrabWidget(rig.list, QStringLiteral("rows-after-reload")), made);
        rig.Tick();
        // Tick rebuilds the rows from the reread job, and the image still matches.
        QCOMPARE(GrabWidget(rig.list, QStringLiteral("rows-rebuilt")), made);
    }

    // The highlighted task survives a rebuild; an index past a shrunken task list starts
    // nothing.
    void AlignAfterARebuildUsesTheHighlightedIndex()
    {
        Rig rig;
        FixtureJob& job = rig.shelf.Site(QStringLiteral("WO42"), QStringLiteral("S1"));
        job.AddSite("A", "1").AddSite("B", "2");
        QVERIFY(rig.model.jobs.SelectJob(&job));
        rig.Tick();
        rig.Tap(1);
        rig.model.jobs.RefreshJobCompletion();
        rig.Tick();
        // The slot is called directly because the rebuild has turned Accept off, and a click on a
        // disabled button would do nothing. The controller still starts the highlighted index 1,
        // sector "B".
        rig.controller->AcceptButtonClicked();
        QCOMPARE(rig.log.first(), QStringLiteral("SetSiteInformation S1"));
        QCOMPARE(rig.aligner.site->SectorIdentifier(), QStringLiteral("B"));

        rig.log.clear();
        // With one task left, the highlighted index 1 is past the end, so neither button's slot
        // may start anything.
        delete job.tasks.takeLast();
        rig.controller->AcceptButtonClicked();
        rig.controller->ViewReportButtonClicked();
        QVERIFY(rig.log.isEmpty());
        QVERIFY(rig.model.reportBrowser.loads.isEmpty());

        // Without a job nothing starts either.
        rig.model.jobs.ClearSelectedJob();
        rig.controller->AcceptButtonClicked();
        QVERIFY(rig.log.isEmpty());
    }

    void ViewReportOpensTheTasksLatestMeasurement_data()
    {
        QTest::addColumn<bool>("storage");
        QTest::newRow("partition available") << true;
        QTest::newRow("partition exported over USB") << false;
    }

    void ViewReportOpensTheTasksLatestMeasurement()
    {
        QFETCH(bool, storage);
        Rig rig;
        FixtureJob& job = rig.shelf.Site(QStringLiteral("WO42"), QStringLiteral("S1"));
        job.AddSite("A", "1", AlignmentTaskStatus::Passed).AddSite("B", "2", AlignmentTaskStatus::Complete);
        QVERIFY(rig.model.jobs.SelectJob(&job));
        rig.Tick();
        rig.Tap(1);
        // Storage is switched after the tap and before the click, so only View Report sees the
        // change.
        rig.model.paths.storageAvailable = storage;
        QTest::mouseClick(rig.viewReport, Qt::LeftButton);
        if (!storage) {
            QVERIFY(rig.model.reportBrowser.loads.isEmpty());
            QVERIFY(rig.views.calls.isEmpty());
            return;
        }
        // The load is named by the job's site ID, and its target is the highlighted task's own
        // Info pointer.
        QCOMPARE(rig.model.reportBrowser.loads, QStringList({"LoadLatestMeasurementFor S1"}));
        QCOMPARE(rig.model.reportBrowser.latestTarget, job.tasks.at(1)->Info());
        QCOMPARE(rig.views.calls, QStringList({"PresentScreen 18"}));
    }

    void WithoutAnApplicationModelNothingActs()
    {
        // No application model is made, and Construct is never called, so the controller has no
        // aligner, commands or view manager to reach.
        RecordingJobManager jobs;
        JobShelf shelf(&jobs);
        FixtureJob& job = shelf.Site(QStringLiteral("WO42"), QStringLiteral("S1"));
        job.AddSite("A", "1", AlignmentTaskStatus::Passed);
        jobs.selected = &job;
        QListWidget list;
        QPushButton a, u, d, v;
        QLabel j, s;
        TaskListViewController controller(&jobs, &list, &a, &u, &d, &j, &s, &v);
        controller.UpdateView();
        controller.AnimationTimerFired(200);
        // Selecting a row enables View Report even without a model.
        list.setCurrentRow(0);
        QVERIFY(v.isEnabled());
        // Neither slot has a model to act on; the test requires only that they return.
        controller.AcceptButtonClicked();
        controller.ViewReportButtonClicked();
        controller.Disconnect();
    }
};

TARVELL_GUI_TEST_MAIN(TestTaskListViewController)
#include "tst_tasklistviewcontroller.moc"
