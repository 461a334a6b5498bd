#include "PathPreloadScreen.h"
#include "ReportFilterScreen.h"
#include "ReportTableScreen.h"
#include "ReportViewScreen.h"
#include "SitePreloadScreen.h"

#include "DeleteReportMeasurementCommand.h"
#include "DevicePath.h"
#include "FilterManager.h"
#include "GoToNextMeasurementCommand.h"
#include "GoToPreviousMeasurementCommand.h"
#include "IAntennaAlignmentReportData.h"
#include "IReportSelector.h"
#include "ListingReportManager.h"
#include "OpenReportCommand.h"
#include "ReportMeasurementManager.h"
#include "ReportRowFormatter.h"
#include "SiteReportTableView.h"
#include "StoredMeasurements.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>

namespace
{
// The instrument's folders in the test's root, with the program's own path manager.
struct FlowFixture
{
    FlowFixture()
    {
        QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run")));
        model.pathManager = &paths;
        model.viewManager = &views;
        model.commands.insert(GoBackToPreviousScreen, &back);
    }
    bool PutUserFile(const QString& name, const QByteArray& contents)
    {
        const QDir folder = paths.GetDirectory(9);
        QDir().mkpath(folder.absolutePath());
        QFile file(folder.absoluteFilePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }
    template <class Screen>
    void Open(Screen& screen)
    {
        screen.resize(800, 480);
        screen.Construct(&model);
        screen.SetAnimationTimerProvider(&tick);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
    }
    template <class Screen>
    void Appear(Screen& screen)
    {
        screen.ScreenWillAppear(&model);
        tick.Fire();
    }

    ScriptedStoragePathManager paths;
    GuiTestApplicationModel model;
    RecordingViewManager views;
    RecordingCommand back;
    ManualTick tick;
};

QStringList Rows(QListWidget* list)
{
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows.append(list->item(row)->text());
    return rows;
}

void PickRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(row)).center());
}
}

// The report screens over the program's own report browser, row formatter, filter and
// database in the test's root. The view manager only records: the test makes the screen
// it presents appear.
struct ReportFlowFixture : FlowFixture
{
    ReportFlowFixture()
    {
        model.alignmentDatabaseManager = &stored;
        model.reportMeasurementManager = &browser;
        model.reportRowFormatter = &formatter;
        model.filterManager = &filter;
        model.reportManager = &reports;
        reports.filter = &filter;
        formatter.Construct(&model);
        filter.Construct(&model);
        browser.Construct(&model);
        for (int id : {ShowReportFilterScreen, DeleteReport})
            model.commands.insert(id, &idle[id]);
        model.commands.insert(OpenReport, &open);
        model.commands.insert(GoToNextMeasurement, &next);
        model.commands.insert(GoToPreviousMeasurement, &previous);
        model.commands.insert(DeleteReportMeasurement, &deleteMeasurement);
        for (Command* command : QList<Command*>{&open, &next, &previous, &deleteMeasurement})
            command->Construct(&model);
    }
    // A measurement of the site with its screenshot in the site's report folder.
    void SaveSite(const QString& site, const QString& sector, int minute, const QColor& picture)
    {
        const QDateTime time(QDate(2026, 12, 12), QTime(9, minute), Qt::UTC);
        stored.SaveSite(site, sector, "A", time);
        SiteInformation information(site, sector, "A", 0.0f, 0.0f, 0.0f);
        const QDir folder = paths.GetReportDirectory(&information, true);
        QImage image(690, 480, QImage::Format_RGB32);
        image.fill(picture);
        image.save(folder.filePath(QStringLiteral("KTX%1.JPG").arg(++saved, 3, 10, QLatin1Char('0'))), "JPG");
    }

    StoredMeasurements stored;
    ReportMeasurementManager browser;
    ReportRowFormatter formatter;
    FilterManager filter;
    ListingReportManager reports;
    QMap<int, RecordingCommand> idle;
    OpenReportCommand open;
    GoToNextMeasurementCommand next;
    GoToPreviousMeasurementCommand previous;
    DeleteReportMeasurementCommand deleteMeasurement;
    int saved = 0;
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
    fixture.SaveSite("Tower #2 é", "1", 0, QColor(255, 128, 0));
    fixture.SaveSite("Tower #2 é", "2", 5, QColor(0, 64, 255));
    fixture.reports.siteNames = {"Tower #2 é", "West"};

    // Search narrows the list to the tower.
    ReportFilterScreen search(nullptr);
    fixture.Open(search);
    search.ScreenWillAppear(&fixture.model);
    QTest::keyClicks(search.findChild<QLineEdit*>("FilterTextBox"), "#2");
    QTest::mouseClick(search.findChild<QPushButton*>("AcceptButton"), Qt::LeftButton);
    QCOMPARE(fixture.filter.GetFilter(), QString("#2"));

