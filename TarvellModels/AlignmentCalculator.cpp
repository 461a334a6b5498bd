#include "AlignmentCalculator.h"

#include "IGeolocation.h"

#include <KLT_Coordinate.h>

#include <QDebug>

#include <cstring>

namespace
{
// A point of the coordinate library at the position's latitude and longitude, on the
// ellipsoid: only the surface distance is wanted. A coordinate the library refuses leaves
// its part marked invalid, and the calculation then fails.
KLT_Point_t SurfacePoint(const IGeolocation& position)
{
    KLT_Point_t point;
    std::memset(&point, 0, sizeof point);
    KLT_Coordinate_ConvertFromNorthLatitude(&point.latitude, position.LatitudeInDegreesNorth());
    KLT_Coordinate_ConvertFromEastLongitude(&point.longitude, position.LongitudeInDegreesEast());
    point.elevation = 0.0f;
    return point;
}
}

double AlignmentCalculator::CalculatePointToPointDistance(IGeolocation* a, IGeolocation* b, bool* valid)
{
    if (!a || !b || !valid)
        return 0.0;
    *valid = false;
    if (!a->IsValid() || !b->IsValid())
        return 0.0;

    const KLT_Point_t from = SurfacePoint(*a);
    const KLT_Point_t to = SurfacePoint(*b);
    KLT_TargetPathOrientation_t result;
    if (KLT_CalculateTargetPathOrientation(&from, &to, &result) != KLT_OK) {
        qDebug() << "Failed to calculate distance to preloaded site";
        return 0.0;
    }
    *valid = true;
    return result.distanceMeters;
}
