#pragma once

#include "IPreloadedSite.h"
#include "PreloadedDistance.h"

// A preloaded antenna site. The information and the position belong to whoever created
// the site (the site preloader) and outlive it; the site never deletes them.
class PreloadedSite final : public IPreloadedSite
{
public:
    // A null information or position throws ExceptionCodeBadArgument.
    PreloadedSite(ISiteInformation* siteInformation, IGeolocation* geolocation);

    ISiteInformation* SiteInformation() override;
    IGeolocation* Geolcation(bool* valid) override;
    double CalculateDistance(IGeolocation* from, bool* valid) override;
    double LastCalculatedDistance(bool* valid) override;

private:
    ISiteInformation* m_siteInformation;
    PreloadedDistance m_distance;
};
