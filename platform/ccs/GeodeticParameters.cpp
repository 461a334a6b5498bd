/*
 * Adds the height reference to geodetic parameters; the number is stored as given, even one that
 * HeightType does not name.
 */
#include "GeodeticParameters.h"

namespace MSP
{
namespace CCS
{
GeodeticParameters::GeodeticParameters(CoordinateType::Enum coordinateType, HeightType::Enum heightType)
    : CoordinateSystemParameters(coordinateType), m_heightType(heightType)
{
}

HeightType::Enum GeodeticParameters::heightType() const
{
    return m_heightType;
}
}
}
