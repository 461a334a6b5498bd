#pragma once

#include "CoordinateType.h"

namespace MSP
{
namespace CCS
{
// One position handed to or returned by the conversion service.
class CoordinateTuple
{
public:
    explicit CoordinateTuple(CoordinateType::Enum coordinateType);
    virtual ~CoordinateTuple();

    CoordinateTuple(const CoordinateTuple&) = default;
    CoordinateTuple& operator=(const CoordinateTuple&) = default;

    CoordinateType::Enum coordinateType() const;

private:
    CoordinateType::Enum m_coordinateType;
};
}
}
