#include "ReportManager.h"

#include "AlignmentDatabaseVersion7.h"
#include "AntennaAlignmentPdfReportData.h"
#include "DevicePath.h"
#include "FakeApplicationModel.h"
#include "FakeGpsModel.h"
#include "FakeOrientationModel.h"
#include "IAlignmentDatabaseManager.h"
#include "IAntennaAlignmentReportData.h"
#include "IPathAlignmentReportData.h"
#include "MutableGeolocation.h"
#include "PathAlignmentPdfReportData.h"
#include "PathInformation.h"
#include "PathManager.h"
#include "PreferencesModel.h"
#include "RecordingAlignerModel.h"
#include "RecordingViewManager.h"
#include "SiteInformation.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <memory>

namespace
{
class FixedDatabaseManager : public IAlignmentDatabaseManager
{
public:
    IAlignmentDatabase* GetDatabase() override { return database.get(); }
    std::unique_ptr<AlignmentDatabaseVersion7> database;
};

// An empty database on the instrument's partition, the live values of a measurement at
// site "S1" (azimuth 91.5, tilt 2.25, roll -0.5, at 45 N 7 E, 12 m entered by hand) and
// the alignment screen showing.
class Bench
{
public:
    Bench()
    {
        const QString folder = DevicePath::Map(QStringLiteral("/opt/tarvell/database"));
        QDir().mkpath(folder);
        QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run")));
        QFile::remove(folder + QStringLiteral("/save.sqlite"));
        QFile::remove(folder + QStringLiteral("/save_pathlength.sqlite"));
        databases.database.reset(AlignmentDatabaseVersion7::Create(folder + QStringLiteral("/save.sqlite"),
                                                                   folder + QStringLiteral("/save_pathlength.sqlite")));
        application.pathManager = &paths;
        application.alignmentDatabaseManager = &databases;
        application.preferencesModel = &preferences;
        application.alignerModel = &aligner;
        application.gpsModel = &gps;
        application.orientationModel = &orientation;
        application.height = &height;
        application.viewManager = &views;

        orientation.orientation.UpdateOrientation(91.5f, 2.25f, -0.5f);
        gps.geolocation.UpdateGeolocation(45.0, 7.0, 300.0);
        QVERIFY(preferences.GetHeightSourceSetting()->AssignValueWithKey(2));
        height.SetManualHeight(12.0);
        aligner.site = &site;
        aligner.path = &path;
        manager.Construct(&application);
    }

    int SiteMeasurements()
    {
        QString name = QStringLiteral("S1");
        std::unique_ptr<AntennaAlignmentPdfReportData> report(
            databases.database->GetAlignmentReportDataForSite(name));
        return report && report->AlignmentData() ? report->AlignmentData()->size() : 0;
    }

    PathManager paths;
    FixedDatabaseManager databases;
    PreferencesModel preferences;
    RecordingAlignerModel aligner;
    FakeGpsModelOf<MutableGeolocation> gps;
    FakeOrientationModel orientation;
    Height height{0.0, HeightSource::Unknown};
    RecordingViewManager views;
    FakeApplicationModel application;
    SiteInformation site{QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("1"), 90.0f, 2.0f, 0.0f};
    PathInformation path{QStringLiteral("P1"), 45.1, 7.1, 350.0};
    ReportManager manager;
};
}

