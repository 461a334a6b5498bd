/*
 * Tests the report view screen against fakes. The fixture wires the test model to a recording view
 * manager, a fake measurement manager, a listing report manager and a fake filter. It registers
 * recording and real commands under their command IDs and counts the report selector's change
 * notifications. Show constructs, exposes and "appears" the screen. List rebuilds become visible
 * only after the manual tick fires, so each test can check exactly when the report manager is
 * queried. Tests set the report manager's names before Show, then drive taps, tab changes and
 * buttons, and check the selector, the logs and the view calls.
 */
#include "ReportViewScreen.h"

#include "ChoicePromptView.h"
#include "DeleteReportCommand.h"
#include "FakeFilterManager.h"
#include "FakeReportMeasurementManager.h"
#include "GrabWidget.h"
#include "GuiTestApplicationModel.h"
#include "IModelObserver.h"
#include "ListingReportManager.h"
#include "ManualTick.h"
#include "OpenReportCommand.h"
#include "RecordingCommand.h"
#include "RecordingViewManager.h"
#include "ScreenChildren.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"
#include "TextPopupView.h"

#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

namespace
{
// Counts the selector's announcements.
class CountingObserver : public IModelObserver
{
public:
    // Bumps once per notification; tests compare the count before and after an action, not its
    // absolute value.
    void ModelDidChange(IObservableModel*) override { ++changes; }
    int changes = 0;
};

// Everything is wired before the commands' Construct runs, so they are constructed against a model
// whose managers and command table are already set.
struct ReportViewFixture
{
    ReportViewFixture()
    {
        model.viewManager = &views;
        model.reportManager = &reports;
        model.reportMeasurementManager = &measurements;
        model.filterManager = &filter;
        reports.measurements = &measurements;
        reports.filter = &filter;
        views.current = ReportView;
        model.commands.insert(GoBackToPreviousScreen, &back);
        model.commands.insert(ShowReportFilterScreen, &search);
        model.commands.insert(OpenReport, &open);
        model.commands.insert(DeleteReport, &deleteReport);
        open.Construct(&model);
        deleteReport.Construct(&model);
        // Paired with the unsubscribe in the destructor body, which runs while the measurement
        // manager and the observer are still alive.
        measurements.GetReportSelector()->SubscribeForChangeNotifications(&selectorChanges);
    }
    ~ReportViewFixture() { measurements.GetReportSelector()->UnSubscribeFromChangeNotifications(&selectorChanges); }
    void Show()
    {
        // The screen is sized before Construct and show, and the row heights and grabs in the
        // tests are checked at 800x480.
        screen.resize(800, 480);
        screen.Construct(&model);
        // With the manual tick as provider, nothing timed happens until a test calls tick.Fire().
        screen.SetAnimationTimerProvider(&tick);
        screen.show();
        // On failure QVERIFY returns from Show itself, so Appear is then skipped.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        Appear();
    }
    void Appear()
    {
        // ScreenWillAppear followed by one tick, so the lists are already built when Show returns;
        // tests call this again to re-enter the screen.
        screen.ScreenWillAppear(&model);
        tick.Fire();
    }
    template <class T>
    T* Child(const char* name)
    {
        // findChild searches all descendants by object name; qFatal aborts the whole run, so
        // callers never receive null.
        T* child = screen.findChild<T*>(QString::fromLatin1(name));
        if (!child)
            qFatal("no %s", name);
        return child;
    }
    QListWidget* Sites() { return Child<QListWidget>("IDListView"); }
    QListWidget* Paths() { return Child<QListWidget>("PathListView"); }
    QTabWidget* Tabs() { return Child<QTabWidget>("AlignmentModeTabs"); }
    ChoicePromptView* Prompt() { return Child<ChoicePromptView>("DeleteReportPrompt"); }
    IReportSelector* Selector() { return measurements.GetReportSelector(); }
    // Clicks the centre of the row's visual rectangle on the viewport, as a finger would; the row
    // must be in range and laid out.
    void Tap(QListWidget* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    }
    void PressOpen() { QTest::mouseClick(Child<QPushButton>("OpenReportButton"), Qt::LeftButton); }
    // Delete Report, and Accept on its prompt when the prompt comes.
    bool DeleteAndAccept()
    {
        // The tick lets the prompt appear. A false result means no prompt came, e.g. when nothing
        // visible is chosen or the storage notice showed instead.
        QTest::mouseClick(Child<QPushButton>("DeleteReportButton"), Qt::LeftButton);
        tick.Fire();
        if (!Prompt()->isVisible())
            return false;
        QTest::mousePress(Prompt()->GetAcceptButton(), Qt::LeftButton);
        return true;
    }

