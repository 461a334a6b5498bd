/*
 * Stores one geodetic position as three plain values, longitude, latitude and height, tagged with
 * a coordinate type. The setters store whatever they are given, with no range check and no
 * normalisation of angles.
 */
#include "GeodeticCoordinates.h"

namespace MSP
{
namespace CCS
{
// The default position has longitude, latitude and height all 0 and the geodetic type, taken from
// the other constructor's defaults.
GeodeticCoordinates::GeodeticCoordinates()
    : GeodeticCoordinates(CoordinateType::geodetic)
{
}

GeodeticCoordinates::GeodeticCoordinates(CoordinateType::Enum coordinateType, double longitude,
                                         double latitude, double height)
    : CoordinateTuple(coordinateType), m_longitude(longitude), m_latitude(latitude), m_height(height)
{
}

double GeodeticCoordinates::longitude() const
{
    return m_longitude;
}

double GeodeticCoordinates::latitude() const
{
    return m_latitude;
}

double GeodeticCoordinates::height() const
{
    return m_height;
}

// Replaces all three values in one call; the single setters below each change one value and leave
// the other two as they were.
void GeodeticCoordinates::set(double longitude, double latitude, double height)
{
    m_longitude = longitude;
    m_latitude = latitude;
    m_height = height;
}

void GeodeticCoordinates::setLongitude(double longitude)
{
    m_longitude = longitude;
}

void GeodeticCoordinates::setLatitude(double latitude)
{
    m_latitude = latitude;
}

void GeodeticCoordinates::setHeight(double height)
{
    m_height = height;
}
}
}
