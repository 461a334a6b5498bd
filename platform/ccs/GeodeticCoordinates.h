/*
 * Declares the geodetic position: three independent doubles that can be set together or one at a
 * time.
 */
#pragma once

#include "CoordinateTuple.h"

namespace MSP
{
namespace CCS
{
// A geodetic position: longitude and latitude in radians, height in metres.
class GeodeticCoordinates : public CoordinateTuple
{
public:
    GeodeticCoordinates();
    // The type is passed through unchecked, so a position can be tagged with a type other than
    // geodetic.
    explicit GeodeticCoordinates(CoordinateType::Enum coordinateType, double longitude = 0.0,
                                 double latitude = 0.0, double height = 0.0);

    double longitude() const;
    double latitude() const;
    double height() const;

    void set(double longitude, double latitude, double height);
    void setLongitude(double longitude);
    void setLatitude(double latitude);
    void setHeight(double height);

private:
    double m_longitude;
    double m_latitude;
    double m_height;
};
}
}
