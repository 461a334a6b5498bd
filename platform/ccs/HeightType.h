#pragma once

namespace MSP
{
namespace CCS
{
// What the height of a geodetic position is measured from. The numbers are the
// ones the geoid setting stores and the datum conversions pass.
struct HeightType
{
    // A fixed underlying type: any stored number is a valid value to check, not
    // undefined behaviour, even when it names no height type.
    enum Enum : int
    {
        noHeight = 0,                // the height is ignored and comes back as 0
        ellipsoidHeight = 1,         // above the datum's own ellipsoid
        EGM96FifteenMinBilinear = 2, // above mean sea level, EGM96 geoid (15-minute grid)
        ITALGEO = 8,                 // above mean sea level, Italian geoid (EGM96 stands in for it)
    };
};
}
}
