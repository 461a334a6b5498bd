/*
 * Converts positions held as LocationData (whole degrees, minutes and hemisphere letters) to and
 * from geocentric and Lambert coordinates, moves them between datums, and works out the distance,
 * bearing and elevation of a path. Each conversion builds its own CoordinateConversionService from
 * datum codes. The codes come from conversionDatumCode, and geometryDatumCode adds two codes that
 * only the geometry operations use. An exception from the service is reported, and the caller gets
 * an empty vector or the record as constructed. Out-of-range degrees give vectors of
 * LocationNoValue instead. pathGeometry chains getCartesian, cartesianDistance, initialBearing and
 * elevationAngle.
 */
#include "LocationData.h"

#include "CoordinateConversionService.h"

#include <cmath>
#include <exception>
#include <iostream>

using namespace MSP::CCS;

namespace
{
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kPi = 3.141592653589793;
// The Lambert projection of the geometry operations: one standard parallel at 45° N
// (also the origin), central meridian 0°, no scaling and no false origin.
constexpr double kLambertOriginLatitude = 0.7853981633974483;

// Every conversion of the geometry operations measures heights above the EGM96 geoid.
constexpr HeightType::Enum kGeometryHeightType = HeightType::EGM96FifteenMinBilinear;

bool HasPoint(const std::vector<double>& xyz)
{
    // An empty vector is what Cartesian returns after a service exception; any vector shorter than
    // three is treated the same way.
    return xyz.size() >= 3;
}

// The marker vector that getCartesian returns for a position out of range; no real
// geocentric point lies 866 m from the centre of the Earth.
bool IsNoValuePoint(const std::vector<double>& xyz)
{
    // Indexes three elements, so callers test HasPoint first.
    return xyz[0] == LocationNoValue && xyz[1] == LocationNoValue && xyz[2] == LocationNoValue;
}

void ReportGeometryException(const CoordinateConversionException& e)
{
    std::cout << "Datum conversion service encountered exception" << std::endl;
    std::cout << "Error message: " << e.getMessage() << std::endl;
}

// Latitude and longitude in radians from the service into whole degrees, minutes and
// hemisphere letters: negative values are south and west, zero counts as north and
// east.
void SetFromRadians(LocationData& location, double latitude, double longitude)
{
    // For example, -0.5236 rad is about -30°, which gives 30 and "S". Likewise 30.5° splits into
    // 30 degrees and 30.0 minutes.
    double latitudeDegrees = latitude * 180.0 / kPi;
    double longitudeDegrees = longitude * 180.0 / kPi;
    location.latitudeHemisphere = "N";
    if (latitudeDegrees < 0.0) {
        latitudeDegrees = -latitudeDegrees;
        location.latitudeHemisphere = "S";
    }
    location.longitudeHemisphere = "E";
    if (longitudeDegrees < 0.0) {
        longitudeDegrees = -longitudeDegrees;
        location.longitudeHemisphere = "W";
    }
    // Truncation runs after the sign is removed, so the degrees and minutes are never negative.
    location.latitudeDegrees = std::trunc(latitudeDegrees);
    location.latitudeMinutes = (latitudeDegrees - location.latitudeDegrees) * 60.0;
    location.longitudeDegrees = std::trunc(longitudeDegrees);
    location.longitudeMinutes = (longitudeDegrees - location.longitudeDegrees) * 60.0;
}

// Degrees and minutes of one converted angle in radians, as the datum conversion
// splits them.
void SplitConverted(double radians, double& degrees, double& minutes)
{
    // For example, -33.75° gives whole -33, degrees 33 and minutes 45. The sign is dropped, so the
    // caller must set the hemisphere from the radians.
    const double d = radians * kRadiansToDegrees;
    const double whole = std::trunc(d);
    degrees = std::fabs(whole);
    minutes = std::fabs((d - whole) * 60.0);
}

std::vector<double> Cartesian(double latitude, double longitude, double height, int datum)
{
    // Source and target share one datum code, so only the coordinate type changes. The geodetic
    // input is built with longitude first, in radians. Any service exception yields an empty
    // vector.
    const char* code = geometryDatumCode(datum);
    try {
        GeodeticParameters sourceParameters(CoordinateType::geodetic, kGeometryHeightType);
        LocalCartesianParameters targetParameters(CoordinateType::geocentric);
        CoordinateConversionService service(code, &sourceParameters, code, &targetParameters);
        GeodeticCoordinates source(CoordinateType::geodetic, longitude * kDegreesToRadians,
                                   latitude * kDegreesToRadians, height);
        CartesianCoordinates target(CoordinateType::geocentric);
        Accuracy sourceAccuracy;
        Accuracy targetAccuracy;
        service.convertSourceToTarget(&source, &sourceAccuracy, target, targetAccuracy);
        return {target.x(), target.y(), target.z()};
    } catch (const CoordinateConversionException& e) {
        ReportGeometryException(e);
    }
    return {};
}
}