class TestReportManagerSave : public QObject
{
    Q_OBJECT

private slots:
    void storesTheCapturedSiteMeasurementWithItsScreenshot()
    {
        Bench bench;
        QVERIFY(bench.manager.CaptureMeasurementValues());
        QVERIFY(bench.manager.CaptureScreenshot());
        // What happens after the capture is not stored.
        bench.orientation.orientation.UpdateOrientation(0.0f, 0.0f, 0.0f);

        QString error = QStringLiteral("stale");
        QVERIFY(bench.manager.SaveMeasurement(error));
        QVERIFY(error.isEmpty());
        QVERIFY(!bench.paths.IsStorageLocked());

        QString name = QStringLiteral("S1");
        std::unique_ptr<AntennaAlignmentPdfReportData> report(
            bench.databases.database->GetAlignmentReportDataForSite(name));
        QVERIFY(report);
        QCOMPARE(report->AlignmentData()->size(), 1);
        IAntennaAlignmentReportData* stored = report->AlignmentData()->first();
        QCOMPARE(stored->MeasuredOrientation()->AzimuthInDegrees(), 91.5f);
        QCOMPARE(stored->MeasuredOrientation()->TiltInDegrees(), 2.25f);
        QCOMPARE(stored->MeasuredOrientation()->RollInDegrees(), -0.5f);
        QCOMPARE(stored->SiteGeolocation()->LatitudeInDegreesNorth(), 45.0);
        bool valid = false;
        QCOMPARE(stored->SiteHeight()->HeightValueByKey(HeightSource::Manual, &valid), 12.0);

        const QString image =
            bench.paths.GetReportDirectory(&bench.site, false).filePath(stored->ScreenShotFilename());
        QImageReader reader(image);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(690, 480));
    }

    void storesAPathMeasurement()
    {
        Bench bench;
        bench.aligner.mode = AlignmentInformationType::Path;
        bench.aligner.target.UpdateOrientation(10.0f, 1.0f, 0.0f);
        QVERIFY(bench.manager.CaptureMeasurementValues());
        QString error;
        QVERIFY(bench.manager.SaveMeasurement(error));
        std::unique_ptr<PathAlignmentPdfReportData> report(
            bench.databases.database->GetPathAlignmentReportDataForSite(QStringLiteral("P1")));
        QVERIFY(report);
        QCOMPARE(report->PathData()->size(), 1);
        QCOMPARE(report->PathData()->first()->MeasuredOrientation()->AzimuthInDegrees(), 91.5f);
        QCOMPARE(bench.SiteMeasurements(), 0);
    }

    void refusesWithAReason_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("error");
        QTest::newRow("partition exported") << "exported" << "Read/Write currently disabled";
        QTest::newRow("no database") << "no database" << "Database/storage not available.";
        QTest::newRow("no site") << "no site" << "Site information must be specified.";
        QTest::newRow("no path") << "no path" << "Path information must be specified.";
        QTest::newRow("neither site nor path mode") << "no mode" << "";
    }

    void refusesWithAReason()
    {
        QFETCH(QString, change);
        QFETCH(QString, error);
        Bench bench;
        QFile exported(DevicePath::Map(QStringLiteral("/var/run/inotify-msd-lock")));
        if (change == "exported") {
            QVERIFY(exported.open(QIODevice::WriteOnly));
            exported.close();
        } else if (change == "no database") {
            bench.application.alignmentDatabaseManager = nullptr;
        } else if (change == "no site") {
            bench.aligner.site = nullptr;
        } else if (change == "no path") {
            bench.aligner.mode = AlignmentInformationType::Path;
            bench.aligner.path = nullptr;
        } else if (change == "no mode") {
            bench.aligner.mode = static_cast<AlignmentInformationType>(2);
        }
        bench.manager.CaptureMeasurementValues();
        QString text = QStringLiteral("stale");
        const bool saved = bench.manager.SaveMeasurement(text);
        exported.remove();
        QVERIFY(!saved);
        QCOMPARE(text, error);
        QVERIFY(!bench.paths.IsStorageLocked());
        QCOMPARE(bench.SiteMeasurements(), 0);
    }

    void captureKeepsTheLastValidHeight()
    {
        Bench bench;
        QVERIFY(bench.manager.CaptureMeasurementValues());
        // The manual height is forgotten: the next capture keeps 12 m.
        Height unknown(0.0, HeightSource::Unknown);
        bench.application.height = &unknown;
        QVERIFY(bench.manager.CaptureMeasurementValues());
        bench.application.height = &bench.height;
        QString error;
        QVERIFY(bench.manager.SaveMeasurement(error));
        QString name = QStringLiteral("S1");
        std::unique_ptr<AntennaAlignmentPdfReportData> report(
            bench.databases.database->GetAlignmentReportDataForSite(name));
        bool valid = false;
        QCOMPARE(report->AlignmentData()->first()->SiteHeight()->HeightValueByKey(HeightSource::Manual, &valid),
                 12.0);

        // Without the live values there is nothing to capture.
        bench.application.orientationModel = nullptr;
        QVERIFY(!bench.manager.CaptureMeasurementValues());
    }
};

TARVELL_GUI_TEST_MAIN(TestReportManagerSave)
#include "tst_reportmanagersave.moc"
