/*
 * Drives the report screens and the preload screens together over real report commands and models,
 * instead of one screen against recorders. ReportFlowFixture copies the report fixture's managers
 * into the GUI test model and registers the open, step and delete commands. FlowFixture gives the
 * preload screens the scripted path manager and a user folder from which CSV files are read. In
 * each test a screen is opened through OpenScreen, made to appear with ScreenWillAppear followed
 * by a tick of the manual timer, and then driven by clicks on widgets found by object name.
 * Because the view managers only record, the test itself sets the current screen and makes the
 * next one appear.
 */
#include "PathPreloadScreen.h"
#include "ReportFilterScreen.h"
#include "ReportTableScreen.h"
#include "ReportViewScreen.h"
#include "SitePreloadScreen.h"

#include "ChoicePromptView.h"
#include "DeleteReportCommand.h"
#include "DeleteReportMeasurementCommand.h"
#include "DevicePath.h"
#include "GoToNextMeasurementCommand.h"
#include "GoToPreviousMeasurementCommand.h"
#include "IconPopupView.h"
#include "OpenReportCommand.h"
#include "ReportFixture.h"
#include "ScreenChildren.h"
#include "SiteReportTableView.h"
#include "TextPopupView.h"
#include "GuiTestApplicationModel.h"
#include "IBooleanSetting.h"
#include "INumericSetting.h"
#include "ManualTick.h"
#include "PathPreloaderModel.h"
#include "PreferencesModel.h"
#include "RecordingCommand.h"
#include "RecordingViewManager.h"
#include "ScriptedStoragePathManager.h"
#include "SitePreloaderModel.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>

namespace
{
// The instrument's folders in the test's root, with the program's own path manager.
struct FlowFixture
{
    FlowFixture()
    {
        // mkpath also creates any missing parent folders, and it succeeds if the mapped folder
        // already exists.
        QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run")));
        model.pathManager = &paths;
        model.viewManager = &views;
        model.commands.insert(GoBackToPreviousScreen, &back);
    }
    bool PutUserFile(const QString& name, const QByteArray& contents)
    {
        // The file goes into the folder that the scripted path manager returns for 9. That folder
        // is created with its parents when it is absent.
        const QDir folder = paths.GetDirectory(9);
        QDir().mkpath(folder.absolutePath());
        QFile file(folder.absoluteFilePath(name));
        // The result is true only if the file opened and every byte was written.
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }
    template <class Screen>
    void Open(Screen& screen)
    {
        OpenScreen(screen, &model, &tick);
    }
    template <class Screen>
    void Appear(Screen& screen)
    {
        // The tick comes right after ScreenWillAppear so that work the screen defers to its
        // animation timer has run before the test checks anything.
        screen.ScreenWillAppear(&model);
        tick.Fire();
    }

    ScriptedStoragePathManager paths;
    GuiTestApplicationModel model;
    RecordingViewManager views;
    RecordingCommand back;
    ManualTick tick;
};
}

// The report screens over the program's own report manager, browser, row formatter,
// filter and database in a root of their own (the report fixture), with the real report
// commands. The view manager only records: the test makes the screen it presents appear.
struct ReportFlowFixture
{
    ReportFlowFixture()
    {
        // The screens see the fixture's models through the GUI kit's application model,
        // which adds the commands, the buzzer and the device services.
        model.pathManager = reports.application.pathManager;
        model.logManager = reports.application.logManager;
        model.preferencesModel = reports.application.preferencesModel;
        model.alignmentDatabaseManager = reports.application.alignmentDatabaseManager;
        model.viewManager = reports.application.viewManager;
        model.reportRowFormatter = reports.application.reportRowFormatter;
        model.filterManager = reports.application.filterManager;
        model.reportMeasurementManager = reports.application.reportMeasurementManager;
        model.reportManager = reports.application.reportManager;
        model.noteManager = reports.application.noteManager;
        model.jobManager = reports.application.jobManager;
        // idle[id] default-constructs a RecordingCommand on first use. These two commands only
        // count their runs, and the model holds pointers into the map's entries.
        for (int id : {GoBackToPreviousScreen, ShowReportFilterScreen})
            model.commands.insert(id, &idle[id]);
        model.commands.insert(OpenReport, &open);
        model.commands.insert(GoToNextMeasurement, &next);
        model.commands.insert(GoToPreviousMeasurement, &previous);
        model.commands.insert(DeleteReportMeasurement, &deleteMeasurement);
        model.commands.insert(DeleteReport, &deleteReport);
        // Each real command is given the model only after every command has been registered in it.
        for (Command* command : QList<Command*>{&open, &next, &previous, &deleteMeasurement, &deleteReport})
            command->Construct(&model);
    }
    template <class Screen>
    void Open(Screen& screen)
    {
        OpenScreen(screen, &model, &tick);
    }
    template <class Screen>
    void Appear(Screen& screen)
    {
        screen.ScreenWillAppear(&model);
        tick.Fire();
    }
    // Checking for an empty list first means last() is never called on an empty list.
    QString LastNavigation() const { return reports.views.calls.isEmpty() ? QString() : reports.views.calls.last(); }