const char* conversionDatumCode(int datumNumber)
{
    // Any number not listed, including 0, 1, 3–6 and negative values, falls back to "WGE".
    switch (datumNumber) {
    case 2:
        return "NAR-C";
    case 7:
        return "WGC";
    case 8:
        return "OGB-7";
    case 9:
        return "EUR-7";
    case 10:
        return "EUS";
    case 11:
        return "SAN-M";
    default:
        return "WGE";
    }
}

const char* geometryDatumCode(int datumNumber)
{
    // Numbers 3 and 4 get their own codes here but fall to "WGE" in conversionDatumCode. Datum
    // conversion and the geometry operations therefore treat these two numbers differently.
    switch (datumNumber) {
    case 3:
        return "NAD83_PA";
    case 4:
        return "NAD83_MA";
    default:
        return conversionDatumCode(datumNumber);
    }
}

bool convertGeodeticDatum(double latitude, double longitude, float height,
                          const char* sourceDatumCode, const char* targetDatumCode,
                          GeodeticCoordinates& result, int sourceHeightType, int targetHeightType)
{
    try {
        // The height-type integers are cast straight to HeightType::Enum, so callers must pass
        // values of that enumeration.
        GeodeticParameters sourceParameters(CoordinateType::geodetic,
                                            static_cast<HeightType::Enum>(sourceHeightType));
        GeodeticParameters targetParameters(CoordinateType::geodetic,
                                            static_cast<HeightType::Enum>(targetHeightType));
        CoordinateConversionService service(sourceDatumCode, &sourceParameters, targetDatumCode,
                                            &targetParameters);
        GeodeticCoordinates source(CoordinateType::geodetic, longitude * kDegreesToRadians,
                                   latitude * kDegreesToRadians, height);
        // The copy gives the target its geodetic type before the service overwrites it.
        GeodeticCoordinates target = source;
        Accuracy sourceAccuracy;
        Accuracy targetAccuracy;
        service.convertSourceToTarget(&source, &sourceAccuracy, target, targetAccuracy);
        // The service's angles are stored as given, longitude before latitude, rather than
        // converted back to degrees.
        result.set(target.longitude(), target.latitude(), target.height());
        // True only when the service threw nothing. Both service errors and standard exceptions go
        // to standard error and give false.
        return true;
    } catch (const CoordinateConversionException& e) {
        std::cerr << "error: " << e.getMessage() << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << std::endl;
    }
    return false;
}

