/*
 * Only forwards the coordinate type; these parameters carry no values of their own.
 */
#include "LocalCartesianParameters.h"

namespace MSP
{
namespace CCS
{
LocalCartesianParameters::LocalCartesianParameters(CoordinateType::Enum coordinateType)
    : CoordinateSystemParameters(coordinateType)
{
}
}
}
