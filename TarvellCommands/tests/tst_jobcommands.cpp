/*
 * Checks the job commands against a test model with fixture jobs, a recording view manager and a
 * report browser that records loads. The shelf adds site or path jobs to the model's job list, and
 * tests choose the selected job by setting a pointer. For each command the tests check the effect
 * on the job list, screen navigation, report selector and filter. They also check the announced
 * identifier and result, and that a disabled command stays silent.
 */
#include "ClearJobCommand.h"
#include "DeleteSelectedJobCommand.h"
#include "OpenSelectedJobReportCommand.h"
#include "ShowJobManagerCommand.h"

#include "FixtureJobs.h"
#include "GuiTestApplicationModel.h"
#include "IBooleanSetting.h"
#include "PreferencesModel.h"
#include "RecordingCommandSubscriber.h"
#include "RecordingViewManager.h"
#include "TarvellTest.h"

namespace
{
// The application model with a recording view manager, a subscriber's log and the jobs.
struct Rig
{
    Rig() { model.viewManager = &views; }

    template <class T>
    std::unique_ptr<T> Make()
    {
        auto command = std::make_unique<T>();
        command->SubscribeToCommand(&subscriber);
        command->Construct(&model);
        return command;
    }

    GuiTestApplicationModel model;
    RecordingViewManager views;
    QStringList log;
    RecordingCommandSubscriber subscriber{QStringLiteral("s"), &log};
    // Declared last, so it is built after the model whose job list it fills.
    JobShelf shelf{&model.jobs};
};

QStringList Announced(int id, int result)
{
    return {QStringLiteral("s started %1").arg(id), QStringLiteral("s finished %1 %2").arg(id).arg(result)};
}
}

class TestJobCommands : public QObject
{
    Q_OBJECT

private slots:
    void ClearJobForgetsTheJobAndGoesBack()
    {
        Rig rig;
        FixtureJob& job = rig.shelf.Site(QStringLiteral("WO1"), QStringLiteral("S1"));
        // The selection is made by pointer; Execute must clear it.
        rig.model.jobs.selected = &job;
        auto command = rig.Make<ClearJobCommand>();
        QVERIFY(command->IsEnabled());
        command->Execute();
        QVERIFY(!rig.model.jobs.SelectedJob());
        // Going back is the only navigation; the command announces under 41 with result 0.
        QCOMPARE(rig.views.calls, QStringList({"GoBackToPreviousScreen"}));
        QCOMPARE(rig.log, Announced(41, 0));
    }

    // The button never looks disabled, but a disabled command still does nothing.
    void ClearJobReportsEnabledEvenWhenDisabled()
    {
        Rig rig;
        FixtureJob& job = rig.shelf.Site(QStringLiteral("WO1"), QStringLiteral("S1"));
        rig.model.jobs.selected = &job;
        ClearJobCommand unconstructed;
        // Even with no model, the command reports enabled.
        QVERIFY(unconstructed.IsEnabled());
        // Executing while unconstructed touches no views, which the empty view log below also
        // confirms.
        unconstructed.Execute();

        auto command = rig.Make<ClearJobCommand>();
        command->Disable();
        QVERIFY(command->IsEnabled());
        command->Execute();
        // The disabled command kept the selection.
        QCOMPARE(rig.model.jobs.SelectedJob(), &job);
        QVERIFY(rig.views.calls.isEmpty());
        QVERIFY(rig.log.isEmpty());
    }

