/*
 * Tests the report commands, which step between measurements, open a report, delete a measurement
 * and delete a report, against fake measurement, filter and report managers. ReportCommandFixture
 * wires the fakes into one model. Storage availability on the model's paths gates every command,
 * and the current screen also gates stepping. The subscriber log records announcements, while the
 * report manager's ownLog and the measurement manager's log record the calls the commands make on
 * them. Deleting a measurement finishes asynchronously, so those tests wait on ExecuteFinished.
 */
#include "DeleteReportCommand.h"
#include "DeleteReportMeasurementCommand.h"
#include "GoToNextMeasurementCommand.h"
#include "GoToPreviousMeasurementCommand.h"
#include "OpenReportCommand.h"

#include "FakeFilterManager.h"
#include "FakeReportMeasurementManager.h"
#include "GuiTestApplicationModel.h"
#include "ListingReportManager.h"
#include "RecordingCommandSubscriber.h"
#include "RecordingViewManager.h"
#include "TarvellTest.h"

namespace
{
// Wires the fakes into one model and starts on ReportTable. The report manager points at the same
// measurement fake, so a deletion through it changes the measurement count the tests read back.
struct ReportCommandFixture
{
    ReportCommandFixture()
    {
        model.viewManager = &views;
        model.reportMeasurementManager = &measurements;
        model.filterManager = &filter;
        model.reportManager = &reports;
        reports.measurements = &measurements;
        views.current = ReportTable;
    }
    // Construct comes before the subscription, which is enough here because the commands under
    // test announce only from Execute.
    template <class T>
    void Prepare(T& command)
    {
        command.Construct(&model);
        command.SubscribeToCommand(&subscriber);
    }

    GuiTestApplicationModel model;
    RecordingViewManager views;
    FakeReportMeasurementManager measurements;
    FakeFilterManager filter;
    ListingReportManager reports;
    QStringList log;
    // Depends on log being declared above it, since it receives log's address at construction.
    RecordingCommandSubscriber subscriber{QStringLiteral("s"), &log};
};
}

class TestReportCommands : public QObject
{
    Q_OBJECT

private slots:
    void StepsOnlyWithinTheReportOnTheTable_data();
    void StepsOnlyWithinTheReportOnTheTable();
    void OpenShowsTheChosenReportUnfiltered_data();
    void OpenShowsTheChosenReportUnfiltered();
    void OpenWhileExportedDoesNothing();
    void DeleteMeasurementEndsAfterItsTimer_data();
    void DeleteMeasurementEndsAfterItsTimer();
    void DeleteReportRemovesTheSelectorsReport();
    void NoDeletionWhileExported();
};

// Stepping works only on screen 18 with storage available and the flag set. Worked example: the
// "middle" row starts at index 1 of 3, so next moves to 2 and previous moves to 0; at "first"
// previous is off, and at "last" next is off.
void TestReportCommands::StepsOnlyWithinTheReportOnTheTable_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("storage");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<bool>("nextEnabled");
    QTest::addColumn<bool>("previousEnabled");
    // Three measurements in the report.
    QTest::newRow("first") << 18 << true << 0 << true << true << false;
    QTest::newRow("middle") << 18 << true << 1 << true << true << true;
    QTest::newRow("last") << 18 << true << 2 << true << false << true;
    QTest::newRow("other screen") << 6 << true << 1 << true << false << false;
    QTest::newRow("exported") << 18 << false << 1 << true << false << false;
    QTest::newRow("disabled") << 18 << true << 1 << false << false << false;
}

