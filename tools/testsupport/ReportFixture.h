#pragma once

// An instrument of its own for tests and benchmarks of the save road and of everything
// that reads its reports (report screens, REST file routes): a fresh root with the
// program's folders, the real path manager (behind a counter of its locks) and
// preferences (WGS84, decimal degrees, metres, UTC), a version-7 database, the real
// report manager with its generators, note, filter, job, metadata, sync-file and
// user-file models, and fakes for the GNSS receiver, the measured orientation, the
// aligner and the view manager. The live values describe one antenna of site S1,
// sector A, antenna 2, measured at 45 N 7 E with 12 m entered by hand.
//
// Link the target with TarvellReportFixture.

#include "FakeApplicationModel.h"
#include "FakeGpsModel.h"
#include "FakeLogManager.h"
#include "FakeOrientationModel.h"
#include "RecordingAlignerModel.h"
#include "RecordingViewManager.h"
#include "ScriptedStoragePathManager.h"
#include "StoredMeasurements.h"
#include "TestRoot.h"

#include "AntennaAlignmentPdfReportData.h"
#include "DeviceEffects.h"
#include "FileManagerModel.h"
#include "FilterManager.h"
#include "Height.h"
#include "IEnumeratedSetting.h"
#include "JobManager.h"
#include "JobParserModel.h"
#include "MetadataManager.h"
#include "MutableGeolocation.h"
#include "NoteManager.h"
#include "PartitionFiles.h"
#include "PathAlignmentPdfReportData.h"
#include "PathInformation.h"
#include "PreferencesModel.h"
#include "ProcessLauncher.h"
#include "ReportManager.h"
#include "ReportMeasurementManager.h"
#include "ReportRowFormatter.h"
#include "SiteInformation.h"
#include "SyncfileModel.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <memory>

// A file's bytes on the host, or none when it cannot be read; and a file written whole on
// the host, its folders made.
namespace HostFiles
{
inline QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool Put(const QString& path, const QByteArray& bytes = QByteArray())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
}

// The screen the technician saw, drawn as the alignment screen is: a sky-to-ground
// gradient, bright panels with numbers and the cross-hairs, over camera grain, so that
// its JPEG at quality 65 weighs what the instrument's do (40 to 80 KB).
inline QImage DrawnScreenshot(int seed)
{
    QImage image(690, 480, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(seed) * 2654435761u + 1u);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(40));
            line[x] = qRgb(60 + y / 4 + grain, 90 + (x + seed * 7) % 90 + grain / 2, 150 - y / 6 + grain);
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::green, 3));
    painter.drawLine(345, 40, 345, 440);
    painter.drawLine(60, 240, 630, 240);
    painter.drawEllipse(QPoint(345, 240), 60 + seed % 40, 60 + seed % 40);
    QFont font = painter.font();
    font.setPixelSize(22);
    painter.setFont(font);
    for (int panel = 0; panel < 3; ++panel) {
        const QRect box(20 + panel * 225, 380, 200, 80);
        painter.fillRect(box, QColor(20, 20, 20, 200));
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter,
                         QStringLiteral("%1 %2").arg(QStringLiteral("AZ TL RL").mid(panel * 3, 2))
                             .arg(double(seed % 360) + panel * 0.25, 0, 'f', 2));
    }
    painter.end();
    return image;
}

inline QByteArray ScreenshotJpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 65);
    return bytes;
}

// A view manager whose screenshots are drawn screens, each a little different.
class DrawingViewManager final : public RecordingViewManager
{
public:
    QImage* TakeScreenshot() override
    {
        calls.append(QStringLiteral("TakeScreenshot"));
        return noScreenshot ? nullptr : new QImage(DrawnScreenshot(++shots));
    }
    bool noScreenshot = false;
    int shots = 0;
};

// What is cleared out of the way of the program's files on the data partition is told in
// the given log while this lives, as the application's log manager has it told.
class PartitionLog
{
public:
    explicit PartitionLog(ILogManager* log) { PartitionFiles::SetLog(log); }
    ~PartitionLog() { PartitionFiles::SetLog(nullptr); }
    PartitionLog(const PartitionLog&) = delete;
    PartitionLog& operator=(const PartitionLog&) = delete;
};

