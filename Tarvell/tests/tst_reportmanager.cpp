#include "ReportManager.h"

#include "AlignmentDatabaseVersion7.h"
#include "AntennaAlignmentReportData.h"
#include "DebugCapture.h"
#include "DevicePath.h"
#include "FakeApplicationModel.h"
#include "Geolocation.h"
#include "Height.h"
#include "IAlignmentDatabaseManager.h"
#include "MeasurementOptions.h"
#include "Orientation.h"
#include "PathAlignmentReportData.h"
#include "PathInformation.h"
#include "PathManager.h"
#include "SiteInformation.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace
{
class FixedDatabaseManager : public IAlignmentDatabaseManager
{
public:
    IAlignmentDatabase* GetDatabase() override { return database.get(); }
    std::unique_ptr<AlignmentDatabaseVersion7> database;
};

// A database holding one measurement each of the sites "kept" and "gone" and of the
// paths "kept" and "gone".
class Bench
{
public:
    Bench()
    {
        const QString folder = DevicePath::Map(QStringLiteral("/opt/tarvell/database"));
        QDir().mkpath(folder);
        QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run")));
        QFile::remove(folder + QStringLiteral("/orphans.sqlite"));
        QFile::remove(folder + QStringLiteral("/orphans_pathlength.sqlite"));
        databases.database.reset(AlignmentDatabaseVersion7::Create(folder + QStringLiteral("/orphans.sqlite"),
                                                                   folder + QStringLiteral("/orphans_pathlength.sqlite")));
        application.pathManager = &paths;
        application.alignmentDatabaseManager = &databases;
        Geolocation position(45.0, 7.0, 300.0, GpsDatum(0), QDateTime::currentDateTimeUtc(), true);
        Orientation measured(90.0f, 2.0f, 0.0f);
        Height height(12.0, HeightSource::Manual);
        MeasurementOptions options(0.0f, false, 1.0f, 1.0f, 1.0f, 100.0f, QString(), 1);
        for (const char* name : {"kept", "gone"}) {
            SiteInformation site(QString::fromLatin1(name), QStringLiteral("S1"), QStringLiteral("A1"), 90.0f, 2.0f,
                                 0.0f);
            delete databases.database->SaveAlignmentReportData(&site, &position,
                                                               &measured, &height,
                                                               QDateTime::currentDateTimeUtc(), &options);
            PathInformation path(QString::fromLatin1(name), 45.1, 7.1, 350.0);
            delete databases.database->SavePathReportData(&path, &position,
                                                          &measured,
                                                          &measured, &height,
                                                          QDateTime::currentDateTimeUtc(), &options);
        }
        SiteInformation keptSite(QStringLiteral("kept"), QString(), QString(), 0.0f, 0.0f, 0.0f);
        paths.GetReportDirectory(&keptSite, true);
        PathInformation keptPath(QStringLiteral("kept"), 0.0, 0.0, 0.0);
        paths.GetReportDirectory(&keptPath, true);
        manager.Construct(&application);
    }

    PathManager paths;
    FixedDatabaseManager databases;
    FakeApplicationModel application;
    ReportManager manager;
};
}

class TestReportManager : public QObject
{
    Q_OBJECT

private slots:
    void removesTheMeasurementsOfFoldersThatAreGone()
    {
        Bench bench;
        DebugCapture capture;
        bench.manager.RemoveOrphanedReports();
        QCOMPARE(bench.databases.database->GetSiteIdentifiers(), QVector<QString>{QStringLiteral("kept")});
        QCOMPARE(bench.databases.database->GetPathIdentifiers(), QVector<QString>{QStringLiteral("kept")});
        QCOMPARE(capture.Count(QStringLiteral("Deleting site gone")), 1);
        QCOMPARE(capture.Count(QStringLiteral("Deleting path gone")), 1);
        QVERIFY(!bench.paths.IsStorageLocked());
    }

    void leavesEverythingWhileTheStorageIsExported()
    {
        Bench bench;
        QFile exported(DevicePath::Map(QStringLiteral("/var/run/inotify-msd-lock")));
        QVERIFY(exported.open(QIODevice::WriteOnly));
        exported.close();
        bench.manager.RemoveOrphanedReports();
        QVERIFY(exported.remove());
        QCOMPARE(bench.databases.database->GetSiteIdentifiers().size(), 2);
        QCOMPARE(bench.databases.database->GetPathIdentifiers().size(), 2);
    }

    void needsADatabase()
    {
        PathManager paths;
        FixedDatabaseManager none;
        FakeApplicationModel application;
        application.pathManager = &paths;
        application.alignmentDatabaseManager = &none;
        ReportManager manager;
        manager.RemoveOrphanedReports();  // before Construct
        manager.Construct(&application);
        manager.RemoveOrphanedReports();
        QVERIFY(!paths.IsStorageLocked());
    }
};

TARVELL_TEST_MAIN(TestReportManager)
#include "tst_reportmanager.moc"