LocationData convertLocationDatum(int sourceDatum, int targetDatum, int sourceHeightType,
                                  int targetHeightType, const LocationData& position,
                                  double& height)
{
    LocationData result;
    GeodeticCoordinates converted(CoordinateType::geodetic);
    // The height travels as a float through the conversion.
    if (!convertGeodeticDatum(position.signedLatitude(), position.signedLongitude(),
                              static_cast<float>(height), conversionDatumCode(sourceDatum),
                              conversionDatumCode(targetDatum), converted, sourceHeightType,
                              targetHeightType)) {
        // Nothing was converted: hand back the no-value record and height rather than
        // the unconverted input, which would pass for a position on the target datum.
        height = LocationNoValue;
        return result;
    }

    SplitConverted(converted.latitude(), result.latitudeDegrees, result.latitudeMinutes);
    // A converted latitude of exactly 0.0 reads "S" here, and a longitude of exactly 0.0 reads
    // "W". SetFromRadians counts zero as north and east instead.
    result.latitudeHemisphere = converted.latitude() > 0.0 ? "N" : "S";
    SplitConverted(converted.longitude(), result.longitudeDegrees, result.longitudeMinutes);
    result.longitudeHemisphere = converted.longitude() > 0.0 ? "E" : "W";
    // The caller's height is replaced by the converted one.
    height = converted.height();
    return result;
}

QString locationDataText(const LocationData& location)
{
    // "%f" prints six decimals, so 12.5 becomes "12.500000".
    auto number = [](double value) { return QString::asprintf("%f", value); };
    return QStringLiteral("Location Data- ") + QStringLiteral("Latitude Deg: ")
           + number(location.latitudeDegrees) + QStringLiteral(" Min: ")
           + number(location.latitudeMinutes) + QStringLiteral(" Hemisphere: ")
           + QString::fromLatin1(location.latitudeHemisphere) + QStringLiteral("\nLongitude Deg: ")
           + number(location.longitudeDegrees) + QStringLiteral(" Min: ")
           + number(location.longitudeMinutes) + QStringLiteral(" Hemisphere: ")
           + QString::fromLatin1(location.longitudeHemisphere) + QStringLiteral("\nCartesian x: ")
           + number(location.cartesianX) + QStringLiteral(" y: ") + number(location.cartesianY)
           + QStringLiteral(" z: ") + number(location.cartesianZ)
           + QStringLiteral("\nLambert Northing: ") + number(location.lambertNorthing)
           + QStringLiteral(" Lambert Easting: ") + number(location.lambertEasting)
           + QStringLiteral("\nElevation: ") + number(location.elevation)
           + QStringLiteral("\nGeoidal Separation: ") + number(location.geoidalSeparation);
}

std::vector<double> getCartesian(const LocationData& location, int datum, double height)
{
    // Only the whole degrees are checked, against 180 for both angles. For example, 180.9
    // truncates to 180 and passes, while 181 fails.
    if (std::fabs(std::trunc(location.longitudeDegrees)) > 180.0
        || std::fabs(std::trunc(location.latitudeDegrees)) > 180.0) {
        std::cout << "bad latitude or longitude input for getCartesian()" << std::endl;
        // This marker differs from the empty vector that a service exception gives, so callers
        // must test for both. pathGeometry does.
        return {LocationNoValue, LocationNoValue, LocationNoValue};
    }
    return Cartesian(location.signedLatitude(), location.signedLongitude(), height, datum);
}

std::vector<double> getCartesian(double latitude, double longitude, double height, int datum)
{
    // The same check applied to signed degrees.
    if (std::fabs(std::trunc(latitude)) > 180.0 || std::fabs(std::trunc(longitude)) > 180.0) {
        std::cout << "bad latitude or longitude input for getCartesian()" << std::endl;
        return {LocationNoValue, LocationNoValue, LocationNoValue};
    }
    return Cartesian(latitude, longitude, height, datum);
}