void TestReportCommands::StepsOnlyWithinTheReportOnTheTable()
{
    QFETCH(int, screen);
    QFETCH(bool, storage);
    QFETCH(int, index);
    QFETCH(bool, flag);
    QFETCH(bool, nextEnabled);
    QFETCH(bool, previousEnabled);
    ReportCommandFixture fixture;
    // Three measurements with the same site name form the one report loaded below.
    for (int i = 0; i < 3; ++i)
        fixture.measurements.MakeSite("north");
    QString name("north");
    QVERIFY(fixture.measurements.LoadReport(ReportMode::Site, name));
    fixture.measurements.index = index;
    fixture.views.current = static_cast<TarvellScreen>(screen);
    fixture.model.paths.storageAvailable = storage;
    GoToNextMeasurementCommand next;
    GoToPreviousMeasurementCommand previous;
    // Before Prepare there is no model, so both commands report disabled.
    QVERIFY(!next.IsEnabled());
    QVERIFY(!previous.IsEnabled());
    fixture.Prepare(next);
    fixture.Prepare(previous);
    if (!flag) {
        next.Disable();
        previous.Disable();
    }
    QCOMPARE(next.IsEnabled(), nextEnabled);
    QCOMPARE(previous.IsEnabled(), previousEnabled);

    next.Execute();
    QCOMPARE(fixture.measurements.index, nextEnabled ? index + 1 : index);
    // The index is reset so that previous is tested from the same starting point as next.
    fixture.measurements.index = index;
    previous.Execute();
    QCOMPARE(fixture.measurements.index, previousEnabled ? index - 1 : index);
    QStringList expected;
    if (nextEnabled)
        expected << "s started 27" << "s finished 27 0";
    if (previousEnabled)
        expected << "s started 28" << "s finished 28 0";
    QCOMPARE(fixture.log, expected);
}

// The name match is case-sensitive: "tower #2 é" does not open "Tower #2 é", and "P 8" was never
// created. The non-ASCII name checks that the name passes through unchanged.
void TestReportCommands::OpenShowsTheChosenReportUnfiltered_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("opens");
    QTest::newRow("site") << 0 << "Tower #2 é" << true;
    QTest::newRow("path") << 1 << "P 7" << true;
    QTest::newRow("other case") << 0 << "tower #2 é" << false;
    QTest::newRow("gone meanwhile") << 1 << "P 8" << false;
}

// The command stays enabled even when the chosen report is absent. Failure shows only in the
// finished result (1), with the "7" filter, the screen and the view calls left untouched. Success
// clears the filter and presents the report.
void TestReportCommands::OpenShowsTheChosenReportUnfiltered()
{
    QFETCH(int, mode);
    QFETCH(QString, chosen);
    QFETCH(bool, opens);
    ReportCommandFixture fixture;
    fixture.measurements.MakeSite("Tower #2 é");
    fixture.measurements.MakePath("P 7");
    fixture.views.current = ReportView;
    fixture.filter.filter = QStringLiteral("7");
    IReportSelector* selector = fixture.measurements.GetReportSelector();
    selector->UpdateSelectedReportMode(static_cast<ReportMode>(mode));
    // Modes by data row: 0 is a site and 1 is a path.
    if (mode == 0)
        selector->UpdateSelectedSiteID(chosen);
    else
        selector->UpdatedSelectedPathID(chosen);

    OpenReportCommand open;
    fixture.Prepare(open);
    QVERIFY(open.IsEnabled());
    open.Execute();
    if (opens) {
        QCOMPARE(fixture.measurements.CurrentReportName(), chosen);
        QCOMPARE(static_cast<int>(fixture.measurements.CurrentReportMode()), mode);
        QCOMPARE(fixture.filter.filter, QString());
        QCOMPARE(fixture.views.calls, QStringList{"PresentScreen 18"});
        QCOMPARE(fixture.log, QStringList({"s started 23", "s finished 23 0"}));
    } else {
        QCOMPARE(fixture.filter.filter, QString("7"));
        QVERIFY(fixture.views.calls.isEmpty());
        QCOMPARE(fixture.views.current, ReportView);
        QCOMPARE(fixture.log, QStringList({"s started 23", "s finished 23 1"}));
    }
}

// With storage unavailable the command is disabled, and Execute touches neither the subscriber,
// the measurement manager nor the views.
void TestReportCommands::OpenWhileExportedDoesNothing()
{
    ReportCommandFixture fixture;
    fixture.measurements.MakeSite("north");
    fixture.measurements.GetReportSelector()->UpdateSelectedSiteID("north");
    fixture.model.paths.storageAvailable = false;
    OpenReportCommand open;
    fixture.Prepare(open);
    QVERIFY(!open.IsEnabled());
    open.Execute();
    QVERIFY(fixture.log.isEmpty());
    QVERIFY(fixture.measurements.log.isEmpty());
    QVERIFY(fixture.views.calls.isEmpty());
}