class ReportFixture
{
public:
    // A fixture of its own root and fresh database; with ownRoot false it works in the
    // instrument root already set and opens the database found there, as the instrument
    // does at its next start.
    explicit ReportFixture(bool ownRoot = true)
        : root(ownRoot ? std::make_unique<TestRoot>() : nullptr)
    {
        QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run")));
        // Only recorded: "sync" and the path manager's commands never run on this host.
        processEffect = std::make_unique<ScopedEffect<IProcessLauncher>>(DeviceEffects::Processes(), &processes);
        paths = std::make_unique<ScriptedStoragePathManager>();
        stored = std::make_unique<StoredMeasurements>(QStringLiteral("tarvell"), ownRoot);

        application.pathManager = paths.get();
        application.logManager = &log;
        application.versionString = QStringLiteral("2.12.15");
        application.preferencesModel = &preferences;
        application.alignmentDatabaseManager = stored.get();
        application.gpsModel = &gps;
        application.orientationModel = &orientation;
        application.alignerModel = &aligner;
        application.viewManager = &views;
        application.height = &height;
        application.reportRowFormatter = &formatter;
        application.jobParserModel = &parser;
        application.metadataManager = &metadata;
        application.jobManager = &jobs;
        application.noteManager = &notes;
        application.filterManager = &filters;
        application.reportMeasurementManager = &browser;
        application.syncfileModel = &sync;
        application.fileManagerModel = &files;
        application.reportManager = &manager;

        Select(preferences.GetDatumFormatSetting(), QStringLiteral("WGS84"));
        Select(preferences.GetCoordinateFormatSetting(), QStringLiteral("N-S Decimal Degrees"));
        Select(preferences.GetDistanceUnitsSetting(), QStringLiteral("Meters"));
        Select(preferences.GetTimeZoneSetting(), QStringLiteral("(GMT) Greenwich"));
        preferences.GetSerialNumberSetting()->SetValue(4711);
        preferences.GetGnssFirmwareVersionSetting()->SetValue(QStringLiteral("N/A"));
        preferences.GetHeightSourceSetting()->AssignValueWithKey(static_cast<unsigned>(HeightSource::Manual));
        height.SetManualHeight(12.0);

        orientation.orientation.UpdateOrientation(91.5f, 2.25f, -0.5f);
        gps.geolocation.UpdateGeolocation(45.0, 7.0, 300.0);
        gps.geolocation.UpdateDateAndTime(QDateTime(QDate(2026, 3, 5), QTime(10, 30), Qt::UTC));
        aligner.site = &site;
        aligner.path = &path;
        aligner.target.UpdateOrientation(10.0f, 1.0f, 0.0f);

        // In the application's order of construction.
        formatter.Construct(&application);
        parser.Construct(&application);
        metadata.Construct(&application);
        manager.Construct(&application);
        notes.Construct(&application);
        filters.Construct(&application);
        browser.Construct(&application);
        jobs.Construct(&application);
        sync.Construct(&application);
        files.Construct(&application);
        paths->Reset();
    }

    static bool Select(IEnumeratedSetting* setting, const QString& name)
    {
        for (unsigned i = 0; i < setting->AvailableValueCount(); ++i) {
            IEnumeratedSettingValue* value = setting->GetAvailableValue(i);
            if (value->AsciiMetadataName().startsWith(name) || value->DisplayName().startsWith(name)) {
                setting->SetCurrentValue(value);
                return true;
            }
        }
        return false;
    }

    // What the save command does: capture, then save.
    bool Save(QString* error = nullptr)
    {
        manager.CaptureMeasurementValues();
        manager.CaptureScreenshot();
        QString text;
        const bool saved = manager.SaveMeasurement(text);
        if (error)
            *error = text;
        return saved;
    }

    // Reads the jobs file again and selects its first work order, in job mode, as the
    // technician does before saving for it; false when there is none.
    bool SelectFirstWorkOrder()
    {
        jobs.ReloadJobs();
        if (jobs.Jobs()->isEmpty() || !jobs.SelectJob(jobs.Jobs()->first()))
            return false;
        aligner.SetJobMode(true);
        return true;
    }

    QDir Reports() const { return paths->GetDirectory(2); }
    QDir SiteFolder(const QString& siteId = QStringLiteral("S1")) const
    {
        return QDir(Reports().filePath(siteId + QStringLiteral("-A-Report")));
    }
    QDir PathFolder(const QString& pathId = QStringLiteral("P1")) const
    {
        return QDir(Reports().filePath(pathId + QStringLiteral("-M-Report")));
    }

