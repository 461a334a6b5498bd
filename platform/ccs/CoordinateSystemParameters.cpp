/*
 * Holds the coordinate type that one side of a conversion is built with and hands it back; derived
 * parameter classes add their own values.
 */
#include "CoordinateSystemParameters.h"

namespace MSP
{
namespace CCS
{
CoordinateSystemParameters::CoordinateSystemParameters(CoordinateType::Enum coordinateType)
    : m_coordinateType(coordinateType)
{
}

CoordinateSystemParameters::~CoordinateSystemParameters() = default;

CoordinateType::Enum CoordinateSystemParameters::coordinateType() const
{
    return m_coordinateType;
}
}
}
