#include "PathPreloaderModel.h"

void PathPreloaderModel::Shutdown()
{
}

QVector<IPreloadedPath*>* PathPreloaderModel::PreloadedPaths()
{
    return &m_paths;
}

int PathPreloaderModel::RejectedRowCount()
{
    return 0;
}

void PathPreloaderModel::SortByDistance(IGeolocation* /*position*/)
{
}
