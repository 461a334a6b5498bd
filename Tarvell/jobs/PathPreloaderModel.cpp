#include "PathPreloaderModel.h"

#include "CsvParser.h"
#include "Geolocation.h"
#include "IApplicationModel.h"
#include "IDatumFormatSetting.h"
#include "IGeoidFormatSetting.h"
#include "ILogManager.h"
#include "IPathManager.h"
#include "IPreferencesModel.h"
#include "PathInformation.h"
#include "PathSafety.h"
#include "PreloadCsvFile.h"
#include "PreloadedPath.h"
#include "StorageLockGuard.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace
{
const QString FilePattern = QStringLiteral("mw-database*.csv");
const int UserFileRootId = 9;
const int DatabaseFolderId = 1;
const double FeetPerMetre = 3.28083989501;

const QString HeightMetres = QStringLiteral("Target HeightMeters");
const QString HeightFeet = QStringLiteral("Target HeightFeet");
const int HeaderCount = 7;
}

struct PathPreloaderModel::Target
{
    std::unique_ptr<PathInformation> information;
    std::unique_ptr<Geolocation> position;
    std::unique_ptr<PreloadedPath> path;
};

PathPreloaderModel::PathPreloaderModel() : m_csvParser(std::make_unique<CsvParser>())
{
}

PathPreloaderModel::~PathPreloaderModel() = default;

void PathPreloaderModel::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!m_applicationModel)
        return;
    StorageLockGuard lock(m_applicationModel->GetPathManager());
    if (!lock)
        return;
    LoadPreloadedPaths();
}

void PathPreloaderModel::Shutdown()
{
}

QVector<IPreloadedPath*>* PathPreloaderModel::PreloadedPaths()
{
    return &m_preloadedPaths;
}

int PathPreloaderModel::RejectedRowCount()
{
    return m_rejectedRowCount;
}

void PathPreloaderModel::SortByDistance(IGeolocation* position)
{
    for (IPreloadedPath* path : m_preloadedPaths) {
        bool ok = false;
        path->CalculateDistance(position, &ok);
    }
    std::stable_sort(m_preloadedPaths.begin(), m_preloadedPaths.end(), [](IPreloadedPath* a, IPreloadedPath* b) {
        bool aValid = false;
        bool bValid = false;
        const double aDistance = a->LastCalculatedDistance(&aValid);
        const double bDistance = b->LastCalculatedDistance(&bValid);
        aValid = aValid && std::isfinite(aDistance);
        bValid = bValid && std::isfinite(bDistance);
        if (aValid != bValid)
            return !aValid;
        return aValid && aDistance < bDistance;
    });
}

void PathPreloaderModel::LoadPreloadedPaths()
{
    IPathManager* paths = m_applicationModel->GetPathManager();
    const QDir userFileRoot = paths->GetDirectory(UserFileRootId);
    const QDir databaseFolder = paths->GetDirectory(DatabaseFolderId);

    bool found = false;
    const QString newFile = PreloadCsvFile::Find(userFileRoot, FilePattern, &found);
    if (found) {
        qDebug().noquote() << QStringLiteral("Got path preload filename (new) ") + newFile;
        ParsePathCsv(newFile);
        // A new file replaces the kept one whatever it held.
        PreloadCsvFile::Store(newFile, databaseFolder, userFileRoot, FilePattern);
        return;
    }
    const QString keptFile = PreloadCsvFile::Find(databaseFolder, FilePattern, &found);
    if (found) {
        qDebug().noquote() << QStringLiteral("Got path preload filename (in database folder) ") + keptFile;
        ParsePathCsv(keptFile);
    }
}

void PathPreloaderModel::ParsePathCsv(const QString& path)
{
    ClearTargets();
    if (!m_csvParser->Parse(path))
        return;
    bool valid = false;
    const QVector<QStringList>* rows = m_csvParser->GetContents(&valid);
    if (!rows || !valid || rows->isEmpty())
        return;

    const QStringList& header = rows->first();
    if (header.size() != HeaderCount || header[0] != QLatin1String("Path")
        || header[1] != QLatin1String("Target Latitude") || header[2] != QLatin1String("Target Longitude")
        || (header[3] != HeightMetres && header[3] != HeightFeet)
        || header[4] != QLatin1String("Path Length Threshold") || header[5] != QLatin1String("Latitude")
        || header[6] != QLatin1String("Longitude"))
        return;
    m_heightsInFeet = header[3] == HeightFeet;

    m_rejectedRowCount = 0;
    for (int i = 1; i < rows->size(); ++i) {
        if (!ParsePathRow(rows->at(i)))
            ++m_rejectedRowCount;
    }
}

