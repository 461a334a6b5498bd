/*
 * Stores a geocentric X, Y and Z with the coordinate type passed to the base; set lets the
 * conversion service write all three at once as a result.
 */
#include "CartesianCoordinates.h"

namespace MSP
{
namespace CCS
{
CartesianCoordinates::CartesianCoordinates(CoordinateType::Enum coordinateType, double x, double y,
                                           double z)
    : CoordinateTuple(coordinateType), m_x(x), m_y(y), m_z(z)
{
}

double CartesianCoordinates::x() const
{
    return m_x;
}

double CartesianCoordinates::y() const
{
    return m_y;
}

double CartesianCoordinates::z() const
{
    return m_z;
}

void CartesianCoordinates::set(double x, double y, double z)
{
    m_x = x;
    m_y = y;
    m_z = z;
}
}
}
