// The coordinate library of the instrument: target-path geometry on the WGS84 ellipsoid
// (PROJ's geodesic routines) and the printed notations of latitudes and longitudes.

#include "KLT_Coordinate.h"

#include <geodesic.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

// The application and its peers rely on these record layouts byte for byte.
static_assert(sizeof(KLT_Angle_t) == 16, "an angle part of a point is 16 bytes");
static_assert(offsetof(KLT_Point_t, latitude) == 0, "the latitude part opens the point");
static_assert(offsetof(KLT_Point_t, longitude) == 16, "the longitude part follows the latitude part");
static_assert(offsetof(KLT_Point_t, elevation) == 32, "the elevation follows both angle parts");
static_assert(sizeof(float) == 4, "the elevation is a 32-bit float");
static_assert(sizeof(KLT_TargetPathOrientation_t) == 24, "the result holds three doubles");
static_assert(offsetof(KLT_TargetPathOrientation_t, azimuthDegrees) == 0, "azimuth first");
static_assert(offsetof(KLT_TargetPathOrientation_t, verticalAngleDegrees) == 8, "vertical angle second");
static_assert(offsetof(KLT_TargetPathOrientation_t, distanceMeters) == 16, "distance at byte 16");
static_assert(sizeof(KLT_Geodetic_t) == 24 && sizeof(KLT_Cartesian_t) == 24 && sizeof(KLT_Lambert_t) == 24,
              "every shape of a position is 24 bytes");
static_assert(sizeof(KLT_CoordinateSystem_t) == 24, "a position record is 24 bytes");
static_assert(offsetof(KLT_Geodetic_t, longitude) == 8 && offsetof(KLT_Geodetic_t, height) == 16,
              "geodetic shape: latitude, longitude, height");
static_assert(offsetof(KLT_Lambert_t, easting) == 8, "Lambert shape: northing, easting");

