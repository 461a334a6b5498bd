#pragma once

namespace MSP
{
namespace CCS
{
// Coordinate systems the conversion service handles. The numbers are the ones the
// settings and positioning code pass, so they must not change.
struct CoordinateType
{
    // A fixed underlying type: any number is a valid value to check, even one that
    // names no coordinate system.
    enum Enum : int
    {
        geocentric = 9,                      // Earth-centred X, Y, Z on the datum's ellipsoid
        geodetic = 10,                       // longitude, latitude (radians), height (metres)
        lambertConformalConic1Parallel = 14, // Lambert conformal conic, one standard parallel
    };
};
}
}
