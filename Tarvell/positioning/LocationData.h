#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace MSP
{
namespace CCS
{
class GeodeticCoordinates;
}
}

// The raw position of the dual-antenna receiver as a GGA sentence gives it: latitude
// and longitude as unsigned whole degrees, minutes and a hemisphere letter, plus the
// elevation, the geoidal separation and room for geocentric and Lambert coordinates.
// -500.0 (-5000.0 for the geoidal separation) marks a field that holds no value. The
// receiver session fills the fields directly; the record is a plain value.
class LocationData
{
public:
    double latitudeDegrees = -500.0;    // whole degrees, magnitude
    double latitudeMinutes = 0.0;       // minutes of arc, magnitude
    double longitudeDegrees = -500.0;   // whole degrees, magnitude
    double longitudeMinutes = 0.0;      // minutes of arc, magnitude
    double elevation = -500.0;          // metres
    double cartesianX = -500.0;         // metres
    double cartesianY = -500.0;         // metres
    double cartesianZ = -500.0;         // metres
    double lambertEasting = -500.0;     // metres
    double lambertNorthing = -500.0;    // metres
    double geoidalSeparation = -5000.0; // metres
    QByteArray latitudeHemisphere;      // "N" or "S"
    QByteArray longitudeHemisphere;     // "E" or "W"

    double getLatitudeDegrees() const { return latitudeDegrees; }
    double getLatitudeMinutes() const { return latitudeMinutes; }
    double getLongitudeDegrees() const { return longitudeDegrees; }
    double getLongitudeMinutes() const { return longitudeMinutes; }
    double getElevation() const { return elevation; }
    double getGeoidalSeparation() const { return geoidalSeparation; }
    QByteArray getLatitudeHemisphere() const { return latitudeHemisphere; }
    QByteArray getLongitudeHemisphere() const { return longitudeHemisphere; }

    // Signed decimal degrees: degrees + minutes / 60, negative when the hemisphere is
    // exactly "S" (latitude) or "W" (longitude). A default record gives -500.0.
    double signedLatitude() const
    {
        const double degrees = latitudeDegrees + latitudeMinutes / 60.0;
        return latitudeHemisphere == "S" ? -degrees : degrees;
    }
    double signedLongitude() const
    {
        const double degrees = longitudeDegrees + longitudeMinutes / 60.0;
        return longitudeHemisphere == "W" ? -degrees : degrees;
    }
};

// The no-value marker of a LocationData position, height or coordinate.
constexpr double LocationNoValue = -500.0;

// Converts a position and its height from one receiver datum and height reference to
// another (datum numbers 0, 2 and 7 to 11; any other number is WGS84). The height is
// read and replaced by the converted height. When the conversion fails the result is a
// record with no values (-500.0 degrees, empty hemispheres) and the height becomes
// -500.0, so a failure never passes for a position.
LocationData convertLocationDatum(int sourceDatum, int targetDatum, int sourceHeightType,
                                  int targetHeightType, const LocationData& position,
                                  double& height);

// Converts one geodetic position (signed degrees, height in metres) between two datum
// codes and height types. On success the result receives latitude and longitude in
// radians and the height, and true is returned; on failure "error: " and the reason go
// to standard error, the result is left untouched and false is returned.
bool convertGeodeticDatum(double latitude, double longitude, float height,
                          const char* sourceDatumCode, const char* targetDatumCode,
                          MSP::CCS::GeodeticCoordinates& result, int sourceHeightType,
                          int targetHeightType);

// The datum code of a receiver datum number: the numbers convertLocationDatum knows,
// and the whole table the geometry operations use.
const char* conversionDatumCode(int datumNumber);
const char* geometryDatumCode(int datumNumber);

QString locationDataText(const LocationData& location);

// Geocentric x, y, z on the datum's ellipsoid. Whole degrees beyond 180 give
// (-500, -500, -500); a failed conversion gives an empty vector.
std::vector<double> getCartesian(const LocationData& location, int datum, double height);
std::vector<double> getCartesian(double latitude, double longitude, double height, int datum);
// A record with degrees, minutes, hemispheres and elevation; other fields keep their
// no-value markers. A failed conversion gives the default record.
LocationData cartesianToLocation(const std::vector<double>& xyz, int datum);

// Lambert conformal conic (one standard parallel at 45° N, central meridian 0°):
// (northing, easting). Whole degrees beyond 180 give (-500, -500); a failed
// conversion gives an empty vector.
std::vector<double> getLambert(const LocationData& location, int datum, double height);
LocationData lambertToLocation(const std::vector<double>& northingEasting, int datum);

// Straight-line distance in metres; -500.0 when a point is missing (an empty vector
// from a failed conversion).
double cartesianDistance(const std::vector<double>& a, const std::vector<double>& b);
// Initial great-circle bearing in degrees, [0, 360).
double initialBearing(const LocationData& from, const LocationData& to);
// The unit vector straight up from a position on the sphere (radians, or a record).
std::vector<double> surfaceNormal(double latitude, double longitude);
std::vector<double> surfaceNormal(const LocationData& location);
// Unit vector along a - b; empty when a point is missing.
std::vector<double> unitDirection(const std::vector<double>& a, const std::vector<double>& b);
// Angle in degrees of `to` above the observer's local horizontal, seen from `from`;
// -500.0 when a point is missing.
double elevationAngle(const LocationData& observer, const std::vector<double>& from,
                      const std::vector<double>& to);
// Bearing, elevation angle and distance from A to B. Returns 0, or 1 with all three
// set to -500.0 when either end has no position.
int pathGeometry(const LocationData& a, const LocationData& b, int datum, double& bearing,
                 double& elevation, double& distance, double heightA, double heightB);
