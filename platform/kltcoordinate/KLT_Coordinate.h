#pragma once

#include "KLT_Error.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One angle of a point: signed degrees, with the hemisphere kept apart for printing. */
typedef struct KLT_Angle_t
{
    double degrees;     /* signed: north and east positive */
    int32_t hemisphere; /* 'N', 'S', 'E' or 'W' */
    int32_t valid;      /* 1 when the angle was converted from a finite, in-range value */
} KLT_Angle_t;

/* A point of the target-path calculation. */
typedef struct KLT_Point_t
{
    KLT_Angle_t latitude;  /* filled by KLT_Coordinate_ConvertFromNorthLatitude */
    KLT_Angle_t longitude; /* filled by KLT_Coordinate_ConvertFromEastLongitude */
    float elevation;       /* metres above the WGS84 ellipsoid */
} KLT_Point_t;

/* Result of KLT_CalculateTargetPathOrientation. */
typedef struct KLT_TargetPathOrientation_t
{
    double azimuthDegrees;       /* from the first point to the second, clockwise from north, [0, 360) */
    double verticalAngleDegrees; /* elevation angle of the second point seen from the first */
    double distanceMeters;       /* ellipsoidal surface distance between the points */
} KLT_TargetPathOrientation_t;

typedef int KLT_Coordinate_Format_t;
enum
{
    KLT_COORDINATE_FORMAT_DECIMAL_DEGREES = 0,
    KLT_COORDINATE_FORMAT_DEGREES_DECIMAL_MINUTES = 1,
    KLT_COORDINATE_FORMAT_DEGREES_MINUTES_SECONDS = 2,
    KLT_COORDINATE_FORMAT_CARTESIAN = 3,
    KLT_COORDINATE_FORMAT_LAMBERT = 4
};

/* A position in one of three shapes; 24 bytes. */
typedef struct KLT_Geodetic_t
{
    double latitude;  /* degrees north */
    double longitude; /* degrees east */
    float height;     /* metres */
    uint32_t unused;
} KLT_Geodetic_t;

typedef struct KLT_Cartesian_t
{
    double x, y, z; /* metres */
} KLT_Cartesian_t;

typedef struct KLT_Lambert_t
{
    double northing, easting; /* metres */
    uint64_t unused;
} KLT_Lambert_t;

typedef union KLT_CoordinateSystem_t
{
    KLT_Geodetic_t geodetic;
    KLT_Cartesian_t cartesian;
    KLT_Lambert_t lambert;
} KLT_CoordinateSystem_t;

/* Fill one angle part of a point. A value that is not finite (KLT_ERROR_NOT_FINITE) or lies
   outside [-90, 90] for a latitude, [-180, 180] for a longitude (KLT_ERROR_OUT_OF_RANGE) leaves
   the part marked invalid. */
int KLT_Coordinate_ConvertFromNorthLatitude(KLT_Angle_t* latitude, double degreesNorth);
int KLT_Coordinate_ConvertFromEastLongitude(KLT_Angle_t* longitude, double degreesEast);

/* Azimuth, vertical angle and distance from the first point to the second on WGS84. The
   vertical angle is taken against the first point's local horizon, with both elevations as
   heights above the ellipsoid. Points on the same spot give distance 0, azimuth 0 and a
   vertical angle of 0, +90 or -90. A part that no conversion filled, or that one refused, is
   KLT_ERROR_INVALID_ARGUMENT; the result record is written only on success. */
int KLT_CalculateTargetPathOrientation(const KLT_Point_t* from, const KLT_Point_t* to,
                                       KLT_TargetPathOrientation_t* result);

/* Prints a latitude (longitude) in the notation of the format code into a NUL-terminated
   UTF-8 text of at most size - 1 bytes; *length (may be null) receives the byte count.
   Notations: 0 "N 51.477811°", 1 "N 51° 28.6687'", 2 "N 51° 28' 40.12\"" (S, E, W alike).
   Formats 3 and 4 have no single-angle notation (KLT_ERROR_UNSUPPORTED); a text that does not
   fit is KLT_ERROR_BUFFER_TOO_SMALL. On any failure a buffer of size 1 or more holds an empty text. */
int KLT_Coordinate_PrintLatitudeNorth(KLT_Coordinate_Format_t format, char* buffer, size_t size, int* length,
                                      double degreesNorth);
int KLT_Coordinate_PrintLongitudeEast(KLT_Coordinate_Format_t format, char* buffer, size_t size, int* length,
                                      double degreesEast);

#ifdef __cplusplus
}
#endif
