/*
 * Tests the job manager, task manager, add-to-job and tech ID screens over a test application
 * model whose view manager and commands only record their calls. Jobs come from a JobShelf fixture
 * bound to the model's job list. Rig::Open builds each screen as the view manager does and fires
 * the manual tick, because several screens fill in their content or show prompts only on the tick
 * after an action. Button presses are checked through command execution counts, and visible popups
 * are compared pixel for pixel with a reference popup built alone.
 */
#include "JobEditScreen.h"
#include "JobManagerScreen.h"
#include "TaskManagerScreen.h"
#include "TechIdEntryScreen.h"

#include "ChoicePromptView.h"
#include "FixtureJobs.h"
#include "GrabWidget.h"
#include "GuiTestApplicationModel.h"
#include "ITextSetting.h"
#include "LineEditViewController.h"
#include "ManualTick.h"
#include "PreferencesModel.h"
#include "RecordingCommand.h"
#include "RecordingViewManager.h"
#include "ScreenChildren.h"
#include "SiteInformation.h"
#include "SystemPopupTexts.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"
#include "TextPopupView.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace
{
// The application model of a job screen: a recording view manager, recording commands
// and the jobs of the test.
struct Rig
{
    Rig()
    {
        model.viewManager = &views;
        // commands[id] creates each entry on first use, and the model keeps its address, so the
        // counts read later belong to the same objects.
        for (int id : {GoBackToPreviousScreen, ShowReportFilterScreen, OpenReport, ShowTaskManagerScreen, ClearJob,
                       DeleteSelectedJob, ShowAntennaAlignmentScreen, ShowPointToPointScreen})
            model.commands.insert(id, &commands[id]);
    }
    // Builds the screen as the view manager does and brings it up on the tick after.
    void Open(IScreen& screen)
    {
        screen.resize(800, 480);
        screen.Construct(&model);
        // A manual tick replaces the timer, so the test decides when the screen takes its next
        // tick.
        screen.SetAnimationTimerProvider(&tick);
        screen.ScreenWillAppear(&model);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Without this tick the screen is exposed but its first tick-driven update has not run.
        tick.Fire();
    }

    GuiTestApplicationModel model;
    RecordingViewManager views;
    QMap<int, RecordingCommand> commands;
    ManualTick tick;
    // Declared after model, so the job list it binds to already exists.
    JobShelf shelf{&model.jobs};
};

QList<TextPopupView*> ShownPopups(QWidget& screen)
{
    QList<TextPopupView*> shown;
    // Hidden popups are ignored, because screens keep their popups as children even when they are
    // not shown.
    for (TextPopupView* popup : screen.findChildren<TextPopupView*>()) {
        if (popup->isVisible())
            shown << popup;
    }
    return shown;
}

// What a popup of that size shows with that text on a job screen.
QImage Expected(const QString& text, QSize size)
{
    QWidget screen;
    // The background is the job screens' colour, so the reference is drawn against the same
    // background that shows through the popup.
    screen.setStyleSheet(QStringLiteral("background-color:rgb(55, 96, 146);"));
    // The widget on the stack owns the reference popup and deletes it on return.
    auto* reference = new TextPopupView(text, text, &screen);
    reference->resize(size);
    reference->SetResult(true);
    return reference->grab().toImage();
}
}