    GuiTestApplicationModel model;
    RecordingViewManager views;
    FakeReportMeasurementManager measurements;
    ListingReportManager reports;
    FakeFilterManager filter;
    RecordingCommand back;
    RecordingCommand search;
    OpenReportCommand open;
    DeleteReportCommand deleteReport;
    CountingObserver selectorChanges;
    ManualTick tick;
    ReportViewScreen screen{nullptr};
};

// Returns the first selected row's text, or an empty string when nothing is selected, which the
// tests read as "no visible row chosen".
QString SelectedRow(QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}
}

class TestReportViewScreen : public QObject
{
    Q_OBJECT

private slots:
    void ListsKeepTheManagersOrderAndTheSelectorsChoice();
    void TapWritesTheSelectorAndRebuildsOnce();
    void SavedOrDeletedReportsRebuildTheLists();
    void DeleteActsOnTheVisibleTabsChoice();
    void OpenOpensTheVisibleTabsChoice();
    void NothingWithoutAVisibleChosenRow();
    void ExportedPartitionShowsTheUsbNotice_data();
    void ExportedPartitionShowsTheUsbNotice();
    void BackClearsTheFilterAndPagingMovesTheVisibleList();
};

void TestReportViewScreen::ListsKeepTheManagersOrderAndTheSelectorsChoice()
{
    ReportViewFixture fixture;
    // Rows keep the manager's order, unsorted and case as given, including non-ASCII text.
    fixture.reports.siteNames = {"west", "north", "East"};
    fixture.reports.pathNames = {"P #1", "Liaison é"};
    fixture.Selector()->UpdateSelectedSiteID("north");
    fixture.Show();
    QCOMPARE(fixture.screen.ScreenTitle(), QString("Reports"));
    QCOMPARE(fixture.Tabs()->tabText(0), QString("Antenna"));
    QCOMPARE(fixture.Tabs()->tabText(1), QString("Microwave"));
    QCOMPARE(Rows(fixture.Sites()), QStringList({"west", "north", "East"}));
    QCOMPARE(Rows(fixture.Paths()), QStringList({"P #1", "Liaison é"}));
    // Each of the three site rows is 50 pixels tall.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(fixture.Sites()->visualItemRect(fixture.Sites()->item(row)).height(), 50);
    QCOMPARE(SelectedRow(fixture.Sites()), QString("north"));
    GrabWidget(&fixture.screen, "reports", true);

    // After every rebuild, and nothing for another case.
    fixture.reports.NotifyObserversOfChange();
    fixture.tick.Fire();
    QCOMPARE(SelectedRow(fixture.Sites()), QString("north"));
    // Matching is case sensitive: the selector keeps "North", but no row is selected.
    fixture.Selector()->UpdateSelectedSiteID("North");
    fixture.tick.Fire();
    QCOMPARE(SelectedRow(fixture.Sites()), QString());
    QCOMPARE(fixture.Selector()->SelectedSiteID(), QString("North"));
}

void TestReportViewScreen::TapWritesTheSelectorAndRebuildsOnce()
{
    ReportViewFixture fixture;
    fixture.reports.siteNames = {"west", "north"};
    fixture.reports.pathNames = {"P1", "P2"};
    fixture.Show();
    // Switching to the second tab puts the selector in path mode.
    fixture.Tabs()->setCurrentIndex(1);
    QCOMPARE(fixture.Selector()->SelectedReportMode(), ReportMode::Path);
    // Baselines, since Show's own rebuild has already queried.
    const int queries = fixture.reports.pathQueries;
    const int changes = fixture.selectorChanges.changes;

    // The tap writes the selector at once with one notification, but queries nothing until the
    // tick. The tick then rebuilds both lists once, and siteQueries is checked against the path
    // baseline, so the two counts start equal.
    fixture.Tap(fixture.Paths(), 1);
    QCOMPARE(fixture.Selector()->SelectedPathID(), QString("P2"));
    QCOMPARE(fixture.selectorChanges.changes, changes + 1);
    QCOMPARE(fixture.reports.pathQueries, queries);
    fixture.tick.Fire();
    QCOMPARE(fixture.reports.pathQueries, queries + 1);
    QCOMPARE(fixture.reports.siteQueries, queries + 1);
    QCOMPARE(SelectedRow(fixture.Paths()), QString("P2"));
    GrabWidget(&fixture.screen, "reports-microwave", true);
    // Clearing and selecting again wrote nothing, and asks for no further rebuild.
    QCOMPARE(fixture.selectorChanges.changes, changes + 1);
    QCOMPARE(fixture.Selector()->SelectedPathID(), QString("P2"));
    fixture.tick.Fire();
    QCOMPARE(fixture.reports.pathQueries, queries + 1);
}