    void OpenJobReportLoadsBySiteOrPath_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("load");
        // Type 0 is a site job and 1 a path job; load is the call the browser must record, naming
        // the kind and the job.
        QTest::newRow("site job") << 0 << "S1" << "LoadSelectedReport site S1";
        QTest::newRow("path job") << 1 << "P7" << "LoadSelectedReport path P7";
    }

    void OpenJobReportLoadsBySiteOrPath()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(QString, load);
        Rig rig;
        FixtureJob& job = type == 0 ? rig.shelf.Site(QStringLiteral("WO1"), name) : rig.shelf.Path(QStringLiteral("WO1"), name);
        if (type == 0)
            job.AddSite(QStringLiteral("A"), QStringLiteral("1"), AlignmentTaskStatus::Complete);
        else
            job.AddPath(AlignmentTaskStatus::Passed);
        rig.model.jobs.selected = &job;
        // The selector starts on the other kind, with both identifiers set.
        rig.model.reportBrowser.selector.UpdateSelectedReportMode(type == 0 ? ReportMode::Path : ReportMode::Site);
        rig.model.reportBrowser.selector.UpdateSelectedSiteID(QStringLiteral("old site"));
        rig.model.reportBrowser.selector.UpdatedSelectedPathID(QStringLiteral("old path"));
        // A nonempty filter that a successful open must clear.
        rig.model.filter.SetFilter(QStringLiteral("12"));

        auto command = rig.Make<OpenSelectedJobReportCommand>();
        QVERIFY(command->IsEnabled());
        command->Execute();
        // Exactly one load, keyed by the job's kind and name rather than the stale selector IDs.
        QCOMPARE(rig.model.reportBrowser.loads, QStringList({load}));
        // The selector mode is switched to the job's kind; it is compared as an int against type.
        QCOMPARE(int(rig.model.reportBrowser.selector.SelectedReportMode()), type);
        QCOMPARE(rig.model.filter.GetFilter(), QString());
        // The screen is presented only after the load.
        QCOMPARE(rig.views.calls, QStringList({"PresentScreen 18"}));
        QCOMPARE(rig.log, Announced(42, 0));
    }

    void OpenJobReportFailureKeepsTheTableClosed()
    {
        Rig rig;
        FixtureJob& job = rig.shelf.Site(QStringLiteral("WO1"), QStringLiteral("S1"));
        job.AddSite(QStringLiteral("A"), QStringLiteral("1"), AlignmentTaskStatus::Passed);
        rig.model.jobs.selected = &job;
        // The browser reports the load as failed.
        rig.model.reportBrowser.loadResult = false;
        rig.model.filter.SetFilter(QStringLiteral("12"));
        auto command = rig.Make<OpenSelectedJobReportCommand>();
        command->Execute();
        QCOMPARE(rig.model.reportBrowser.loads.size(), 1);
        QVERIFY(rig.views.calls.isEmpty());
        // The filter survives a failed load, so it is cleared only after a successful one.
        QCOMPARE(rig.model.filter.GetFilter(), QStringLiteral("12"));
        // Result 1 announces the failure.
        QCOMPARE(rig.log, Announced(42, 1));
    }

    // Each condition alone keeps the command off, and then Execute does nothing.
    void OpenJobReportNeedsJobResultsStorageAndFlag_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("no selected job") << "job";
        QTest::newRow("no completed task") << "completed";
        QTest::newRow("partition exported") << "storage";
        QTest::newRow("disabled") << "flag";
        QTest::newRow("not constructed") << "model";
    }

    void OpenJobReportNeedsJobResultsStorageAndFlag()
    {
        QFETCH(QString, missing);
        Rig rig;
        FixtureJob& job = rig.shelf.Site(QStringLiteral("WO1"), QStringLiteral("S1"));
        // Incomplete counts as unfinished; Complete and Passed both count as finished, as the
        // other tests show.
        job.AddSite(QStringLiteral("A"), QStringLiteral("1"), missing == "completed" ? AlignmentTaskStatus::Incomplete
                                                                                      : AlignmentTaskStatus::Complete);
        if (missing != "job")
            rig.model.jobs.selected = &job;
        // False stands for the partition being exported over USB.
        rig.model.paths.storageAvailable = missing != "storage";
        std::unique_ptr<OpenSelectedJobReportCommand> command;
        if (missing == "model") {
            // Subscribed but never constructed, so any announcement would still reach the log.
            command = std::make_unique<OpenSelectedJobReportCommand>();
            command->SubscribeToCommand(&rig.subscriber);
        } else {
            command = rig.Make<OpenSelectedJobReportCommand>();
        }
        if (missing == "flag")
            command->Disable();
        // Any single missing condition is enough to make IsEnabled false.
        QVERIFY(!command->IsEnabled());
        command->Execute();
        QVERIFY(rig.model.reportBrowser.loads.isEmpty());
        QVERIFY(rig.views.calls.isEmpty());
        QVERIFY(rig.log.isEmpty());
    }

    void ShowJobManagerSwitchesThePreferenceOn()
    {
        Rig rig;
        IBooleanSetting* setting = rig.model.preferences->GetJobManagerEnableSetting();
        setting->SetValue(false);
        auto command = rig.Make<ShowJobManagerCommand>();
        // Disabled first: the preference must stay off.
        command->Disable();
        command->Execute();
        QVERIFY(!setting->GetValue());
        QVERIFY(rig.log.isEmpty());

        command->Enable();
        command->Execute();
        QVERIFY(setting->GetValue());
        // Once enabled, Execute turns the job manager preference on and announces under 44 with
        // success.
        QCOMPARE(rig.log, Announced(44, 0));
    }

    void DeleteJobRemovesTheSelectedJob()
    {
        Rig rig;
        FixtureJob& keep = rig.shelf.Site(QStringLiteral("WO1"), QStringLiteral("S1"));
        FixtureJob& gone = rig.shelf.Path(QStringLiteral("WO2"), QStringLiteral("P7"));
        rig.model.jobs.selected = &gone;
        auto command = rig.Make<DeleteSelectedJobCommand>();
        command->Execute();
        // Only the selected job is removed; the other job stays in the list.
        QCOMPARE(rig.model.jobs.jobs, QVector<IJob*>({&keep}));
        // A successful deletion writes nothing to the model's log.
        QVERIFY(rig.model.log.appended.isEmpty());
        QCOMPARE(rig.log, Announced(45, 0));
    }

    // A deletion that fails is only logged: the announced result stays success.
    void DeleteJobFailureIsLoggedAndAnnouncedAsSuccess_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::newRow("no job selected") << false;
        QTest::newRow("the store refuses") << true;
    }

    void DeleteJobFailureIsLoggedAndAnnouncedAsSuccess()
    {
        QFETCH(bool, selected);
        Rig rig;
        FixtureJob& job = rig.shelf.Site(QStringLiteral("WO1"), QStringLiteral("S1"));
        if (selected)
            rig.model.jobs.selected = &job;
        // Refusal is set only in the selected row; the other row fails because nothing is
        // selected.
        rig.model.jobs.failDeletion = selected;
        auto command = rig.Make<DeleteSelectedJobCommand>();
        command->Execute();
        QCOMPARE(rig.model.jobs.jobs.size(), 1);
        // Both failures leave one job and write the same log line.
        QCOMPARE(rig.model.log.appended, QStringList({"Failed to delete job"}));
        QCOMPARE(rig.log, Announced(45, 0));
    }
};

TARVELL_GUI_TEST_MAIN(TestJobCommands)
#include "tst_jobcommands.moc"
