#include "PreloadedSite.h"

#include "AlignmentCalculator.h"
#include "ExceptionCodes.h"
#include "IGeolocation.h"

#include <QDebug>

PreloadedSite::PreloadedSite(ISiteInformation* siteInformation, IGeolocation* geolocation)
    : m_siteInformation(siteInformation), m_geolocation(geolocation)
{
    if (!m_siteInformation || !m_geolocation)
        throw ExceptionCodeBadArgument;
}

ISiteInformation* PreloadedSite::SiteInformation()
{
    return m_siteInformation;
}

IGeolocation* PreloadedSite::Geolcation(bool* valid)
{
    if (!valid)
        return nullptr;
    return m_geolocation;
}

double PreloadedSite::CalculateDistance(IGeolocation* from, bool* valid)
{
    if (!from || !valid)
        return 0.0;
    // A new calculation replaces the remembered distance, also when it cannot be made.
    *valid = false;
    m_lastDistance = 0.0;
    m_lastDistanceValid = false;
    if (!m_geolocation->IsValid() || !from->IsValid())
        return 0.0;

    bool calculated = false;
    const double distance = AlignmentCalculator::CalculatePointToPointDistance(m_geolocation, from, &calculated);
    if (!calculated)
        return 0.0;
    *valid = true;
    m_lastDistance = distance;
    m_lastDistanceValid = true;
    return distance;
}

double PreloadedSite::LastCalculatedDistance(bool* valid)
{
    if (!valid) {
        qDebug() << "Null value provided to LastCalculatedDistance";
        return 0.0;
    }
    *valid = m_lastDistanceValid;
    return m_lastDistance;
}