LocationData cartesianToLocation(const std::vector<double>& xyz, int datum)
{
    LocationData location;
    // A point that was never converted stays a record without a position.
    if (!HasPoint(xyz) || IsNoValuePoint(xyz))
        return location;
    const char* code = geometryDatumCode(datum);
    try {
        LocalCartesianParameters sourceParameters(CoordinateType::geocentric);
        GeodeticParameters targetParameters(CoordinateType::geodetic, kGeometryHeightType);
        CoordinateConversionService service(code, &sourceParameters, code, &targetParameters);
        CartesianCoordinates source(CoordinateType::geocentric, xyz[0], xyz[1], xyz[2]);
        GeodeticCoordinates target(CoordinateType::geodetic);
        Accuracy sourceAccuracy;
        Accuracy targetAccuracy;
        service.convertSourceToTarget(&source, &sourceAccuracy, target, targetAccuracy);
        // Only the angles and the elevation (the height above the EGM96 geoid) are filled in.
        // Every other field stays as constructed.
        SetFromRadians(location, target.latitude(), target.longitude());
        location.elevation = target.height();
    } catch (const CoordinateConversionException& e) {
        ReportGeometryException(e);
    }
    return location;
}

std::vector<double> getLambert(const LocationData& location, int datum, double height)
{
    if (std::fabs(std::trunc(location.longitudeDegrees)) > 180.0
        || std::fabs(std::trunc(location.latitudeDegrees)) > 180.0) {
        std::cout << "bad latitude or longitude input for getLambert()" << std::endl;
        // Two markers, northing and easting, where getCartesian gives three.
        return {LocationNoValue, LocationNoValue};
    }
    const char* code = geometryDatumCode(datum);
    try {
        GeodeticParameters sourceParameters(CoordinateType::geodetic, kGeometryHeightType);
        MapProjection5Parameters targetParameters(CoordinateType::lambertConformalConic1Parallel,
                                                  0.0, kLambertOriginLatitude, 1.0, 0.0, 0.0);
        CoordinateConversionService service(code, &sourceParameters, code, &targetParameters);
        GeodeticCoordinates source(CoordinateType::geodetic,
                                   location.signedLongitude() * kDegreesToRadians,
                                   location.signedLatitude() * kDegreesToRadians, height);
        MapProjectionCoordinates target(CoordinateType::lambertConformalConic1Parallel);
        Accuracy sourceAccuracy;
        Accuracy targetAccuracy;
        service.convertSourceToTarget(&source, &sourceAccuracy, target, targetAccuracy);
        // Northing comes first; lambertToLocation reads the pair in the same order.
        return {target.northing(), target.easting()};
    } catch (const CoordinateConversionException& e) {
        ReportGeometryException(e);
    }
    return {};
}

LocationData lambertToLocation(const std::vector<double>& northingEasting, int datum)
{
    LocationData location;
    // With fewer than two values there is nothing to project back, so the record is returned as
    // constructed.
    if (northingEasting.size() < 2)
        return location;
    const char* code = geometryDatumCode(datum);
    try {
        MapProjection5Parameters sourceParameters(CoordinateType::lambertConformalConic1Parallel,
                                                  0.0, kLambertOriginLatitude, 1.0, 0.0, 0.0);
        GeodeticParameters targetParameters(CoordinateType::geodetic, kGeometryHeightType);
        CoordinateConversionService service(code, &sourceParameters, code, &targetParameters);
        MapProjectionCoordinates source(CoordinateType::lambertConformalConic1Parallel,
                                        northingEasting[1], northingEasting[0]);
        GeodeticCoordinates target(CoordinateType::geodetic);
        Accuracy sourceAccuracy;
        Accuracy targetAccuracy;
        service.convertSourceToTarget(&source, &sourceAccuracy, target, targetAccuracy);
        // The elevation is left as constructed, since a Lambert pair carries no height.
        SetFromRadians(location, target.latitude(), target.longitude());
    } catch (const CoordinateConversionException& e) {
        ReportGeometryException(e);
    }
    return location;
}