    std::unique_ptr<AntennaAlignmentPdfReportData> SiteReport(QString siteId = QStringLiteral("S1")) const
    {
        return std::unique_ptr<AntennaAlignmentPdfReportData>(stored->database->GetAlignmentReportDataForSite(siteId));
    }
    std::unique_ptr<PathAlignmentPdfReportData> PathReport(const QString& pathId = QStringLiteral("P1")) const
    {
        return std::unique_ptr<PathAlignmentPdfReportData>(stored->database->GetPathAlignmentReportDataForSite(pathId));
    }
    int SiteMeasurementCount(const QString& siteId = QStringLiteral("S1")) const
    {
        auto report = SiteReport(siteId);
        return report && report->AlignmentData() ? report->AlignmentData()->size() : 0;
    }

    // Stores N measurements of a site straight into the database, on three sectors of
    // three antennas each, one in five with a note, a minute apart from `first`, each
    // with its screenshot in the report folder.
    void AddSiteMeasurements(int count, const QString& siteId = QStringLiteral("S1"),
                             const QDateTime& first = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC))
    {
        for (int i = 0; i < count; ++i) {
            const QString sector = QString(QLatin1Char(char('A' + i % 3)));
            const QString antenna = QString::number(1 + (i / 3) % 3);
            const QString note = i % 5 == 0 ? QStringLiteral("Bracket %1 retightened").arg(i) : QString();
            stored->SaveSite(siteId, sector, antenna, first.addSecs(60 * i), note,
                             {float(90 + i % 7), 2.0f, 0.25f});
        }
        PutMissingScreenshots(SiteReport(siteId).get());
    }

    // Stores N measurements of a site as AddSiteMeasurements does, in one transaction of
    // plain statements rather than a save apiece, with eight drawn screenshots shared out
    // among them: a site of a thousand measurements in a second rather than minutes.
    bool StoreSiteMeasurements(int count, const QString& siteId = QStringLiteral("S1"),
                               const QDateTime& first = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC))
    {
        const QString folder = DevicePath::Map(QStringLiteral("/opt/tarvell/database/"));
        sqlite3* connection = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(folder + QStringLiteral("tarvell.sqlite")).constData(), &connection,
                            SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(connection);
            return false;
        }
        auto execute = [connection](const QString& sql) {
            return sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        };
        const QString site = QString(siteId).replace(QLatin1Char('\''), QStringLiteral("''"));
        bool ok = execute(QStringLiteral("ATTACH DATABASE '%1' AS pathlength")
                              .arg(folder + QStringLiteral("tarvell_pathlength.sqlite")))
                  && execute(QStringLiteral("BEGIN"))
                  && execute(QStringLiteral("INSERT OR IGNORE INTO Sites (SiteIdentifier) VALUES ('%1')").arg(site));
        for (int i = 0; ok && i < count; ++i) {
            const QString note = i % 5 == 0 ? QStringLiteral("Bracket %1 retightened").arg(i) : QString();
            ok = execute(QStringLiteral(
                             "INSERT INTO Orientation (AzimuthDegrees,TiltDegrees,RollDegrees) VALUES (90,2,0);"
                             "INSERT INTO Orientation (AzimuthDegrees,TiltDegrees,RollDegrees) VALUES (%1,2,0.25);"
                             "INSERT INTO Geolocation (LatitudeDegreesNorth,LongitudeDegreesEast,ElevationMeters) "
                             "VALUES (45,7,300);"
                             "INSERT INTO Height (HeightInMeters,HeightType) VALUES (12,2);"
                             "INSERT INTO AntennaAlignment (SiteKey, SectorName, AntennaPosition, "
                             "AzimuthOffsetDegrees, TargetOrientationKey, LocationKey, LinuxTimeUTC, "
                             "MeasuredOrientationKey, SiteHeightKey, TiltInversionEnabled, Note, RollPrecision) "
                             "VALUES ((SELECT SiteKey FROM Sites WHERE SiteIdentifier='%2'), '%3', '%4', 0, "
                             "(SELECT MAX(OrientationKey)-1 FROM Orientation), (SELECT MAX(GeolocationKey) FROM "
                             "Geolocation), %5, (SELECT MAX(OrientationKey) FROM Orientation), (SELECT MAX(HeightKey) "
                             "FROM Height), 0, '%6', 1);"
                             "INSERT INTO AntennaAlignmentThresholds (AntennaAlignmentKey, SiteIdentifier, "
                             "AzimuthThreshold, TiltThreshold, RollThreshold) VALUES (last_insert_rowid(), (SELECT "
                             "SiteKey FROM Sites WHERE SiteIdentifier='%2'), 1, 1, 1);")
                             .arg(90 + i % 7)
                             .arg(site)
                             .arg(QChar('A' + i % 3))
                             .arg(1 + (i / 3) % 3)
                             .arg(first.addSecs(60 * i).toSecsSinceEpoch())
                             .arg(note));
        }
        ok = ok && execute(QStringLiteral("COMMIT"));
        sqlite3_close(connection);
        if (!ok)
            return false;
        QVector<QByteArray> screens;
        for (int seed = 1; seed <= 8; ++seed)
            screens << ScreenshotJpeg(DrawnScreenshot(seed));
        const auto report = SiteReport(siteId);
        if (!report || !report->AlignmentData())
            return false;
        const QDir reportFolder = paths->GetReportDirectory(static_cast<IPdfReportData*>(report.get()));
        int next = 0;
        for (IAntennaAlignmentReportData* measurement : *report->AlignmentData()) {
            QFile out(reportFolder.filePath(measurement->ScreenShotFilename()));
            if (out.exists())
                continue;
            const QByteArray& screen = screens[next++ % screens.size()];
            if (!out.open(QIODevice::WriteOnly) || out.write(screen) != screen.size())
                return false;
        }
        return true;
    }

    // Stores N measurements of a path, with their screenshots.
    void AddPathMeasurements(int count, const QString& pathId = QStringLiteral("P1"),
                             const QDateTime& first = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC))
    {
        for (int i = 0; i < count; ++i)
            stored->SavePath(pathId, first.addSecs(60 * i), i % 5 == 0 ? QStringLiteral("Fog at far end") : QString());
        PutMissingScreenshots(PathReport(pathId).get());
    }

    template <class Report>
    void PutMissingScreenshots(Report* report)
    {
        if (!report)
            return;
        const QDir folder = paths->GetReportDirectory(static_cast<IPdfReportData*>(report));
        int seed = 0;
        auto put = [&](IAlignmentReportData* measurement) {
            const QString file = folder.filePath(measurement->ScreenShotFilename());
            if (QFileInfo::exists(file))
                return;
            QFile out(file);
            if (out.open(QIODevice::WriteOnly))
                out.write(ScreenshotJpeg(DrawnScreenshot(++seed)));
        };
        if constexpr (std::is_same_v<Report, AntennaAlignmentPdfReportData>) {
            for (IAntennaAlignmentReportData* measurement : *report->AlignmentData())
                put(measurement);
        } else {
            for (IPathAlignmentReportData* measurement : *report->PathData())
                put(measurement);
        }
    }

    std::unique_ptr<TestRoot> root;
    RecordingProcessLauncher processes;
    std::unique_ptr<ScopedEffect<IProcessLauncher>> processEffect;
    FakeLogManager log;
    PartitionLog partitionLog{&log};
    FakeApplicationModel application;
    std::unique_ptr<ScriptedStoragePathManager> paths;
    std::unique_ptr<StoredMeasurements> stored;
    PreferencesModel preferences;
    FakeGpsModelOf<MutableGeolocation> gps;
    FakeOrientationModel orientation;
    RecordingAlignerModel aligner;
    DrawingViewManager views;
    Height height{0.0, HeightSource::Unknown};
    SiteInformation site{QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), 90.0f, 2.0f, 0.0f};
    PathInformation path{QStringLiteral("P1"), 45.01, 7.0, 120.0};
    ReportRowFormatter formatter;
    JobParserModel parser;
    MetadataManager metadata;
    NoteManager notes;
    FilterManager filters;
    ReportMeasurementManager browser;
    // "class": the screen of the same name is an enumerator of TarvellScreen.
    class JobManager jobs;
    SyncfileModel sync;
    FileManagerModel files;
    ReportManager manager;
};
