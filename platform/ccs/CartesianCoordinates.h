#pragma once

#include "CoordinateTuple.h"

namespace MSP
{
namespace CCS
{
// A geocentric position: X, Y and Z in metres from the centre of the ellipsoid.
class CartesianCoordinates : public CoordinateTuple
{
public:
    explicit CartesianCoordinates(CoordinateType::Enum coordinateType, double x = 0.0,
                                  double y = 0.0, double z = 0.0);

    double x() const;
    double y() const;
    double z() const;

    void set(double x, double y, double z);

private:
    double m_x;
    double m_y;
    double m_z;
};
}
}
