/*
 * Stores one projected position as easting and northing in metres, tagged with a coordinate type;
 * set replaces both at once, and there is no height to carry.
 */
#include "MapProjectionCoordinates.h"

namespace MSP
{
namespace CCS
{
MapProjectionCoordinates::MapProjectionCoordinates(CoordinateType::Enum coordinateType,
                                                   double easting, double northing)
    : CoordinateTuple(coordinateType), m_easting(easting), m_northing(northing)
{
}

double MapProjectionCoordinates::easting() const
{
    return m_easting;
}

double MapProjectionCoordinates::northing() const
{
    return m_northing;
}

void MapProjectionCoordinates::set(double easting, double northing)
{
    m_easting = easting;
    m_northing = northing;
}
}
}
