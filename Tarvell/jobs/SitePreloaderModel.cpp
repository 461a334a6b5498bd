#include "SitePreloaderModel.h"

void SitePreloaderModel::Shutdown()
{
}

QVector<IPreloadedSite*>* SitePreloaderModel::PreloadedSites()
{
    return &m_sites;
}

int SitePreloaderModel::RejectedRowCount()
{
    return 0;
}

void SitePreloaderModel::SortByDistance(IGeolocation* /*position*/)
{
}