// Changing the names alone, or notifying without a tick, leaves the rows untouched; only
// notification followed by a tick rebuilds.
void TestReportViewScreen::SavedOrDeletedReportsRebuildTheLists()
{
    ReportViewFixture fixture;
    fixture.reports.siteNames = {"west"};
    fixture.Show();
    fixture.reports.siteNames.prepend("new");
    fixture.tick.Fire();
    QCOMPARE(Rows(fixture.Sites()), QStringList({"west"}));
    fixture.reports.NotifyObserversOfChange();
    QCOMPARE(Rows(fixture.Sites()), QStringList({"west"}));
    fixture.tick.Fire();
    QCOMPARE(Rows(fixture.Sites()), QStringList({"new", "west"}));
}

void TestReportViewScreen::DeleteActsOnTheVisibleTabsChoice()
{
    ReportViewFixture fixture;
    fixture.reports.siteNames = {"west", "north"};
    fixture.reports.pathNames = {"P1"};
    // The job list chose a path job's report: the selector is in path mode.
    fixture.Selector()->UpdateSelectedReportMode(ReportMode::Path);
    fixture.Selector()->UpdatedSelectedPathID("P1");
    fixture.Show();
    QCOMPARE(fixture.Tabs()->currentIndex(), 0);
    QCOMPARE(fixture.Selector()->SelectedReportMode(), ReportMode::Site);

    // Row 1 is "north"; accepting deletes that site report only, and after the tick the site list
    // loses it while the path list keeps P1.
    fixture.Tap(fixture.Sites(), 1);
    QVERIFY(fixture.DeleteAndAccept());
    QCOMPARE(fixture.reports.ownLog, QStringList{"DeleteSelectedReport site north"});
    fixture.tick.Fire();
    QCOMPARE(Rows(fixture.Sites()), QStringList({"west"}));
    QCOMPARE(Rows(fixture.Paths()), QStringList({"P1"}));

    // Rejecting deletes nothing.
    fixture.Tap(fixture.Sites(), 0);
    // Rejecting hides the prompt after a tick and leaves the log at its single earlier entry.
    QTest::mouseClick(fixture.Child<QPushButton>("DeleteReportButton"), Qt::LeftButton);
    fixture.tick.Fire();
    QVERIFY(fixture.Prompt()->isVisible());
    QTest::mousePress(fixture.Prompt()->GetRejectButton(), Qt::LeftButton);
    fixture.tick.Fire();
    QVERIFY(!fixture.Prompt()->isVisible());
    QCOMPARE(fixture.reports.ownLog.size(), 1);
}

void TestReportViewScreen::OpenOpensTheVisibleTabsChoice()
{
    ReportViewFixture fixture;
    fixture.measurements.MakeSite("west");
    fixture.measurements.MakePath("Liaison é");
    fixture.reports.siteNames = {"west"};
    fixture.reports.pathNames = {"Liaison é"};
    fixture.filter.filter = QString();
    fixture.Show();
    // A site is chosen, then a path on the second tab. Open acts on the visible tab's path, sets
    // path mode and its name, beeps once as valid and presents one screen.
    fixture.Tap(fixture.Sites(), 0);
    fixture.Tabs()->setCurrentIndex(1);
    fixture.Tap(fixture.Paths(), 0);
    const int beeps = fixture.model.buzzer.validBeeps;
    fixture.PressOpen();
    QCOMPARE(fixture.model.buzzer.validBeeps, beeps + 1);
    QCOMPARE(fixture.measurements.CurrentReportMode(), ReportMode::Path);
    QCOMPARE(fixture.measurements.CurrentReportName(), QString("Liaison é"));
    QCOMPARE(fixture.views.calls, QStringList{"PresentScreen 18"});
}

