/*
 * Computes and remembers the distance from a preloaded target's position to another position. The
 * geometry itself is left to AlignmentCalculator.
 */
#include "PreloadedDistance.h"

#include "AlignmentCalculator.h"
#include "IGeolocation.h"

#include <QDebug>

double PreloadedDistance::Calculate(IGeolocation* from, bool* valid)
{
    // Without a position or a flag, nothing changes, the remembered distance included.
    if (!from || !valid)
        return 0.0;
    *valid = false;
    // The remembered distance is cleared before the checks, so a failed calculation never leaves
    // the previous distance looking current.
    m_lastDistance = 0.0;
    m_lastDistanceValid = false;
    if (!m_position->IsValid() || !from->IsValid())
        return 0.0;

    bool calculated = false;
    const double distance = AlignmentCalculator::CalculatePointToPointDistance(m_position, from, &calculated);
    if (!calculated)
        return 0.0;
    *valid = true;
    m_lastDistance = distance;
    m_lastDistanceValid = true;
    return distance;
}

double PreloadedDistance::LastCalculated(bool* valid) const
{
    if (!valid) {
        qDebug() << "Null value provided to LastCalculatedDistance";
        return 0.0;
    }
    *valid = m_lastDistanceValid;
    return m_lastDistance;
}
