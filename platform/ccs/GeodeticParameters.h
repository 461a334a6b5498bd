#pragma once

#include "CoordinateSystemParameters.h"
#include "HeightType.h"

namespace MSP
{
namespace CCS
{
// Geodetic positions (longitude, latitude, height) with the reference of their height.
class GeodeticParameters : public CoordinateSystemParameters
{
public:
    GeodeticParameters(CoordinateType::Enum coordinateType, HeightType::Enum heightType);

    HeightType::Enum heightType() const;

private:
    HeightType::Enum m_heightType;
};
}
}
