/*
 * Holds the coordinate type a position is tagged with; derived position classes add the actual
 * values.
 */
#include "CoordinateTuple.h"

namespace MSP
{
namespace CCS
{
CoordinateTuple::CoordinateTuple(CoordinateType::Enum coordinateType)
    : m_coordinateType(coordinateType)
{
}

CoordinateTuple::~CoordinateTuple() = default;

CoordinateType::Enum CoordinateTuple::coordinateType() const
{
    return m_coordinateType;
}
}
}
