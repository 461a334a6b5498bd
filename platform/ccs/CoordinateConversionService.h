#pragma once

#include "Accuracy.h"
#include "CartesianCoordinates.h"
#include "CoordinateConversionException.h"
#include "CoordinateSystemParameters.h"
#include "CoordinateTuple.h"
#include "CoordinateType.h"
#include "GeodeticCoordinates.h"
#include "GeodeticParameters.h"
#include "HeightType.h"
#include "LocalCartesianParameters.h"
#include "MapProjection5Parameters.h"
#include "MapProjectionCoordinates.h"

namespace MSP
{
namespace CCS
{
// Converts positions between the instrument's datums and between geodetic,
// geocentric and Lambert coordinates.
//
// Datum codes: "WGE" (WGS84), "WGC" (WGS72), "OGB-7" (OSGB36), "EUR-7" (ED50),
// "EUS" (ED79), "SAN-M" (SAD69), "NAR-C" (NAD83). Geocentric and Lambert coordinates
// are on the named datum's own ellipsoid. Heights of type EGM96 (and ITALGEO, for
// which EGM96 stands in) are above the EGM96 geoid, which is tied to WGS84: the
// datum-side height H and the WGS84 ellipsoidal height h of the same point differ by
// the geoid undulation N at its WGS84 position, h = H + N.
//
// A service is cheap to create, one per conversion is fine: the geodesy objects
// behind it are built once per thread and kept. Anything that cannot be converted
// throws CoordinateConversionException; the target is then left as it was.
class CoordinateConversionService
{
public:
    // Throws for an unknown datum code, a null or unsupported parameter object, or an
    // unsupported coordinate or height type.
    CoordinateConversionService(const char* sourceDatumCode,
                                const CoordinateSystemParameters* sourceParameters,
                                const char* targetDatumCode,
                                const CoordinateSystemParameters* targetParameters);

    // Converts one position. The coordinates must be of the classes the parameters
    // name (GeodeticCoordinates, CartesianCoordinates, MapProjectionCoordinates).
    // Accuracies are not estimated: the target accuracy is left as it is.
    void convertSourceToTarget(const CoordinateTuple* sourceCoordinates,
                               const Accuracy* sourceAccuracy, CoordinateTuple& targetCoordinates,
                               Accuracy& targetAccuracy) const;

private:
    struct Side
    {
        int datum = 0;
        CoordinateType::Enum coordinateType = CoordinateType::geodetic;
        HeightType::Enum heightType = HeightType::noHeight;
        double centralMeridian = 0.0;
        double originLatitude = 0.0;
        double scaleFactor = 1.0;
        double falseEasting = 0.0;
        double falseNorthing = 0.0;
    };

    static Side describe(const char* role, const char* datumCode,
                         const CoordinateSystemParameters* parameters);
    static void prepare(const Side& side);

    Side m_source;
    Side m_target;
};
}
}
