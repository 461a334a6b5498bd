#pragma once

#include "CoordinateTuple.h"

namespace MSP
{
namespace CCS
{
// A projected position: easting and northing in metres. It carries no height.
class MapProjectionCoordinates : public CoordinateTuple
{
public:
    explicit MapProjectionCoordinates(CoordinateType::Enum coordinateType, double easting = 0.0,
                                      double northing = 0.0);

    double easting() const;
    double northing() const;

    void set(double easting, double northing);

private:
    double m_easting;
    double m_northing;
};
}
}
