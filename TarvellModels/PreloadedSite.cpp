/*
 * Wraps a preloaded antenna site. It keeps the site information and passes position and distance
 * queries to a PreloadedDistance built on the given position, just as the preloaded path does.
 */
#include "PreloadedSite.h"

#include "ExceptionCodes.h"

#include <QDebug>

PreloadedSite::PreloadedSite(ISiteInformation* siteInformation, IGeolocation* geolocation)
    : m_siteInformation(siteInformation), m_distance(geolocation)
{
    if (!m_siteInformation || !geolocation)
        throw ExceptionCodeBadArgument;
}

ISiteInformation* PreloadedSite::SiteInformation()
{
    return m_siteInformation;
}

IGeolocation* PreloadedSite::Geolcation(bool* valid)
{
    // Without a flag, no position is returned.
    if (!valid)
        return nullptr;
    return m_distance.Position();
}

double PreloadedSite::CalculateDistance(IGeolocation* from, bool* valid)
{
    // The result is also remembered, so LastCalculatedDistance can return it later.
    return m_distance.Calculate(from, valid);
}

double PreloadedSite::LastCalculatedDistance(bool* valid)
{
    return m_distance.LastCalculated(valid);
}
