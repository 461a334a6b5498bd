#include "PreloadedPath.h"

#include "AlignmentCalculator.h"
#include "ExceptionCodes.h"
#include "IGeolocation.h"

#include <QDebug>

PreloadedPath::PreloadedPath(IPathInformation* pathInformation, IGeolocation* geolocation,
                             double pathLengthThreshold)
    : m_pathInformation(pathInformation), m_geolocation(geolocation), m_pathLengthThreshold(pathLengthThreshold)
{
    if (!m_pathInformation || !m_geolocation)
        throw ExceptionCodeBadArgument;
}

IPathInformation* PreloadedPath::PathInformation()
{
    return m_pathInformation;
}

IGeolocation* PreloadedPath::Geolcation(bool* valid)
{
    if (!valid)
        return nullptr;
    return m_geolocation;
}

double PreloadedPath::CalculateDistance(IGeolocation* from, bool* valid)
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

double PreloadedPath::LastCalculatedDistance(bool* valid)
{
    if (!valid) {
        qDebug() << "Null value provided to LastCalculatedDistance";
        return 0.0;
    }
    *valid = m_lastDistanceValid;
    return m_lastDistance;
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
