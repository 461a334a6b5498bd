/*
 * Turns each row of the site preload file into an antenna target for the shared preloader. The
 * header row must equal Headers exactly, and ColumnCount reports its size, so the shared reader
 * refuses a table of any other width before reading rows. ParseRow rejects a row that has a
 * missing or unusable identifier or an out-of-range angle. It keeps a row whose latitude or
 * longitude is bad, with an invalid position, converts a good position to WGS84, and passes the
 * owned objects to AddTarget.
 */
#include "SitePreloaderModel.h"

#include "Geolocation.h"
#include "IApplicationModel.h"
#include "ILogManager.h"
#include "IOrientation.h"
#include "PathSafety.h"
#include "PreloadCsvFile.h"
#include "PreloadedSite.h"
#include "SiteInformation.h"

#include <QDebug>

#include <cmath>

namespace
{
// Eight columns in a fixed order; ParseRow indexes each row by these positions.
const QStringList Headers{QStringLiteral("Site"),     QStringLiteral("Sector"),   QStringLiteral("Antenna"),
                          QStringLiteral("Azimuth"),  QStringLiteral("Tilt"),     QStringLiteral("Roll"),
                          QStringLiteral("Latitude"), QStringLiteral("Longitude")};

// An angle column: a finite number that, in single precision, lies in the component's range.
bool ParseAngle(const QString& cell, OrientationComponent component, float* angle)
{
    double value = 0;
    if (!PreloadCsvFile::ParseNumber(cell, &value))
        return false;
    *angle = float(value);
    // Checked again after narrowing, because a finite double beyond single range, such as 1e39,
    // becomes infinity as a float; the range test then sees the same value that is stored.
    return std::isfinite(*angle) && IOrientation::IsAngleWithinRange(*angle, component);
}
}

SitePreloaderModel::SitePreloaderModel() : PreloaderModel("site", QStringLiteral("database*.csv"), true)
{
}

QVector<IPreloadedSite*>* SitePreloaderModel::PreloadedSites()
{
    return PreloadedEntries();
}

int SitePreloaderModel::ColumnCount() const
{
    return Headers.size();
}

bool SitePreloaderModel::CheckCsvHeaders(const QStringList& headers)
{
    // List equality: same count, same order and same text including letter case, with no trimming,
    // so " Site" fails.
    return headers == Headers;
}

bool SitePreloaderModel::ParseRow(const QStringList& row)
{
    // Keeps the indexing below in range.
    if (row.size() != Headers.size())
        return false;
    const QString site = row[0].trimmed();
    const QString sector = row[1].trimmed();
    const QString antenna = row[2].trimmed();
    // Cells are trimmed first, so a cell of blanks counts as empty.
    if (site.isEmpty() || sector.isEmpty() || antenna.isEmpty()) {
        qDebug() << "Bad site length in CSV parse";
        return false;
    }
    // The identifiers name the target's report folder: one that the technician could not
    // have typed would make every save of the target fail.
    if (!PathSafety::IsUsableIdentifier(PathSafety::IdentifierKind::Site, site)
        || !PathSafety::IsUsableIdentifier(PathSafety::IdentifierKind::Sector, sector)
        || !PathSafety::IsUsableIdentifier(PathSafety::IdentifierKind::Antenna, antenna)) {
        qDebug() << "Bad site identifier in CSV parse";
        return false;
    }
    float azimuth = 0;
    if (!ParseAngle(row[3], OrientationComponent::Azimuth, &azimuth)) {
        qDebug() << "Bad azimuth in CSV parse";
        return false;
    }
    float tilt = 0;
    if (!ParseAngle(row[4], OrientationComponent::Tilt, &tilt)) {
        qDebug() << "Bad tilt in CSV parse";
        return false;
    }
    float roll = 0;
    if (!ParseAngle(row[5], OrientationComponent::Roll, &roll)) {
        qDebug() << "Bad roll in CSV parse";
        return false;
    }
    // A bad position keeps the target, without a position to sort it by.
    bool positionValid = true;
    double latitude = 0;
    // If either coordinate fails, that coordinate is set to 0 and the whole position is marked
    // invalid; the other keeps its value, but neither is converted.
    if (!PreloadCsvFile::ParseNumber(row[6], &latitude) || std::fabs(latitude) > 90) {
        latitude = 0;
        positionValid = false;
    }
    double longitude = 0;
    if (!PreloadCsvFile::ParseNumber(row[7], &longitude) || std::fabs(longitude) > 180) {
        longitude = 0;
        positionValid = false;
    }
    if (positionValid) {
        // A site has no height of its own: the conversion's height is dropped.
        double height = 0;
        ConvertPreloadPositionToWgs84(&latitude, &longitude, &height);
    }

    auto information = std::make_unique<SiteInformation>(site, sector, antenna, azimuth, tilt, roll);
    // The position carries height 0 and the parse time as its timestamp.
    auto position = std::make_unique<Geolocation>(latitude, longitude, 0.0, GpsDatum::Preloaded,
                                                  QDateTime::currentDateTime(), positionValid);
    auto preloaded = std::make_unique<PreloadedSite>(information.get(), position.get());
    AddTarget(std::move(information), std::move(position), std::move(preloaded));
    return true;
}

void SitePreloaderModel::LogError(const QString& message, int line) const
{
    // Without an application model or a log manager, the message is dropped.
    ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
    if (log)
        log->LogError(message, "sitepreloadermodel", line);
}
