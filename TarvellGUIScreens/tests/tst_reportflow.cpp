#include "PathPreloadScreen.h"
#include "SitePreloadScreen.h"

#include "DevicePath.h"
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
#include <QListWidget>
#include <QPushButton>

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

class TestReportFlow : public QObject
{
    Q_OBJECT

private slots:
    void PreloadedSitesFromTheOfficesFile();
    void PreloadedPathThresholdFromTheOfficesFile();
};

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
