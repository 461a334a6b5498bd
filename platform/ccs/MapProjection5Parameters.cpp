/*
 * Keeps the five projection values exactly as given, with angles in radians and distances in
 * metres, and hands them back one at a time. Nothing is checked here: a zero scale factor or an
 * out-of-range latitude is stored as it is.
 */
#include "MapProjection5Parameters.h"

namespace MSP
{
namespace CCS
{
// The coordinate type is not checked against the five values, so the type alone says which
// projection they describe.
MapProjection5Parameters::MapProjection5Parameters(CoordinateType::Enum coordinateType,
                                                   double centralMeridian, double originLatitude,
                                                   double scaleFactor, double falseEasting,
                                                   double falseNorthing)
    : CoordinateSystemParameters(coordinateType),
      m_centralMeridian(centralMeridian),
      m_originLatitude(originLatitude),
      m_scaleFactor(scaleFactor),
      m_falseEasting(falseEasting),
      m_falseNorthing(falseNorthing)
{
}

double MapProjection5Parameters::centralMeridian() const
{
    return m_centralMeridian;
}

double MapProjection5Parameters::originLatitude() const
{
    return m_originLatitude;
}

double MapProjection5Parameters::scaleFactor() const
{
    return m_scaleFactor;
}

double MapProjection5Parameters::falseEasting() const
{
    return m_falseEasting;
}

double MapProjection5Parameters::falseNorthing() const
{
    return m_falseNorthing;
}
}
}