void TestReportCommands::DeleteMeasurementEndsAfterItsTimer_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("deleted") << true;
    QTest::newRow("failed") << false;
}

// Two measurements are loaded, so a successful deletion leaves 1 and a refused one leaves 2.
// Either way the result code follows the report manager's deleteResult (0 or 1).
void TestReportCommands::DeleteMeasurementEndsAfterItsTimer()
{
    QFETCH(bool, deleted);
    ReportCommandFixture fixture;
    fixture.reports.deleteResult = deleted;
    for (int i = 0; i < 2; ++i)
        fixture.measurements.MakeSite("north");
    QString name("north");
    QVERIFY(fixture.measurements.LoadReport(ReportMode::Site, name));
    DeleteReportMeasurementCommand command;
    fixture.Prepare(command);
    QVERIFY(command.IsEnabled());
    QSignalSpy finished(&command, &Command::ExecuteFinished);

    command.Execute();
    // The start at once, the deletion later; a second request meanwhile is no second run.
    QCOMPARE(fixture.log, QStringList{"s started 21"});
    QVERIFY(fixture.reports.ownLog.isEmpty());
    // This call lands while the first deletion is still pending and must not start another.
    command.Execute();
    // The wait is bounded at five seconds; the deletion has to finish within it.
    QVERIFY(finished.wait(5000));
    QCOMPARE(fixture.reports.ownLog, QStringList{"DeleteMeasurement"});
    QCOMPARE(fixture.log, QStringList({"s started 21", QString("s finished 21 %1").arg(deleted ? 0 : 1)}));
    QCOMPARE(fixture.measurements.MeasurementCount(), deleted ? 1 : 2);
    // The extra wait gives a second run time to finish, if one had been started, before finished
    // is counted.
    QTest::qWait(150);
    QCOMPARE(finished.size(), 1);
}

// Both a site and a path named "north" are selected, but in site mode only the selected site
// "Tower #2 é" is removed; both "north" entries remain.
void TestReportCommands::DeleteReportRemovesTheSelectorsReport()
{
    ReportCommandFixture fixture;
    fixture.reports.siteNames = {"north", "Tower #2 é"};
    fixture.reports.pathNames = {"north"};
    IReportSelector* selector = fixture.measurements.GetReportSelector();
    selector->UpdateSelectedReportMode(ReportMode::Site);
    selector->UpdateSelectedSiteID("Tower #2 é");
    selector->UpdatedSelectedPathID("north");
    DeleteReportCommand command;
    fixture.Prepare(command);
    command.Execute();
    // The manager's own answer (always false) does not make it a failure.
    QCOMPARE(fixture.reports.ownLog, QStringList{"DeleteSelectedReport site Tower #2 é"});
    QCOMPARE(fixture.reports.siteNames, QVector<QString>{"north"});
    QCOMPARE(fixture.reports.pathNames, QVector<QString>{"north"});
    QCOMPARE(fixture.log, QStringList({"s started 20", "s finished 20 0"}));
}

// Both deletion commands are disabled while storage is unavailable. The wait covers the
// measurement deletion's delayed stage, so a late call would still be caught.
void TestReportCommands::NoDeletionWhileExported()
{
    ReportCommandFixture fixture;
    fixture.reports.siteNames = {"north"};
    fixture.measurements.MakeSite("north");
    QString name("north");
    QVERIFY(fixture.measurements.LoadReport(ReportMode::Site, name));
    fixture.measurements.GetReportSelector()->UpdateSelectedSiteID("north");
    fixture.model.paths.storageAvailable = false;
    DeleteReportCommand deleteReport;
    DeleteReportMeasurementCommand deleteMeasurement;
    fixture.Prepare(deleteReport);
    fixture.Prepare(deleteMeasurement);
    QVERIFY(!deleteReport.IsEnabled());
    QVERIFY(!deleteMeasurement.IsEnabled());
    deleteReport.Execute();
    deleteMeasurement.Execute();
    QTest::qWait(150);
    QVERIFY(fixture.log.isEmpty());
    QVERIFY(fixture.reports.ownLog.isEmpty());
}

TARVELL_TEST_MAIN(TestReportCommands)
#include "tst_reportcommands.moc"
