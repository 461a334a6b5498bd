#pragma once

#include "IApplicationSubModel.h"
#include "ISitePreloaderModel.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CsvParser;
class Geolocation;
class PreloadedSite;
class SiteInformation;

// The antenna targets that the office preloads in a "database*.csv" file on the data
// partition. A new file dropped into the user-file root is read at start-up and then
// kept in the database folder, replacing the kept one; without a new file the kept one
// is read. The preload screen lists the targets nearest first.
class SitePreloaderModel final : public ISitePreloaderModel, public IApplicationSubModel
{
public:
    SitePreloaderModel();
    ~SitePreloaderModel();
    SitePreloaderModel(const SitePreloaderModel&) = delete;
    SitePreloaderModel& operator=(const SitePreloaderModel&) = delete;

    // Reads the preload file under the storage lock, when the partition is not exported.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    QVector<IPreloadedSite*>* PreloadedSites() override;
    int RejectedRowCount() override;
    // Targets without a distance first (no position in the file, no fix), then the
    // others nearest first.
    void SortByDistance(IGeolocation* position) override;

private:
    struct Target;

    void LoadPreloadedSites();
    void ParseSiteCsv(const QString& path);
    // False when the row is rejected.
    bool ParseSiteRow(const QStringList& row);
    void ConvertPreloadPositionToWgs84(double* latitude, double* longitude);
    void ClearTargets();
    void LogError(const QString& message, int line) const;

    IApplicationModel* m_applicationModel = nullptr;
    std::unique_ptr<CsvParser> m_csvParser;
    QVector<IPreloadedSite*> m_preloadedSites;
    std::vector<std::unique_ptr<Target>> m_targets;
    int m_rejectedRowCount = 0;
};
