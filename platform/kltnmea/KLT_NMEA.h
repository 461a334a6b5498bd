#pragma once

#include <stddef.h>
#include <stdint.h>

/* The KLT NMEA library: the NMEA fix record and the accumulator that fills it from the
   sentences a receiver sends. */

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the NMEA fix record is laid out little-endian"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The latest fix as the accumulator has gathered it: position, heights, UTC time and
   date, heading, satellite counts with the signal-to-noise grades of the serial
   receiver, and tilt and roll. 192 bytes, little-endian, laid out exactly as below;
   the reserved bytes belong to fields that this program neither reads nor writes and
   are copied along with the rest. Every validity byte is 0 or 1 and says whether the
   value beside it holds a reading. Zero-filled, the record holds no fix. */
typedef struct KLT_NMEA_Accumulator_t
{
    double latitude;              /* degrees, north positive */
    uint8_t latitudeValid;
    uint8_t reserved9[7];
    double longitude;             /* degrees, east positive */
    uint8_t longitudeValid;
    uint8_t reserved25[23];
    float altitude;               /* metres above mean sea level */
    uint8_t altitudeValid;
    uint8_t reserved53[3];
    float geoidSeparation;        /* metres */
    uint8_t geoidSeparationValid;
    uint8_t reserved61[3];
    uint8_t satellitesInUse;
    uint8_t satellitesInUseValid;
    uint8_t reserved66[2];
    uint8_t timeValid;
    uint8_t hour;                 /* UTC */
    uint8_t minute;               /* UTC */
    uint8_t reserved71;
    float seconds;                /* UTC, with fraction */
    uint8_t dateValid;
    uint8_t day;
    uint8_t month;
    uint8_t reserved79;
    uint16_t year;                /* four digits */
    uint8_t reserved82[30];
    uint8_t headingValid;
    uint8_t reserved113[3];
    float heading;                /* degrees */
    int32_t headingPasses;
    uint8_t reserved124[16];
    uint8_t gpsSatellites;
    uint8_t gpsCountValid;
    uint8_t glonassSatellites;
    uint8_t glonassCountValid;
    uint8_t beidouSatellites;
    uint8_t beidouCountValid;
    uint8_t reserved146[2];
    /* Signal-to-noise grades of the serial receiver: 0 no grade, 1 to 5 the grades F,
       D, C, B and A. */
    int32_t gpsSnrGradeLowest;
    int32_t gpsSnrGradeHighest;
    int32_t glonassSnrGradeLowest;
    int32_t glonassSnrGradeHighest;
    int32_t beidouSnrGradeLowest;
    int32_t beidouSnrGradeHighest;
    float tilt;                   /* pitch, degrees */
    uint8_t tiltValid;
    uint8_t reserved177[3];
    float roll;                   /* degrees */
    uint8_t rollValid;
    uint8_t reserved185[7];
} KLT_NMEA_Accumulator_t;

#ifdef __cplusplus
}
#define KLT_NMEA_STATIC_ASSERT static_assert
#else
#define KLT_NMEA_STATIC_ASSERT _Static_assert
#endif

KLT_NMEA_STATIC_ASSERT(sizeof(float) == 4 && sizeof(double) == 8, "IEEE single and double precision");
KLT_NMEA_STATIC_ASSERT(sizeof(KLT_NMEA_Accumulator_t) == 192, "the fix record is 192 bytes");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, latitude) == 0, "latitude at 0");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, latitudeValid) == 8, "latitude valid at 8");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, longitude) == 16, "longitude at 16");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, longitudeValid) == 24, "longitude valid at 24");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, altitude) == 48, "altitude at 48");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, altitudeValid) == 52, "altitude valid at 52");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, geoidSeparation) == 56, "geoid separation at 56");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, geoidSeparationValid) == 60, "geoid separation valid at 60");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, satellitesInUse) == 64, "satellites in use at 64");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, satellitesInUseValid) == 65, "satellites-in-use valid at 65");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, timeValid) == 68, "time valid at 68");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, hour) == 69, "hour at 69");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, minute) == 70, "minute at 70");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, seconds) == 72, "seconds at 72");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, dateValid) == 76, "date valid at 76");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, day) == 77, "day at 77");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, month) == 78, "month at 78");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, year) == 80, "year at 80");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, headingValid) == 112, "heading valid at 112");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, heading) == 116, "heading at 116");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, headingPasses) == 120, "heading passes at 120");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, gpsSatellites) == 140, "GPS satellites at 140");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, gpsCountValid) == 141, "GPS count valid at 141");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, glonassSatellites) == 142, "GLONASS satellites at 142");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, glonassCountValid) == 143, "GLONASS count valid at 143");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, beidouSatellites) == 144, "BeiDou satellites at 144");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, beidouCountValid) == 145, "BeiDou count valid at 145");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, gpsSnrGradeLowest) == 148, "GPS lowest grade at 148");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, gpsSnrGradeHighest) == 152, "GPS highest grade at 152");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, glonassSnrGradeLowest) == 156, "GLONASS lowest grade at 156");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, glonassSnrGradeHighest) == 160, "GLONASS highest grade at 160");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, beidouSnrGradeLowest) == 164, "BeiDou lowest grade at 164");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, beidouSnrGradeHighest) == 168, "BeiDou highest grade at 168");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, tilt) == 172, "tilt at 172");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, tiltValid) == 176, "tilt valid at 176");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, roll) == 180, "roll at 180");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, rollValid) == 184, "roll valid at 184");

#undef KLT_NMEA_STATIC_ASSERT