namespace
{
constexpr double kSemiMajorAxis = 6378137.0;
constexpr double kFlattening = 1.0 / 298.257223563;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

// Below this surface distance the two points stand on the same spot: the direction
// between them means nothing, and the technician gets north and a plumb-line angle.
constexpr double kCoincidentMeters = 1e-6;

const geod_geodesic& Wgs84()
{
    static const geod_geodesic ellipsoid = [] {
        geod_geodesic g;
        geod_init(&g, kSemiMajorAxis, kFlattening);
        return g;
    }();
    return ellipsoid;
}

int CheckAngle(double degrees, double limit)
{
    if (!std::isfinite(degrees))
        return KLT_ERROR_NOT_FINITE;
    if (degrees < -limit || degrees > limit)
        return KLT_ERROR_OUT_OF_RANGE;
    return KLT_OK;
}

int ConvertAngle(KLT_Angle_t* angle, double degrees, double limit, char positive, char negative)
{
    if (!angle)
        return KLT_ERROR_NULL_ARGUMENT;
    const int status = CheckAngle(degrees, limit);
    if (status != KLT_OK) {
        // A refused value leaves a part that the calculation will not accept.
        angle->degrees = 0.0;
        angle->hemisphere = 0;
        angle->valid = 0;
        return status;
    }
    angle->degrees = degrees;
    angle->hemisphere = degrees < 0.0 ? negative : positive;
    angle->valid = 1;
    return KLT_OK;
}

// A point part is taken only when a conversion filled it; the value is checked again
// because the caller owns the record and may have changed it since.
int CheckPart(const KLT_Angle_t& angle, double limit)
{
    if (angle.valid != 1)
        return KLT_ERROR_INVALID_ARGUMENT;
    return CheckAngle(angle.degrees, limit);
}

int CheckPoint(const KLT_Point_t& point)
{
    int status = CheckPart(point.latitude, 90.0);
    if (status == KLT_OK)
        status = CheckPart(point.longitude, 180.0);
    if (status == KLT_OK && !std::isfinite(point.elevation))
        status = KLT_ERROR_NOT_FINITE;
    return status;
}

struct Vector
{
    double x, y, z;
};

// Earth-centred, earth-fixed position of a geodetic point with ellipsoidal height.
Vector ToEcef(double latitude, double longitude, double height)
{
    const double e2 = kFlattening * (2.0 - kFlattening);
    const double sinLat = std::sin(latitude * kDegree);
    const double cosLat = std::cos(latitude * kDegree);
    const double primeVertical = kSemiMajorAxis / std::sqrt(1.0 - e2 * sinLat * sinLat);
    return {(primeVertical + height) * cosLat * std::cos(longitude * kDegree),
            (primeVertical + height) * cosLat * std::sin(longitude * kDegree),
            (primeVertical * (1.0 - e2) + height) * sinLat};
}

// Elevation angle of the line of sight from the first point to the second, against the
// first point's local horizon (east-north-up frame).
double VerticalAngle(double lat1, double lon1, double h1, double lat2, double lon2, double h2)
{
    const Vector a = ToEcef(lat1, lon1, h1);
    const Vector b = ToEcef(lat2, lon2, h2);
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const double sinLat = std::sin(lat1 * kDegree), cosLat = std::cos(lat1 * kDegree);
    const double sinLon = std::sin(lon1 * kDegree), cosLon = std::cos(lon1 * kDegree);
    const double east = -sinLon * dx + cosLon * dy;
    const double north = -sinLat * cosLon * dx - sinLat * sinLon * dy + cosLat * dz;
    const double up = cosLat * cosLon * dx + cosLat * sinLon * dy + sinLat * dz;
    return std::atan2(up, std::hypot(east, north)) / kDegree;
}

// The degrees arrive as binary doubles, so a value written as an exact half of the last
// printed digit (59.995") lies a few ulps either side of it; the nudge rounds it up as
// the technician reads it. It is far below anything a receiver resolves.
constexpr double kHalfNudge = 1e-6;

long long RoundedUnits(double magnitude, double unitsPerDegree)
{
    return std::llround(magnitude * unitsPerDegree + kHalfNudge);
}

// Writes the text of one angle; returns its byte count, or -1 for a format without a
// single-angle notation.
int FormatAngle(int format, double degrees, char positive, char negative, char* text, size_t size)
{
    const double magnitude = std::fabs(degrees);
    long long units = 0;
    switch (format) {
    case KLT_COORDINATE_FORMAT_DECIMAL_DEGREES: {
        units = RoundedUnits(magnitude, 1e6); // millionths of a degree
        const char hemisphere = (degrees < 0.0 && units != 0) ? negative : positive;
        return std::snprintf(text, size, "%c %lld.%06lld\u00B0", hemisphere, units / 1000000, units % 1000000);
    }
    case KLT_COORDINATE_FORMAT_DEGREES_DECIMAL_MINUTES: {
        units = RoundedUnits(magnitude, 60.0 * 1e4); // ten-thousandths of a minute
        const char hemisphere = (degrees < 0.0 && units != 0) ? negative : positive;
        const long long perDegree = 60LL * 10000;
        const long long minuteUnits = units % perDegree;
        return std::snprintf(text, size, "%c %lld\u00B0 %02lld.%04lld'", hemisphere, units / perDegree,
                             minuteUnits / 10000, minuteUnits % 10000);
    }
    case KLT_COORDINATE_FORMAT_DEGREES_MINUTES_SECONDS: {
        units = RoundedUnits(magnitude, 3600.0 * 100); // hundredths of a second
        const char hemisphere = (degrees < 0.0 && units != 0) ? negative : positive;
        const long long perDegree = 3600LL * 100;
        const long long secondUnits = units % (60LL * 100);
        return std::snprintf(text, size, "%c %lld\u00B0 %02lld' %02lld.%02lld\"", hemisphere, units / perDegree,
                             (units % perDegree) / 6000, secondUnits / 100, secondUnits % 100);
    }
    default:
        return -1;
    }
}

int PrintAngle(int format, char* buffer, size_t size, int* length, double degrees, double limit, char positive,
               char negative)
{
    if (length)
        *length = 0;
    if (!buffer)
        return KLT_ERROR_NULL_ARGUMENT;
    if (size > 0)
        buffer[0] = '\0';

    switch (format) {
    case KLT_COORDINATE_FORMAT_DECIMAL_DEGREES:
    case KLT_COORDINATE_FORMAT_DEGREES_DECIMAL_MINUTES:
    case KLT_COORDINATE_FORMAT_DEGREES_MINUTES_SECONDS:
        break;
    case KLT_COORDINATE_FORMAT_CARTESIAN:
    case KLT_COORDINATE_FORMAT_LAMBERT:
        return KLT_ERROR_UNSUPPORTED; // these notations describe a whole position, not one angle
    default:
        return KLT_ERROR_INVALID_ARGUMENT;
    }
    const int status = CheckAngle(degrees, limit);
    if (status != KLT_OK)
        return status;

    char text[64];
    const int written = FormatAngle(format, degrees, positive, negative, text, sizeof text);
    if (written < 0 || size_t(written) >= sizeof text)
        return KLT_ERROR_INVALID_ARGUMENT;
    if (size_t(written) + 1 > size)
        return KLT_ERROR_BUFFER_TOO_SMALL;
    std::memcpy(buffer, text, size_t(written) + 1);
    if (length)
        *length = written;
    return KLT_OK;
}
}