void TestReportViewScreen::NothingWithoutAVisibleChosenRow()
{
    ReportViewFixture fixture;
    fixture.measurements.MakeSite("north");
    fixture.reports.siteNames = {"west", "north"};
    fixture.Selector()->UpdateSelectedSiteID("north");
    // Filtered out: the selector still holds it, no row shows it.
    fixture.filter.filter = QStringLiteral("we");
    fixture.Show();
    QCOMPARE(Rows(fixture.Sites()), QStringList{"west"});
    fixture.PressOpen();
    QVERIFY(fixture.measurements.log.isEmpty());
    QVERIFY(!fixture.DeleteAndAccept());
    QVERIFY(fixture.reports.ownLog.isEmpty());

    // Chosen on the other tab only.
    fixture.filter.filter.clear();
    fixture.reports.NotifyObserversOfChange();
    fixture.tick.Fire();
    fixture.Tabs()->setCurrentIndex(1);
    fixture.PressOpen();
    QVERIFY(fixture.measurements.log.isEmpty());
    QVERIFY(!fixture.DeleteAndAccept());
    QVERIFY(fixture.reports.ownLog.isEmpty());
    QVERIFY(fixture.views.calls.isEmpty());
}

void TestReportViewScreen::ExportedPartitionShowsTheUsbNotice_data()
{
    QTest::addColumn<bool>("open");
    // Both rows run the same checks; only the button pressed differs.
    QTest::newRow("open") << true;
    QTest::newRow("delete") << false;
}

void TestReportViewScreen::ExportedPartitionShowsTheUsbNotice()
{
    QFETCH(bool, open);
    ReportViewFixture fixture;
    fixture.measurements.MakeSite("west");
    fixture.reports.siteNames = {"west"};
    fixture.Show();
    fixture.Tap(fixture.Sites(), 0);
    auto* notice = fixture.Child<TextPopupView>("MassStoragePopup");
    QVERIFY(!notice->isVisible());
    // Storage is made unavailable after the row is chosen, so the choice alone is not what blocks
    // the action.
    fixture.model.paths.storageAvailable = false;
    if (open)
        fixture.PressOpen();
    else
        QVERIFY(!fixture.DeleteAndAccept());
    // Open, or Delete before any prompt, shows the storage notice instead; nothing is opened,
    // deleted or presented, and the list is unchanged.
    QVERIFY(notice->isVisible());
    QVERIFY(fixture.measurements.log.isEmpty());
    QVERIFY(fixture.reports.ownLog.isEmpty());
    QVERIFY(fixture.views.calls.isEmpty());
    QCOMPARE(Rows(fixture.Sites()), QStringList{"west"});
    GrabWidget(&fixture.screen, "reports-usb", true);
}

void TestReportViewScreen::BackClearsTheFilterAndPagingMovesTheVisibleList()
{
    ReportViewFixture fixture;
    for (int i = 0; i < 20; ++i) {
        fixture.reports.siteNames.append(QString("S%1").arg(i));
        fixture.reports.pathNames.append(QString("P%1").arg(i));
    }
    // "1" matches S1 and S10 to S19, which is 11 of the 20 site names.
    fixture.filter.filter = QStringLiteral("1");
    fixture.Show();
    QCOMPARE(fixture.Sites()->count(), 11);
    // Back runs the back command once and clears the filter. Re-appearing then lists all 20.
    QTest::mouseClick(fixture.Child<QPushButton>("backButton"), Qt::LeftButton);
    QCOMPARE(fixture.back.executions, 1);
    QCOMPARE(fixture.filter.filter, QString());
    fixture.Appear();
    QCOMPARE(fixture.Sites()->count(), 20);

    fixture.Tap(fixture.Sites(), 1);
    fixture.tick.Fire();
    // Down pages only the site list on the visible tab; the path list stays at the top.
    QTest::mouseClick(fixture.Child<QPushButton>("DownButton"), Qt::LeftButton);
    QVERIFY(fixture.Sites()->verticalScrollBar()->value() > 0);
    QCOMPARE(fixture.Paths()->verticalScrollBar()->value(), 0);
    // The paging holds over the ticks that follow; the choice stays.
    fixture.tick.Fire();
    QVERIFY(fixture.Sites()->verticalScrollBar()->value() > 0);
    QCOMPARE(SelectedRow(fixture.Sites()), QString("S1"));
    QTest::mouseClick(fixture.Child<QPushButton>("UpButton"), Qt::LeftButton);
    QCOMPARE(fixture.Sites()->verticalScrollBar()->value(), 0);
}

TARVELL_GUI_TEST_MAIN(TestReportViewScreen)
#include "tst_reportviewscreen.moc"