    ReportFixture reports;
    GuiTestApplicationModel model;
    QMap<int, RecordingCommand> idle;
    OpenReportCommand open;
    GoToNextMeasurementCommand next;
    GoToPreviousMeasurementCommand previous;
    DeleteReportMeasurementCommand deleteMeasurement;
    DeleteReportCommand deleteReport;
    ManualTick tick;
};

class TestReportFlow : public QObject
{
    Q_OBJECT

private slots:
    void PreloadedSitesFromTheOfficesFile();
    void PreloadedPathThresholdFromTheOfficesFile();
    void SearchOpenAndStepThroughAStoredReport();
};

void TestReportFlow::SearchOpenAndStepThroughAStoredReport()
{
    ReportFlowFixture fixture;
    const QDateTime morning(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    // The data is three measurements for the tower, one for "West" an hour later, and two for the
    // path report "P 7". The tower's "#" and accented letter go through the search and the lists
    // unchanged.
    fixture.reports.AddSiteMeasurements(3, "Tower #2 é", morning);
    fixture.reports.AddSiteMeasurements(1, "West", morning.addSecs(3600));
    fixture.reports.AddPathMeasurements(2, "P 7", morning);

    // Search narrows the list to the tower.
    ReportFilterScreen search(nullptr);
    fixture.Open(search);
    search.ScreenWillAppear(&fixture.model);
    QTest::keyClicks(search.findChild<QLineEdit*>("FilterTextBox"), "#2");
    QTest::mouseClick(search.findChild<QPushButton*>("AcceptButton"), Qt::LeftButton);
    // The accepted text reaches the program's own filter manager.
    QCOMPARE(fixture.reports.filters.GetFilter(), QString("#2"));

    ReportViewScreen reports(nullptr);
    ReportTableScreen table(nullptr);
    fixture.Open(reports);
    fixture.Open(table);
    fixture.Appear(reports);
    auto* sites = reports.findChild<QListWidget*>("IDListView");
    auto* paths = reports.findChild<QListWidget*>("PathListView");
    // Of the two site names only "Tower #2 é" contains "#2". "P 7" does not, so the path list is
    // empty.
    QCOMPARE(Rows(sites), QStringList{"Tower #2 é"});
    QCOMPARE(Rows(paths), QStringList{});
    TapRow(sites, 0);
    QTest::mouseClick(reports.findChild<QPushButton*>("OpenReportButton"), Qt::LeftButton);
    // Opening a report presents a screen through the view manager and is expected to clear the
    // search filter.
    QCOMPARE(fixture.LastNavigation(), QString("PresentScreen 18"));
    QCOMPARE(fixture.reports.filters.GetFilter(), QString());
    // The view manager only records, so the test marks the table as current itself before the
    // table appears.
    fixture.reports.views.current = ReportTable;
    fixture.Appear(table);

    auto* title = table.findChild<QLabel*>("TitleLabel");
    auto* tableView = table.findChild<SiteReportTableView*>();
    auto* thumbnail = table.findChild<QLabel*>("ThumbnailLabel");
    auto* right = table.findChild<QPushButton*>("RightButton");
    auto* left = table.findChild<QPushButton*>("LeftButton");
    QCOMPARE(title->text(), fixture.reports.browser.MeasurementTitle());
    QVERIFY(title->text().startsWith("Tower #2 é, "));
    // The first of three measurements shows as "(1 of 3)".
    QVERIFY(title->text().endsWith(" (1 of 3)"));
    QCOMPARE(tableView->CellText(0, 0), QString("Antenna"));
    QCOMPARE(tableView->CellText(1, 0), fixture.reports.browser.CurrentSiteMeasurement()->SiteInformation()->AntennaPosition());
    // The drawn screenshot, not the grey of a missing one.
    QVERIFY(thumbnail->pixmap(Qt::ReturnByValue).toImage().pixelColor(100, 20) != QColor(128, 128, 128));
    // On the first measurement there is nothing before it, so only the forward step is enabled.
    QVERIFY(!left->isEnabled());
    QVERIFY(right->isEnabled());

    // The next measurement's screenshot is a link to a picture outside the partition, as a
    // USB host may leave it: it counts as missing, and its deletion leaves the picture.
    QTemporaryDir outside;
    const QString picture = outside.filePath("picture.jpg");
    {
        const auto report = fixture.reports.SiteReport("Tower #2 é");
        const QString shot = fixture.reports.SiteFolder("Tower #2 é").filePath(
            report->AlignmentData()->at(1)->ScreenShotFilename());
        // The screenshot is moved out of the partition, and a symbolic link to it is left under
        // its old name.
        QVERIFY(QFile::rename(shot, picture));
        QVERIFY(QFile::link(picture, shot));
    }
    QTest::mousePress(right, Qt::LeftButton);
    QVERIFY(title->text().endsWith(" (2 of 3)"));
    QVERIFY(left->isEnabled());
    QCOMPARE(thumbnail->pixmap(Qt::ReturnByValue).toImage().pixelColor(100, 20), QColor(128, 128, 128));
    // This is the image-name value cell: row 2 holds the headings, with "Image Name" in column 6,
    // and the value below it shows "---" for a screenshot counted as missing.
    QCOMPARE(tableView->CellText(3, 6), QString("---"));
    QVERIFY(!fixture.reports.browser.CurrentScreenshotExists());

    // The measurement shown goes after "Delete?"; the hourglass shows until the end.
    QSignalSpy ended(&fixture.deleteMeasurement, &Command::ExecuteFinished);
    QTest::mouseClick(table.findChild<QPushButton*>("DeleteButton"), Qt::LeftButton);
    // The prompt shows only after the tick.
    fixture.tick.Fire();
    QTest::mousePress(table.findChild<ChoicePromptView*>("DeletePrompt")->GetAcceptButton(), Qt::LeftButton);
    auto* hourglass = table.findChild<IconPopupView*>("BusyPopup");
    QVERIFY(hourglass->isVisible());
    // While the deletion runs, both steps are disabled.
    QVERIFY(!right->isEnabled());
    QVERIFY(!left->isEnabled());
    // The event loop runs for up to 5000 ms until ExecuteFinished is emitted.
    QVERIFY(ended.wait(5000));
    QVERIFY(!hourglass->isVisible());
    QCOMPARE(fixture.reports.SiteMeasurementCount("Tower #2 é"), 2);
    // The file outside the partition survives, so only the link was removed.
    QVERIFY(QFileInfo(picture).isFile());
    QVERIFY(title->text().endsWith(" of 2)"));
    QCOMPARE(title->text(), fixture.reports.browser.MeasurementTitle());

    // Back on the list, the whole path report goes; the site reports stay.
    fixture.Appear(reports);
    // The filter was cleared when the report opened, so both site reports are listed again, "West"
    // first.
    QCOMPARE(Rows(sites), QStringList({"West", "Tower #2 é"}));
    // Tab 1 holds the path list.
    reports.findChild<QTabWidget*>("AlignmentModeTabs")->setCurrentIndex(1);
    TapRow(paths, 0);
    QTest::mouseClick(reports.findChild<QPushButton*>("DeleteReportButton"), Qt::LeftButton);
    fixture.tick.Fire();
    QTest::mousePress(reports.findChild<ChoicePromptView*>("DeleteReportPrompt")->GetAcceptButton(), Qt::LeftButton);
    // The first tick shows the prompt. The second lets the deletion that followed the accept
    // complete before the lists are checked.
    fixture.tick.Fire();
    QCOMPARE(Rows(paths), QStringList{});
    QCOMPARE(Rows(sites), QStringList({"West", "Tower #2 é"}));
    QVERIFY(!fixture.reports.PathFolder("P 7").exists());
    QCOMPARE(fixture.reports.SiteMeasurementCount("Tower #2 é"), 2);
    // No storage hold is left after the deletion.
    QCOMPARE(fixture.reports.paths->Held(), 0);
}

void TestReportFlow::PreloadedSitesFromTheOfficesFile()
{
    FlowFixture fixture;
    QVERIFY(fixture.PutUserFile("database.csv", "Site,Sector,Antenna,Azimuth,Tilt,Roll,Latitude,Longitude\n"
                                                "Far North,A,1,10,0,0,45.2,-73\n"
                                                "Nord #3 é,B,2,20,1,0,45.01,-73\n"
                                                "South,C,3,30,2,0,44.9,-73\n"));
    SitePreloaderModel sites;
    sites.Construct(&fixture.model);
    fixture.model.sitePreloaderModel = &sites;
    // The header line is not counted as a site, so only the three data rows are loaded.
    QCOMPARE(sites.PreloadedSites()->size(), 3);

    SitePreloadScreen screen(nullptr);
    fixture.Open(screen);
    // At latitude 45.0, "Nord #3 é" is 0.01 away, "South" 0.1 and "Far North" 0.2. All share a
    // longitude, so the list is expected nearest first.
    fixture.model.gps.geolocation.UpdateGeolocation(45.0, -73.0, 10.0);
    fixture.Appear(screen);
    auto* list = screen.findChild<QListWidget*>("SitePreloadList");
    QCOMPARE(Rows(list), QStringList({"Nord #3 é", "South", "Far North"}));

    // Moved south: the next appearance sorts again.
    fixture.model.gps.geolocation.UpdateGeolocation(44.8, -73.0, 10.0);
    fixture.Appear(screen);
    QCOMPARE(Rows(list), QStringList({"South", "Nord #3 é", "Far North"}));
    // After the new sort, row 1 is "Nord #3 é". The pick must follow the current order and not the
    // earlier one.
    TapRow(list, 1);
    QTest::mouseClick(screen.findChild<QPushButton*>("AcceptButton"), Qt::LeftButton);
    QVERIFY(fixture.model.aligner.site);
    QCOMPARE(fixture.model.aligner.site->SiteIdentifier(), QString("Nord #3 é"));
    QCOMPARE(fixture.model.aligner.site->SectorIdentifier(), QString("B"));
    QCOMPARE(fixture.views.calls.count("GoBackToPreviousScreen"), 1);
    // No storage hold is left once the CSV file has been read.
    QCOMPARE(fixture.paths.Held(), 0);
}

void TestReportFlow::PreloadedPathThresholdFromTheOfficesFile()
{
    FlowFixture fixture;
    // "P-none" has a path length threshold of 0, and "P-750" has 750.
    QVERIFY(fixture.PutUserFile("mw-database.csv", "Path,Target Latitude,Target Longitude,Target HeightMeters,"
                                                   "Path Length Threshold,Latitude,Longitude\n"
                                                   "P-none,45.1,-73,30,0,45.0,-73\n"
                                                   "P-750,45.2,-73,30,750,45.05,-73\n"));
    PathPreloaderModel paths;
    paths.Construct(&fixture.model);
    fixture.model.pathPreloaderModel = &paths;
    INumericSetting* limit = fixture.model.preferences->GetPathLengthThresholdSetting();
    IBooleanSetting* limitOn = fixture.model.preferences->GetPathLengthThresholdEnabledSetting();
    // Preset values show whether picking a path changes the threshold settings or leaves them
    // alone.
    limit->SetValue(100.0);
    limitOn->SetValue(false);

    PathPreloadScreen screen(nullptr);
    fixture.Open(screen);
    fixture.model.gps.geolocation.UpdateGeolocation(45.0, -73.0, 10.0);
    fixture.Appear(screen);
    auto* list = screen.findChild<QListWidget*>("PathPreloadList");
    QCOMPARE(Rows(list), QStringList({"P-none", "P-750"}));
    auto* accept = screen.findChild<QPushButton*>("AcceptButton");
    TapRow(list, 0);
    QTest::mouseClick(accept, Qt::LeftButton);
    QCOMPARE(fixture.model.aligner.path->PathIdentifier(), QString("P-none"));
    // A path whose threshold is 0 leaves both the value and the enabled setting as they were.
    QCOMPARE(limit->GetValue(), 100.0);
    QCOMPARE(limitOn->GetValue(), false);

    fixture.Appear(screen);
    TapRow(list, 1);
    QTest::mouseClick(accept, Qt::LeftButton);
    QCOMPARE(fixture.model.aligner.path->PathIdentifier(), QString("P-750"));
    // A nonzero threshold is copied into the setting and also switches the threshold on.
    QCOMPARE(limit->GetValue(), 750.0);
    QCOMPARE(limitOn->GetValue(), true);
}

TARVELL_GUI_TEST_MAIN(TestReportFlow)
#include "tst_reportflow.moc"
