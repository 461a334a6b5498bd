#pragma once

#include "IApplicationSubModel.h"
#include "IPathPreloaderModel.h"

// The preloaded path targets. So far it takes its place in the start-up and the shutdown
// of the application; its list stays empty until preload files are read.
class PathPreloaderModel final : public IPathPreloaderModel, public IApplicationSubModel
{
public:
    PathPreloaderModel() = default;
    PathPreloaderModel(const PathPreloaderModel&) = delete;
    PathPreloaderModel& operator=(const PathPreloaderModel&) = delete;

    void Shutdown() override;

    QVector<IPreloadedPath*>* PreloadedPaths() override;
    int RejectedRowCount() override;
    void SortByDistance(IGeolocation* position) override;

private:
    QVector<IPreloadedPath*> m_paths;
};
