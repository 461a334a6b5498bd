#pragma once

#include "CoordinateSystemParameters.h"

namespace MSP
{
namespace CCS
{
// A map projection defined by five values; angles in radians, distances in metres.
// Used for the Lambert conformal conic projection with one standard parallel, whose
// standard parallel is the origin latitude.
class MapProjection5Parameters : public CoordinateSystemParameters
{
public:
    MapProjection5Parameters(CoordinateType::Enum coordinateType, double centralMeridian,
                             double originLatitude, double scaleFactor, double falseEasting,
                             double falseNorthing);

    double centralMeridian() const;
    double originLatitude() const;
    double scaleFactor() const;
    double falseEasting() const;
    double falseNorthing() const;

private:
    double m_centralMeridian;
    double m_originLatitude;
    double m_scaleFactor;
    double m_falseEasting;
    double m_falseNorthing;
};
}
}
