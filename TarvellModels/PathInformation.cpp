#include "PathInformation.h"

PathInformation::PathInformation(const QString& pathIdentifier, double targetLatitude, double targetLongitude,
                                 double targetHeight)
    : m_pathIdentifier(pathIdentifier)
    , m_targetLocation(std::make_unique<Geolocation>(targetLatitude, targetLongitude, targetHeight,
                                                     GpsDatum::Default, QDateTime::currentDateTime(), true))
{
}

const QString& PathInformation::SiteOrPathName() const
{
    return PathIdentifier();
}

const QString& PathInformation::PathIdentifier() const
{
    return m_pathIdentifier;
}

IGeolocation* PathInformation::TargetLocation() const
{
    return m_targetLocation.get();
}