double cartesianDistance(const std::vector<double>& a, const std::vector<double>& b)
{
    // A point that the conversion could not give has no distance to anything.
    if (!HasPoint(a) || !HasPoint(b))
        return LocationNoValue;
    // The straight-line distance between the two points, in the units of the points. For example,
    // (3, 4, 0) and (0, 0, 0) give 5. LocationNoValue markers are not detected here, so
    // pathGeometry screens them out first.
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double initialBearing(const LocationData& from, const LocationData& to)
{
    const double phi1 = from.signedLatitude() * kPi / 180.0;
    const double phi2 = to.signedLatitude() * kPi / 180.0;
    const double deltaLambda = (to.signedLongitude() - from.signedLongitude()) * kPi / 180.0;
    // The forward azimuth on a sphere, which atan2 returns in -180..180. Going due east along the
    // equator gives atan2(sin Δλ, 0) = 90.
    double theta = std::atan2(std::sin(deltaLambda) * std::cos(phi2),
                              std::cos(phi1) * std::sin(phi2)
                                  - std::sin(phi1) * std::cos(phi2) * std::cos(deltaLambda))
                   * 180.0 / kPi;
    // Negative bearings are lifted into 0..360, and the fmod folds an exact 360 back to 0.
    if (theta < 0.0)
        theta += 360.0;
    return std::fmod(theta, 360.0);
}

std::vector<double> surfaceNormal(double latitude, double longitude)
{
    // Takes radians and gives the unit vector at that latitude and longitude on a sphere.
    return {std::cos(latitude) * std::cos(longitude), std::cos(latitude) * std::sin(longitude),
            std::sin(latitude)};
}

std::vector<double> surfaceNormal(const LocationData& location)
{
    // The LocationData overload converts signed degrees to radians first.
    return surfaceNormal(location.signedLatitude() * kDegreesToRadians,
                         location.signedLongitude() * kDegreesToRadians);
}

std::vector<double> unitDirection(const std::vector<double>& a, const std::vector<double>& b)
{
    if (!HasPoint(a) || !HasPoint(b))
        return {};
    // The result points from b toward a and is scaled to length 1.
    std::vector<double> direction{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1]
                                    + direction[2] * direction[2]);
    for (double& component : direction)
        component /= length;
    return direction;
}

double elevationAngle(const LocationData& observer, const std::vector<double>& from,
                      const std::vector<double>& to)
{
    // The direction from the observer's point toward the target point.
    const std::vector<double> u = unitDirection(to, from);
    if (u.empty())
        return LocationNoValue;
    const std::vector<double> n = surfaceNormal(observer);
    // Dotting with the local upward normal gives the cosine of the angle from vertical, and 90
    // minus that angle is the elevation. For example, c = 0.5 gives acos = 60°, so the elevation
    // is 30°.
    const double c = u[0] * n[0] + u[1] * n[1] + u[2] * n[2];
    // A cosine just above 1 from rounding would make acos give NaN, so -1.0 is returned instead.
    if (c > 1.0)
        return -1.0;
    return 90.0 - std::acos(c) * 180.0 / kPi;
}

int pathGeometry(const LocationData& a, const LocationData& b, int datum, double& bearing,
                 double& elevation, double& distance, double heightA, double heightB)
{
    const std::vector<double> pointA = getCartesian(a, datum, heightA);
    const std::vector<double> pointB = getCartesian(b, datum, heightB);
    // Both failure forms are rejected: the empty vector from a service exception and the marker
    // vector from out-of-range degrees.
    if (!HasPoint(pointA) || !HasPoint(pointB) || IsNoValuePoint(pointA) || IsNoValuePoint(pointB)) {
        // One end has no position: no figure of the path would mean anything.
        bearing = LocationNoValue;
        elevation = LocationNoValue;
        distance = LocationNoValue;
        return 1;
    }
    // The distance uses the geocentric points, and the bearing uses the LocationData angles. The
    // elevation takes a as the observer looking toward b.
    distance = cartesianDistance(pointA, pointB);
    bearing = initialBearing(a, b);
    elevation = elevationAngle(a, pointA, pointB);
    // 0 means all three outputs were set. On the 1 path above, all three hold LocationNoValue.
    return 0;
}
