#pragma once

#include "CoordinateSystemParameters.h"

namespace MSP
{
namespace CCS
{
// The Cartesian side of a conversion. Only the geocentric type is supported: X, Y
// and Z from the centre of the datum's ellipsoid, no local origin.
class LocalCartesianParameters : public CoordinateSystemParameters
{
public:
    explicit LocalCartesianParameters(CoordinateType::Enum coordinateType);
};
}
}