bool PathPreloaderModel::ParsePathRow(const QStringList& row)
{
    if (row.size() != HeaderCount)
        return false;
    const QString pathIdentifier = row[0].trimmed();
    if (pathIdentifier.isEmpty())
        return false;
    // The identifier names the path's report folder: one that the technician could not
    // have typed would make every save of the path fail.
    if (!PathSafety::IsUsableIdentifier(PathSafety::IdentifierKind::Path, pathIdentifier)) {
        qDebug() << "Bad path identifier in CSV parse";
        return false;
    }
    double targetLatitude = 0;
    if (!PreloadCsvFile::ParseNumber(row[1], &targetLatitude) || std::fabs(targetLatitude) > 90)
        return false;
    double targetLongitude = 0;
    if (!PreloadCsvFile::ParseNumber(row[2], &targetLongitude) || std::fabs(targetLongitude) > 180)
        return false;
    double targetHeight = 0;
    if (!PreloadCsvFile::ParseNumber(row[3], &targetHeight) || targetHeight < 0)
        return false;
    double threshold = 0;
    if (!PreloadCsvFile::ParseNumber(row[4], &threshold) || threshold <= 0)
        threshold = -1;
    if (m_heightsInFeet) {
        targetHeight /= FeetPerMetre;
        if (threshold > 0)
            threshold /= FeetPerMetre;
    }
    // A bad near-end position keeps the path, without a position to sort it by.
    bool positionValid = true;
    double latitude = 0;
    if (!PreloadCsvFile::ParseNumber(row[5], &latitude) || std::fabs(latitude) > 90) {
        latitude = 0;
        positionValid = false;
    }
    double longitude = 0;
    if (!PreloadCsvFile::ParseNumber(row[6], &longitude) || std::fabs(longitude) > 180) {
        longitude = 0;
        positionValid = false;
    }
    if (positionValid) {
        double height = 0;
        ConvertPreloadPositionToWgs84(&latitude, &longitude, &height);
    }
    ConvertPreloadPositionToWgs84(&targetLatitude, &targetLongitude, &targetHeight);

    auto target = std::make_unique<Target>();
    target->information = std::make_unique<PathInformation>(pathIdentifier, targetLatitude, targetLongitude, targetHeight);
    target->position = std::make_unique<Geolocation>(latitude, longitude, 0.0, GpsDatum::Preloaded,
                                                     QDateTime::currentDateTime(), positionValid);
    target->path = std::make_unique<PreloadedPath>(target->information.get(), target->position.get(), threshold);
    m_preloadedPaths.append(target->path.get());
    m_targets.push_back(std::move(target));
    return true;
}

void PathPreloaderModel::ConvertPreloadPositionToWgs84(double* latitude, double* longitude, double* height)
{
    if (!latitude || !longitude || !height) {
        LogError(QStringLiteral("Null latitude or longitude provided"), __LINE__);
        return;
    }
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences)
        return;
    const auto* datum = dynamic_cast<const IDatumFormatSetting*>(preferences->GetDatumFormatSetting()->GetCurrentValue());
    const auto* geoid = dynamic_cast<const IGeoidFormatSetting*>(preferences->GetGeoidFormatSetting()->GetCurrentValue());
    if (!datum || !geoid)
        return;
    KLT_CoordinateSystem_t record{};
    record.geodetic.latitude = *latitude;
    record.geodetic.longitude = *longitude;
    record.geodetic.height = float(*height);
    const KLT_CoordinateSystem_t converted = datum->ConvertToWGS84(&record, HeightSource::Gps, geoid->SelectedGeoid());
    *latitude = converted.geodetic.latitude;
    *longitude = converted.geodetic.longitude;
    *height = converted.geodetic.height;
}

void PathPreloaderModel::ClearTargets()
{
    m_preloadedPaths.clear();
    m_targets.clear();
}

void PathPreloaderModel::LogError(const QString& message, int line) const
{
    ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
    if (log)
        log->LogError(message, "pathpreloadermodel", line);
}
