/*
 * Holds a path target: an identifier and an owned far-end position, built either from raw
 * coordinates or by copying another target.
 */
#include "PathInformation.h"

PathInformation::PathInformation(const QString& pathIdentifier, double targetLatitude, double targetLongitude,
                                 double targetHeight)
    : m_pathIdentifier(pathIdentifier)
    , m_targetLocation(std::make_unique<Geolocation>(targetLatitude, targetLongitude, targetHeight,
                                                     GpsDatum::Default, QDateTime::currentDateTime(), true))
{
}

// The far end is copied through Geolocation's constructor from a pointer. When there is none, an
// invalid zero position with a null time is used instead, so TargetLocation never returns null.
PathInformation::PathInformation(const IPathInformation& source)
    : m_pathIdentifier(source.PathIdentifier())
    , m_targetLocation(source.TargetLocation()
                           ? std::make_unique<Geolocation>(source.TargetLocation())
                           : std::make_unique<Geolocation>(0.0, 0.0, 0.0, GpsDatum::Default, QDateTime(), false))
{
}

// A path has no separate site name, so its identifier serves as one.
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
