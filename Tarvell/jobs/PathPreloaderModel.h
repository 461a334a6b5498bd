#pragma once

#include "IApplicationSubModel.h"
#include "IPathPreloaderModel.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CsvParser;
class Geolocation;
class PreloadedPath;
class PathInformation;

// The microwave path targets that the office preloads in a "mw-database*.csv" file on
// the data partition. A new file dropped into the user-file root is read at start-up and then
// kept in the database folder, replacing the kept one; without a new file the kept one
// is read. The preload screen lists the targets nearest first.
class PathPreloaderModel final : public IPathPreloaderModel, public IApplicationSubModel
{
public:
    PathPreloaderModel();
    ~PathPreloaderModel();
    PathPreloaderModel(const PathPreloaderModel&) = delete;
    PathPreloaderModel& operator=(const PathPreloaderModel&) = delete;

    // Reads the preload file under the storage lock, when the partition is not exported.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    QVector<IPreloadedPath*>* PreloadedPaths() override;
    int RejectedRowCount() override;
    // Targets without a distance first (no position in the file, no fix), then the
    // others nearest first.
    void SortByDistance(IGeolocation* position) override;

private:
    struct Target;

    void LoadPreloadedPaths();
    void ParsePathCsv(const QString& path);
    // False when the row is rejected.
    bool ParsePathRow(const QStringList& row);
    void ConvertPreloadPositionToWgs84(double* latitude, double* longitude, double* height);
    void ClearTargets();
    void LogError(const QString& message, int line) const;

    IApplicationModel* m_applicationModel = nullptr;
    std::unique_ptr<CsvParser> m_csvParser;
    QVector<IPreloadedPath*> m_preloadedPaths;
    std::vector<std::unique_ptr<Target>> m_targets;
    int m_rejectedRowCount = 0;
    // Heights and thresholds of the file are in feet; the model holds metres.
    bool m_heightsInFeet = true;
};
