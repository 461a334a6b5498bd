#pragma once

#include "CoordinateType.h"

namespace MSP
{
namespace CCS
{
// Describes one side of a conversion: which coordinate system the positions are in.
class CoordinateSystemParameters
{
public:
    explicit CoordinateSystemParameters(CoordinateType::Enum coordinateType);
    virtual ~CoordinateSystemParameters();

    CoordinateSystemParameters(const CoordinateSystemParameters&) = default;
    CoordinateSystemParameters& operator=(const CoordinateSystemParameters&) = default;

    CoordinateType::Enum coordinateType() const;

private:
    CoordinateType::Enum m_coordinateType;
};
}
}
