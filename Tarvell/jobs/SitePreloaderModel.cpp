#include "SitePreloaderModel.h"

#include "CsvParser.h"
#include "Geolocation.h"
#include "IApplicationModel.h"
#include "IDatumFormatSetting.h"
#include "IGeoidFormatSetting.h"
#include "ILogManager.h"
#include "IOrientation.h"
#include "IPathManager.h"
#include "IPreferencesModel.h"
#include "PathSafety.h"
#include "PreloadCsvFile.h"
#include "PreloadedSite.h"
#include "SiteInformation.h"
#include "StorageLockGuard.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace
{
const QString FilePattern = QStringLiteral("database*.csv");
const int UserFileRootId = 9;
const int DatabaseFolderId = 1;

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
    return std::isfinite(*angle) && IOrientation::IsAngleWithinRange(*angle, component);
}
}

struct SitePreloaderModel::Target
{
    std::unique_ptr<SiteInformation> information;
    std::unique_ptr<Geolocation> position;
    std::unique_ptr<PreloadedSite> site;
};

SitePreloaderModel::SitePreloaderModel() : m_csvParser(std::make_unique<CsvParser>())
{
}

SitePreloaderModel::~SitePreloaderModel() = default;

void SitePreloaderModel::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!m_applicationModel)
        return;
    StorageLockGuard lock(m_applicationModel->GetPathManager());
    if (!lock)
        return;
    LoadPreloadedSites();
}

void SitePreloaderModel::Shutdown()
{
}

QVector<IPreloadedSite*>* SitePreloaderModel::PreloadedSites()
{
    return &m_preloadedSites;
}

int SitePreloaderModel::RejectedRowCount()
{
    return m_rejectedRowCount;
}

void SitePreloaderModel::SortByDistance(IGeolocation* position)
{
    for (IPreloadedSite* site : m_preloadedSites) {
        bool ok = false;
        site->CalculateDistance(position, &ok);
    }
    std::stable_sort(m_preloadedSites.begin(), m_preloadedSites.end(), [](IPreloadedSite* a, IPreloadedSite* b) {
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

void SitePreloaderModel::LoadPreloadedSites()
{
    IPathManager* paths = m_applicationModel->GetPathManager();
    const QDir userFileRoot = paths->GetDirectory(UserFileRootId);
    const QDir databaseFolder = paths->GetDirectory(DatabaseFolderId);

    bool found = false;
    const QString newFile = PreloadCsvFile::Find(userFileRoot, FilePattern, &found);
    if (found) {
        qDebug().noquote() << QStringLiteral("Got site preload filename (new) ") + newFile;
        ParseSiteCsv(newFile);
        // A new file replaces the kept one whatever it held: the office's latest list
        // is the one to keep.
        switch (PreloadCsvFile::Store(newFile, databaseFolder, userFileRoot, FilePattern)) {
        case PreloadCsvFile::StoreResult::Missing:
            LogError(QStringLiteral("Tried to store non-existient new CSV file"), __LINE__);
            break;
        case PreloadCsvFile::StoreResult::RemoveFailed:
            LogError(QStringLiteral("Failed to remove existing CSV file"), __LINE__);
            break;
        case PreloadCsvFile::StoreResult::Stored:
        case PreloadCsvFile::StoreResult::MoveFailed: break;
        }
        return;
    }
    const QString keptFile = PreloadCsvFile::Find(databaseFolder, FilePattern, &found);
    if (found) {
        qDebug().noquote() << QStringLiteral("Got site preload filename (in database folder) ") + keptFile;
        ParseSiteCsv(keptFile);
    }
}

void SitePreloaderModel::ParseSiteCsv(const QString& path)
{
    ClearTargets();
    if (!m_csvParser->Parse(path)) {
        LogError(QStringLiteral("Failed to parse the CSV file"), __LINE__);
        return;
    }
    bool valid = false;
    const QVector<QStringList>* rows = m_csvParser->GetContents(&valid);
    if (!rows || !valid) {
        LogError(QStringLiteral("Failed to get CSV file contents"), __LINE__);
        return;
    }
    if (rows->isEmpty())
        return;
    if (rows->first() != Headers) {
        LogError(QStringLiteral("Incorrect headers in CSV file"), __LINE__);
        return;
    }
    m_rejectedRowCount = 0;
    for (int i = 1; i < rows->size(); ++i) {
        if (!ParseSiteRow(rows->at(i)))
            ++m_rejectedRowCount;
    }
}

bool SitePreloaderModel::ParseSiteRow(const QStringList& row)
{
    if (row.size() != Headers.size())
        return false;
    const QString site = row[0].trimmed();
    const QString sector = row[1].trimmed();
    const QString antenna = row[2].trimmed();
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
    if (!PreloadCsvFile::ParseNumber(row[6], &latitude) || std::fabs(latitude) > 90) {
        latitude = 0;
        positionValid = false;
    }
    double longitude = 0;
    if (!PreloadCsvFile::ParseNumber(row[7], &longitude) || std::fabs(longitude) > 180) {
        longitude = 0;
        positionValid = false;
    }
    if (positionValid)
        ConvertPreloadPositionToWgs84(&latitude, &longitude);

    auto target = std::make_unique<Target>();
    target->information = std::make_unique<SiteInformation>(site, sector, antenna, azimuth, tilt, roll);
    target->position = std::make_unique<Geolocation>(latitude, longitude, 0.0, GpsDatum::Preloaded,
                                                     QDateTime::currentDateTime(), positionValid);
    target->site = std::make_unique<PreloadedSite>(target->information.get(), target->position.get());
    m_preloadedSites.append(target->site.get());
    m_targets.push_back(std::move(target));
    return true;
}

void SitePreloaderModel::ConvertPreloadPositionToWgs84(double* latitude, double* longitude)
{
    if (!latitude || !longitude) {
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
    record.geodetic.height = 0.0f;
    const KLT_CoordinateSystem_t converted = datum->ConvertToWGS84(&record, HeightSource::Gps, geoid->SelectedGeoid());
    *latitude = converted.geodetic.latitude;
    *longitude = converted.geodetic.longitude;
}

void SitePreloaderModel::ClearTargets()
{
    m_preloadedSites.clear();
    m_targets.clear();
}

void SitePreloaderModel::LogError(const QString& message, int line) const
{
    ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
    if (log)
        log->LogError(message, "sitepreloadermodel", line);
}
