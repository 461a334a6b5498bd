#pragma once

#include "IApplicationSubModel.h"
#include "ISitePreloaderModel.h"

// The preloaded antenna targets. So far it takes its place in the start-up and the shutdown
// of the application; its list stays empty until preload files are read.
class SitePreloaderModel final : public ISitePreloaderModel, public IApplicationSubModel
{
public:
    SitePreloaderModel() = default;
    SitePreloaderModel(const SitePreloaderModel&) = delete;
    SitePreloaderModel& operator=(const SitePreloaderModel&) = delete;

    void Shutdown() override;

    QVector<IPreloadedSite*>* PreloadedSites() override;
    int RejectedRowCount() override;
    void SortByDistance(IGeolocation* position) override;

private:
    QVector<IPreloadedSite*> m_sites;
};