extern "C" {

int KLT_Coordinate_ConvertFromNorthLatitude(KLT_Angle_t* latitude, double degreesNorth)
{
    return ConvertAngle(latitude, degreesNorth, 90.0, 'N', 'S');
}

int KLT_Coordinate_ConvertFromEastLongitude(KLT_Angle_t* longitude, double degreesEast)
{
    return ConvertAngle(longitude, degreesEast, 180.0, 'E', 'W');
}

int KLT_CalculateTargetPathOrientation(const KLT_Point_t* from, const KLT_Point_t* to,
                                       KLT_TargetPathOrientation_t* result)
{
    if (!from || !to || !result)
        return KLT_ERROR_NULL_ARGUMENT;
    int status = CheckPoint(*from);
    if (status == KLT_OK)
        status = CheckPoint(*to);
    if (status != KLT_OK)
        return status;

    const double lat1 = from->latitude.degrees, lon1 = from->longitude.degrees;
    const double lat2 = to->latitude.degrees, lon2 = to->longitude.degrees;
    const double h1 = from->elevation, h2 = to->elevation;

    double distance = 0.0, azimuth = 0.0, azimuthAtTarget = 0.0;
    geod_inverse(&Wgs84(), lat1, lon1, lat2, lon2, &distance, &azimuth, &azimuthAtTarget);
    if (!std::isfinite(distance) || !std::isfinite(azimuth))
        return KLT_ERROR_NO_CONVERGENCE;

    KLT_TargetPathOrientation_t orientation;
    if (distance < kCoincidentMeters) {
        orientation.azimuthDegrees = 0.0;
        orientation.distanceMeters = 0.0;
        orientation.verticalAngleDegrees = h2 > h1 ? 90.0 : (h2 < h1 ? -90.0 : 0.0);
    } else {
        if (azimuth < 0.0)
            azimuth += 360.0;
        if (azimuth >= 360.0 || azimuth == 0.0) // also turns -0 into 0
            azimuth = 0.0;
        orientation.azimuthDegrees = azimuth;
        orientation.distanceMeters = distance;
        orientation.verticalAngleDegrees = VerticalAngle(lat1, lon1, h1, lat2, lon2, h2);
    }
    *result = orientation;
    return KLT_OK;
}

int KLT_Coordinate_PrintLatitudeNorth(KLT_Coordinate_Format_t format, char* buffer, size_t size, int* length,
                                      double degreesNorth)
{
    return PrintAngle(format, buffer, size, length, degreesNorth, 90.0, 'N', 'S');
}

int KLT_Coordinate_PrintLongitudeEast(KLT_Coordinate_Format_t format, char* buffer, size_t size, int* length,
                                      double degreesEast)
{
    return PrintAngle(format, buffer, size, length, degreesEast, 180.0, 'E', 'W');
}
}
