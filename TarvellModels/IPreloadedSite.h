#pragma once

#include "IGeolocation.h"
#include "ISiteInformation.h"

// An antenna site preloaded from the office's site list: its information, its position and
// the distance last computed to it from the instrument, by which the preload screen sorts.
class IPreloadedSite
{
public:
    virtual ISiteInformation* SiteInformation() = 0;
    // The site's position; null when no flag is given.
    virtual IGeolocation* Geolcation(bool* valid) = 0;
    // Metres from the given position to the site; remembered as the last distance.
    virtual double CalculateDistance(IGeolocation* from, bool* valid) = 0;
    virtual double LastCalculatedDistance(bool* valid) = 0;

protected:
    // Not deleted through the interface: whoever creates a preloaded target deletes it as such.
    ~IPreloadedSite() = default;
};