    ReportViewScreen reports(nullptr);
    ReportTableScreen table(nullptr);
    fixture.Open(reports);
    fixture.Open(table);
    fixture.Appear(reports);
    auto* sites = reports.findChild<QListWidget*>("IDListView");
    QCOMPARE(Rows(sites), QStringList{"Tower #2 é"});
    PickRow(sites, 0);
    QTest::mouseClick(reports.findChild<QPushButton*>("OpenReportButton"), Qt::LeftButton);
    QCOMPARE(fixture.views.calls.last(), QString("PresentScreen 18"));
    QCOMPARE(fixture.filter.GetFilter(), QString());
    fixture.views.current = ReportTable;
    fixture.Appear(table);

    auto* title = table.findChild<QLabel*>("TitleLabel");
    auto* tableView = table.findChild<SiteReportTableView*>();
    auto* thumbnail = table.findChild<QLabel*>("ThumbnailLabel");
    QCOMPARE(title->text(), QString("Tower #2 é, 1, A (1 of 2)"));
    QCOMPARE(tableView->CellText(0, 0), QString("Antenna"));
    QCOMPARE(tableView->CellText(1, 0), QString("A"));
    QCOMPARE(tableView->CellText(3, 6), QString("KTX001"));
    QVERIFY(qAbs(thumbnail->pixmap(Qt::ReturnByValue).toImage().pixelColor(100, 70).red() - 255) < 24);

    QTest::mousePress(table.findChild<QPushButton*>("RightButton"), Qt::LeftButton);
    QCOMPARE(title->text(), QString("Tower #2 é, 2, A (2 of 2)"));
    QCOMPARE(tableView->CellText(3, 6), QString("KTX002"));
    QVERIFY(qAbs(thumbnail->pixmap(Qt::ReturnByValue).toImage().pixelColor(100, 70).blue() - 255) < 24);
    QVERIFY(!table.findChild<QPushButton*>("RightButton")->isEnabled());
    QVERIFY(table.findChild<QPushButton*>("LeftButton")->isEnabled());
    QCOMPARE(fixture.paths.Held(), 0);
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
    QCOMPARE(sites.PreloadedSites()->size(), 3);

    SitePreloadScreen screen(nullptr);
    fixture.Open(screen);
    fixture.model.gps.geolocation.UpdateGeolocation(45.0, -73.0, 10.0);
    fixture.Appear(screen);
    auto* list = screen.findChild<QListWidget*>("SitePreloadList");
    QCOMPARE(Rows(list), QStringList({"Nord #3 é", "South", "Far North"}));

    // Moved south: the next appearance sorts again.
    fixture.model.gps.geolocation.UpdateGeolocation(44.8, -73.0, 10.0);
    fixture.Appear(screen);
    QCOMPARE(Rows(list), QStringList({"South", "Nord #3 é", "Far North"}));
    PickRow(list, 1);
    QTest::mouseClick(screen.findChild<QPushButton*>("AcceptButton"), Qt::LeftButton);
    QVERIFY(fixture.model.aligner.site);
    QCOMPARE(fixture.model.aligner.site->SiteIdentifier(), QString("Nord #3 é"));
    QCOMPARE(fixture.model.aligner.site->SectorIdentifier(), QString("B"));
    QCOMPARE(fixture.views.calls.count("GoBackToPreviousScreen"), 1);
    QCOMPARE(fixture.paths.Held(), 0);
}

void TestReportFlow::PreloadedPathThresholdFromTheOfficesFile()
{
    FlowFixture fixture;
    QVERIFY(fixture.PutUserFile("mw-database.csv", "Path,Target Latitude,Target Longitude,Target HeightMeters,"
                                                   "Path Length Threshold,Latitude,Longitude\n"
                                                   "P-none,45.1,-73,30,0,45.0,-73\n"
                                                   "P-750,45.2,-73,30,750,45.05,-73\n"));
    PathPreloaderModel paths;
    paths.Construct(&fixture.model);
    fixture.model.pathPreloaderModel = &paths;
    INumericSetting* limit = fixture.model.preferences->GetPathLengthThresholdSetting();
    IBooleanSetting* limitOn = fixture.model.preferences->GetPathLengthThresholdEnabledSetting();
    limit->SetValue(100.0);
    limitOn->SetValue(false);

    PathPreloadScreen screen(nullptr);
    fixture.Open(screen);
    fixture.model.gps.geolocation.UpdateGeolocation(45.0, -73.0, 10.0);
    fixture.Appear(screen);
    auto* list = screen.findChild<QListWidget*>("PathPreloadList");
    QCOMPARE(Rows(list), QStringList({"P-none", "P-750"}));
    auto* accept = screen.findChild<QPushButton*>("AcceptButton");
    PickRow(list, 0);
    QTest::mouseClick(accept, Qt::LeftButton);
    QCOMPARE(fixture.model.aligner.path->PathIdentifier(), QString("P-none"));
    QCOMPARE(limit->GetValue(), 100.0);
    QCOMPARE(limitOn->GetValue(), false);

    fixture.Appear(screen);
    PickRow(list, 1);
    QTest::mouseClick(accept, Qt::LeftButton);
    QCOMPARE(fixture.model.aligner.path->PathIdentifier(), QString("P-750"));
    QCOMPARE(limit->GetValue(), 750.0);
    QCOMPARE(limitOn->GetValue(), true);
}

TARVELL_GUI_TEST_MAIN(TestReportFlow)
#include "tst_reportflow.moc"
