/*
 * Turns each row of the path preload file into a path target for the shared preloader. The shared
 * reader calls CheckCsvHeaders once for the header row, which records whether heights are in feet,
 * and then ParseRow for each later row. ParseRow validates the cells, converts feet to metres and
 * both ends' positions to WGS84, and hands the three owned objects to AddTarget. The feet flag is
 * state shared by the two calls, so the header must be checked before any row is parsed.
 */
#include "PathPreloaderModel.h"

#include "Geolocation.h"
#include "IApplicationModel.h"
#include "ILogManager.h"
#include "PathInformation.h"
#include "PathSafety.h"
#include "PreloadCsvFile.h"
#include "PreloadedPath.h"

#include <QDebug>

#include <cmath>

namespace
{
// A foot is exactly 0.3048 m, so 100 ft in the file becomes 100 / 3.2808 ≈ 30.48 m.
const double FeetPerMetre = 3.28083989501;

const QString HeightMetres = QStringLiteral("Target HeightMeters");
const QString HeightFeet = QStringLiteral("Target HeightFeet");
const int HeaderCount = 7;
}

PathPreloaderModel::PathPreloaderModel() : PreloaderModel("path", QStringLiteral("mw-database*.csv"), false)
{
}

QVector<IPreloadedPath*>* PathPreloaderModel::PreloadedPaths()
{
    return PreloadedEntries();
}

int PathPreloaderModel::ColumnCount() const
{
    return HeaderCount;
}

bool PathPreloaderModel::CheckCsvHeaders(const QStringList& header)
{
    // The size test comes first so that the indexing below stays in range; only column 3 may carry
    // either unit's name, and every other cell must match exactly.
    if (header.size() != HeaderCount || header[0] != QLatin1String("Path")
        || header[1] != QLatin1String("Target Latitude") || header[2] != QLatin1String("Target Longitude")
        || (header[3] != HeightMetres && header[3] != HeightFeet)
        || header[4] != QLatin1String("Path Length Threshold") || header[5] != QLatin1String("Latitude")
        || header[6] != QLatin1String("Longitude"))
        return false;
    m_heightsInFeet = header[3] == HeightFeet;
    return true;
}

bool PathPreloaderModel::ParseRow(const QStringList& row)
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
    // A bad or negative target height rejects the whole row.
    if (!PreloadCsvFile::ParseNumber(row[3], &targetHeight) || targetHeight < 0)
        return false;
    double threshold = 0;
    // A missing or non-positive threshold keeps the row and is stored as -1, which the feet
    // conversion below leaves untouched.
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
        // Only the near end's latitude and longitude are kept; its converted height is dropped,
        // and the position is stored with height 0.
        ConvertPreloadPositionToWgs84(&latitude, &longitude, &height);
    }
    // The target end is converted with its own height, so that height also ends up in WGS84 terms;
    // its coordinates have already passed the range checks above.
    ConvertPreloadPositionToWgs84(&targetLatitude, &targetLongitude, &targetHeight);

    auto information = std::make_unique<PathInformation>(pathIdentifier, targetLatitude, targetLongitude, targetHeight);
    auto position = std::make_unique<Geolocation>(latitude, longitude, 0.0, GpsDatum::Preloaded,
                                                  QDateTime::currentDateTime(), positionValid);
    auto preloaded = std::make_unique<PreloadedPath>(information.get(), position.get(), threshold);
    AddTarget(std::move(information), std::move(position), std::move(preloaded));
    return true;
}

// Reached only through calls that bypass the file-fault switch, such as the null check in
// ConvertPreloadPositionToWgs84, because this preloader is built with file faults off; without a
// log manager the message is dropped.
void PathPreloaderModel::LogError(const QString& message, int line) const
{
    ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
    if (log)
        log->LogError(message, "pathpreloadermodel", line);
}
