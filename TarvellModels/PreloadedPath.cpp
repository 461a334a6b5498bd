/*
 * Wraps a preloaded path target. It keeps the path information and a path length threshold, and
 * passes position and distance queries to a PreloadedDistance built on the given position.
 */
#include "PreloadedPath.h"

#include "ExceptionCodes.h"

#include <QDebug>

PreloadedPath::PreloadedPath(IPathInformation* pathInformation, IGeolocation* geolocation,
                             double pathLengthThreshold)
    : m_pathInformation(pathInformation), m_distance(geolocation), m_pathLengthThreshold(pathLengthThreshold)
{
    // When the constructor throws, the object never exists, so the stored pointers are simply
    // dropped.
    if (!m_pathInformation || !geolocation)
        throw ExceptionCodeBadArgument;
}

IPathInformation* PreloadedPath::PathInformation()
{
    return m_pathInformation;
}

IGeolocation* PreloadedPath::Geolcation(bool* valid)
{
    // Without a flag, no position is returned.
    if (!valid)
        return nullptr;
    return m_distance.Position();
}

double PreloadedPath::CalculateDistance(IGeolocation* from, bool* valid)
{
    return m_distance.Calculate(from, valid);
}

double PreloadedPath::LastCalculatedDistance(bool* valid)
{
    return m_distance.LastCalculated(valid);
}

double PreloadedPath::PathLengthThreshold(bool* valid)
{
    if (!valid) {
        qDebug() << "Null value provided to PathLengthThreshold";
        return 0.0;
    }
    *valid = m_pathLengthThreshold > 0.0;
    return m_pathLengthThreshold;
}