class TestJobScreens : public QObject
{
    Q_OBJECT

private slots:
    void JobManagerListsTheJobs()
    {
        Rig rig;
        // Site jobs fill the antenna list and path jobs the microwave list, giving the counts 2
        // and 1 checked below.
        FixtureJob& site = rig.shelf.Site(QStringLiteral("WO4711"), QStringLiteral("S1"));
        site.AddSite("A", "1", AlignmentTaskStatus::Passed).AddSite("A", "2", AlignmentTaskStatus::Complete).AddSite("B", "1");
        rig.shelf.Site(QStringLiteral("WO4712"), QStringLiteral("S2")).AddSite("C", "1");
        rig.shelf.Path(QStringLiteral("WO0815"), QStringLiteral("P7")).AddPath();
        // Selecting the job beforehand makes the screen open with it highlighted in row 0 and the
        // job buttons on.
        QVERIFY(rig.model.jobs.SelectJob(&site));
        JobManagerScreen screen(nullptr);
        rig.Open(screen);
        QCOMPARE(screen.ScreenTitle(), QStringLiteral("Job Manager"));
        auto* tabs = Child<QTabWidget>(screen, "AlignmentModeTabs");
        QCOMPARE(tabs->tabText(0), QStringLiteral("Antenna"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Microwave"));
        auto* antenna = Child<QListWidget>(screen, "AntennaListView");
        QCOMPARE(antenna->count(), 2);
        QCOMPARE(Child<QListWidget>(screen, "MicrowaveListView")->count(), 1);
        QCOMPARE(antenna->currentRow(), 0);
        QVERIFY(Child<QPushButton>(screen, "SetupJobButton")->isEnabled());
        QVERIFY(Child<QPushButton>(screen, "OpenReportButton")->isEnabled());
        QVERIFY(Child<QPushButton>(screen, "DeleteJobButton")->isEnabled());
        for (const char* label : {"BackLabel", "SearchLabel", "ViewReportLabel", "SetupJobLabel", "DeleteJobLabel"})
            QVERIFY(!Child<QLabel>(screen, label)->text().isEmpty());
        QVERIFY(ShownPopups(screen).isEmpty());

        const QImage picture = GrabWidget(&screen, QStringLiteral("job-manager"), true);
        // The highlighted row is painted green, the other white.
        const QPoint listOrigin = antenna->viewport()->mapTo(&screen, QPoint(0, 0));
        const QRect first = antenna->visualItemRect(antenna->item(0)).translated(listOrigin);
        const QRect second = antenna->visualItemRect(antenna->item(1)).translated(listOrigin);
        // The sample is 3 pixels inside the top-right corner, away from the row text.
        QCOMPARE(picture.pixelColor(first.right() - 3, first.top() + 3), QColor(100, 200, 100));
        QCOMPARE(picture.pixelColor(second.right() - 3, second.top() + 3), QColor(Qt::white));

        // Search, Setup Job and Back run their commands.
        QTest::mouseClick(Child<QPushButton>(screen, "SearchButton"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(screen, "SetupJobButton"), Qt::LeftButton);
        QTest::mousePress(Child<QPushButton>(screen, "BackButton"), Qt::LeftButton);
        QCOMPARE(rig.commands[ShowReportFilterScreen].executions, 1);
        QCOMPARE(rig.commands[ShowTaskManagerScreen].executions, 1);
        QCOMPARE(rig.commands[GoBackToPreviousScreen].executions, 1);
        screen.Shutdown();
    }

    // Work orders that could not be read are never listed; each appearance warns of them
    // for a moment.
    void InvalidJobsAreWarnedOf_data()
    {
        QTest::addColumn<QStringList>("invalid");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << QStringList() << QString();
        // One invalid job is named by its work order, several are counted, and with none no popup
        // is shown.
        QTest::newRow("one") << QStringList{"123"} << "Invalid job 123 found. Please remove on Fieldmate";
        QTest::newRow("three") << QStringList{"7", "8", "9"} << "3 invalid jobs found. Please remove on Fieldmate";
    }

    void InvalidJobsAreWarnedOf()
    {
        QFETCH(QStringList, invalid);
        QFETCH(QString, message);
        Rig rig;
        // One readable job is still listed, while the invalid ones add no rows to either list.
        rig.shelf.Site(QStringLiteral("WO1"), QStringLiteral("S1"));
        for (const QString& workOrder : invalid)
            rig.shelf.Invalid(workOrder);
        JobManagerScreen screen(nullptr);
        rig.Open(screen);
        QCOMPARE(Child<QListWidget>(screen, "AntennaListView")->count(), 1);
        QCOMPARE(Child<QListWidget>(screen, "MicrowaveListView")->count(), 0);
        QList<TextPopupView*> shown = ShownPopups(screen);
        if (message.isEmpty()) {
            QVERIFY(shown.isEmpty());
            return;
        }
        QCOMPARE(shown.size(), 1);
        TextPopupView* warning = shown.first();
        // 288 pixels wide at x 256 is centred across the 800-pixel screen: (800 - 288) / 2 = 256.
        QCOMPARE(warning->geometry(), QRect(256, 171, 288, 92));
        QCOMPARE(warning->grab().toImage(), Expected(message, warning->size()));
        GrabWidget(&screen, QStringLiteral("invalid-jobs-") + QString::number(invalid.size()), true);
        // The warning hides itself within five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(warning->isHidden(), 5000);

        // Again on the next appearance.
        screen.ScreenWillAppear(&rig.model);
        // It shows again at once on the next appearance, without a tick.
        QVERIFY(warning->isVisible());
        screen.Shutdown();
    }

    void DeleteJobAsksFirst()
    {
        Rig rig;
        rig.shelf.Site(QStringLiteral("WO1"), QStringLiteral("S1"));
        FixtureJob& doomed = rig.shelf.Site(QStringLiteral("WO2"), QStringLiteral("S1"));
        JobManagerScreen screen(nullptr);
        rig.Open(screen);
        auto* prompt = screen.findChild<ChoicePromptView*>();
        QVERIFY(prompt);
        auto* deleteJob = Child<QPushButton>(screen, "DeleteJobButton");

        // Nothing highlighted: the press does nothing.
        deleteJob->click();
        rig.tick.Fire();
        QVERIFY(!prompt->isVisible());

        TapRow(Child<QListWidget>(screen, "AntennaListView"), 1);
        QTest::mouseClick(deleteJob, Qt::LeftButton);
        QVERIFY(!prompt->isVisible());
        // The prompt appears only on the tick after the press.
        rig.tick.Fire();
        QVERIFY(prompt->isVisible());
        // Tapping row 1 selected WO2, the job that the delete command will act on.
        QCOMPARE(rig.model.jobs.SelectedJob(), &doomed);
        GrabWidget(&screen, QStringLiteral("delete-job-prompt"), true);
        QTest::mousePress(prompt->GetAcceptButton(), Qt::LeftButton);
        // The delete itself runs only when the prompt is accepted.
        QCOMPARE(rig.commands[DeleteSelectedJob].executions, 1);
        screen.Shutdown();
    }

    void TaskManagerShowsTheSelectedJob()
    {
        Rig rig;
        FixtureJob& job = rig.shelf.Site(QStringLiteral("WO42"), QStringLiteral("S1"));
        job.AddSite("Alpha", "1", AlignmentTaskStatus::Passed)
            .AddSite("Alpha", "2", AlignmentTaskStatus::Complete)
            .AddSite("Beta", "1");
        QVERIFY(rig.model.jobs.SelectJob(&job));
        TaskManagerScreen screen(nullptr);
        rig.Open(screen);
        QCOMPARE(screen.ScreenTitle(), QStringLiteral("Task Manager"));
        // The labels read the selected job's work order and site ID.
        QCOMPARE(Child<QLabel>(screen, "JobLabel")->text(), QStringLiteral("Job: WO42"));
        QCOMPARE(Child<QLabel>(screen, "SiteOrPathIdLabel")->text(), QStringLiteral("Site ID: S1"));
        auto* list = Child<QListWidget>(screen, "TaskList");
        QCOMPARE(list->count(), 3);
        TapRow(list, 0);
        GrabWidget(&screen, QStringLiteral("task-manager"), true);

        // Clear Job runs its command; without a job the screen is empty on its next showing.
        QTest::mousePress(Child<QPushButton>(screen, "ClearJobButton"), Qt::LeftButton);
        QCOMPARE(rig.commands[ClearJob].executions, 1);
        // The recording command only counts, so the test clears the selection itself before the
        // screen appears again.
        rig.model.jobs.ClearSelectedJob();
        screen.ScreenWillAppear(&rig.model);
        rig.tick.Fire();
        // With no job, the label keeps only its prefix and the list is empty.
        QCOMPARE(Child<QLabel>(screen, "JobLabel")->text(), QStringLiteral("Job: "));
        QCOMPARE(Child<QLabel>(screen, "SiteOrPathIdLabel")->text(), QString());
        QCOMPARE(list->count(), 0);
        screen.Shutdown();
    }

    // While the partition is shared over USB, View Report on either screen brings up the
    // notice and opens no report.
    void ViewReportWhileExportedShowsTheNotice_data()
    {
        QTest::addColumn<bool>("tasks");
        QTest::newRow("job manager") << false;
        QTest::newRow("task manager") << true;
    }

    void ViewReportWhileExportedShowsTheNotice()
    {
        QFETCH(bool, tasks);
        Rig rig;
        FixtureJob& job = rig.shelf.Site(QStringLiteral("WO42"), QStringLiteral("S1"));
        job.AddSite("A", "1", AlignmentTaskStatus::Passed);
        std::unique_ptr<IScreen> screen;
        if (tasks) {
            QVERIFY(rig.model.jobs.SelectJob(&job));
            screen = std::make_unique<TaskManagerScreen>(nullptr);
        } else {
            screen = std::make_unique<JobManagerScreen>(nullptr);
        }
        rig.Open(*screen);
        TapRow(Child<QListWidget>(*screen, tasks ? "TaskList" : "AntennaListView"), 0);
        // Set after the screen is open, so only the press sees the partition as unavailable.
        rig.model.paths.storageAvailable = false;
        QTest::mouseClick(Child<QPushButton>(*screen, "OpenReportButton"), Qt::LeftButton);
        const QList<TextPopupView*> shown = ShownPopups(*screen);
        QCOMPARE(shown.size(), 1);
        // The notice shows the standard USB text, and neither a report load nor any view change
        // follows.
        QCOMPARE(shown.first()->grab().toImage(), Expected(SystemPopupTexts::UnplugUsb(), shown.first()->size()));
        QVERIFY(rig.model.reportBrowser.loads.isEmpty());
        QVERIFY(rig.views.calls.isEmpty());
        screen->Shutdown();
    }

    void JobEditOffersOnlyMatchingJobs()
    {
        Rig rig;
        // Only jobs with the target's site ID S1 may be offered; the float values play no part
        // here.
        SiteInformation target(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), 0.0f, 0.0f, 0.0f);
        rig.model.aligner.site = &target;
        // A site job with another ID and a path job are both left out, so the list starts empty
        // and Add is off.
        rig.shelf.Site(QStringLiteral("WO-S2"), QStringLiteral("S2"));
        rig.shelf.Path(QStringLiteral("WO-P7"), QStringLiteral("P7"));
        JobEditScreen screen(nullptr);
        rig.Open(screen);
        QCOMPARE(screen.ScreenTitle(), QStringLiteral("Add To Job"));
        auto* list = Child<QListWidget>(screen, "JobList");
        QCOMPARE(list->count(), 0);
        QVERIFY(!Child<QPushButton>(screen, "AddtoJobButton")->isEnabled());
        GrabWidget(&screen, QStringLiteral("job-edit-empty"), true);

        // A matching job appears on the next showing.
        rig.shelf.Site(QStringLiteral("WO-S1"), QStringLiteral("S1")).AddSite("A", "1", AlignmentTaskStatus::Passed);
        // The list is filled again on the next appearance and its tick, so the job added later
        // shows up.
        screen.ScreenWillAppear(&rig.model);
        rig.tick.Fire();
        QCOMPARE(list->count(), 1);
        TapRow(list, 0);
        QVERIFY(Child<QPushButton>(screen, "AddtoJobButton")->isEnabled());
        GrabWidget(&screen, QStringLiteral("job-edit"), true);
        screen.Shutdown();
    }

    void TechIdShowsTheStoredIdentifier()
    {
        Rig rig;
        ITextSetting* techId = rig.model.preferences->GetTechIdSetting();
        techId->SetValue(QStringLiteral("Tech_7"));
        TechIdEntryScreen screen(nullptr);
        rig.Open(screen);
        QCOMPARE(screen.ScreenTitle(), QStringLiteral("Tech ID"));
        auto* field = Child<QLineEdit>(screen, "TechIdTextBox");
        auto* accept = Child<QPushButton>(screen, "AcceptButton");
        QCOMPARE(field->text(), QStringLiteral("Tech_7"));
        QCOMPARE(field->styleSheet(), QString::fromLatin1(LineEditViewController::NormalStyleSheet));
        QVERIFY(accept->isEnabled());
        // Accept is registered as a silent widget for the buzzer.
        QVERIFY(rig.model.buzzer.silentWidgets.contains(accept));
        GrabWidget(&screen, QStringLiteral("tech-id"), true);

        // A blank turns it red and Accept off; Cancel keeps the stored identifier.
        field->end(false);
        QTest::keyClick(field, Qt::Key_Space);
        QCOMPARE(field->styleSheet(), QString::fromLatin1(LineEditViewController::InvalidStyleSheet));
        QVERIFY(!accept->isEnabled());
        GrabWidget(&screen, QStringLiteral("tech-id-refused"), true);
        QTest::mousePress(Child<QPushButton>(screen, "CancelButton"), Qt::LeftButton);
        QCOMPARE(rig.commands[GoBackToPreviousScreen].executions, 1);
        // Cancel only runs the back command and does not save the edited text.
        QCOMPARE(techId->GetValue(), QStringLiteral("Tech_7"));

        // Opening again discards the typing.
        screen.ScreenWillAppear(&rig.model);
        // Appearing again reloads the stored identifier and clears the invalid state.
        QCOMPARE(field->text(), QStringLiteral("Tech_7"));
        QVERIFY(accept->isEnabled());
    }
};

TARVELL_GUI_TEST_MAIN(TestJobScreens)
#include "tst_jobscreens.moc"
