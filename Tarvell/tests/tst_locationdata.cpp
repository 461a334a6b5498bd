/*
 * Checks the position record and the conversions built on it. The record's default "no value"
 * markers and its text form are checked first. Then signed degrees from hemisphere letters, datum
 * conversion, geocentric and Lambert projections with their inverses, bearings and path geometry.
 * Helpers in the anonymous namespace build a record from signed decimal degrees and work out
 * reference values in closed form. Each projection is therefore compared against an independent
 * formula and then turned back into a record and compared by signed latitude and longitude.
 * Failing inputs are expected to give the -500 markers, empty vectors or empty hemispheres, and
 * never partial figures.
 */
#include "LocationData.h"
#include "TarvellTest.h"

#include "GeodeticCoordinates.h"

#include <cmath>

namespace
{
// Degrees to radians: multiplying 1° by kRad gives about 0.0174533 rad.
constexpr double kPi = 3.141592653589793;
constexpr double kRad = kPi / 180.0;

// WGS84 ellipsoid.
constexpr double kA = 6378137.0;
// Flattening of the ellipsoid; kE2 below is the first eccentricity squared, f(2 − f), about
// 0.0066944.
constexpr double kF = 1.0 / 298.257223563;
const double kE2 = kF * (2.0 - kF);

// Splits signed decimal degrees into whole degrees, decimal minutes and a hemisphere letter. For
// example, -23.5 gives 23°, 30' and "S". Zero counts as "N" or "E" because only a negative value
// picks "S" or "W". Every other field keeps the default record's marker.
LocationData Position(double latitude, double longitude)
{
    LocationData location;
    // Magnitudes are taken first so that trunc and the fractional part are never negative; the
    // sign survives only in the hemisphere letter.
    const double lat = std::fabs(latitude);
    const double lon = std::fabs(longitude);
    location.latitudeDegrees = std::trunc(lat);
    // The fraction of a degree times 60: 45.5 gives 0.5 × 60 = 30 minutes.
    location.latitudeMinutes = (lat - std::trunc(lat)) * 60.0;
    location.latitudeHemisphere = latitude < 0.0 ? "S" : "N";
    location.longitudeDegrees = std::trunc(lon);
    location.longitudeMinutes = (lon - std::trunc(lon)) * 60.0;
    location.longitudeHemisphere = longitude < 0.0 ? "W" : "E";
    return location;
}

// Geocentric coordinates on WGS84 for an ellipsoidal height (textbook closed form).
std::vector<double> Geocentric(double latitude, double longitude, double ellipsoidalHeight)
{
    // Prime vertical radius of curvature N = a / sqrt(1 − e² sin²φ). At the equator it equals a,
    // so (0°, 0°, h) maps to (a + h, 0, 0).
    const double phi = latitude * kRad;
    const double lambda = longitude * kRad;
    const double n = kA / std::sqrt(1.0 - kE2 * std::sin(phi) * std::sin(phi));
    return {(n + ellipsoidalHeight) * std::cos(phi) * std::cos(lambda),
            (n + ellipsoidalHeight) * std::cos(phi) * std::sin(lambda),
            (n * (1.0 - kE2) + ellipsoidalHeight) * std::sin(phi)};
}

// Lambert conformal conic with one standard parallel at 45° N on WGS84, central
// meridian 0°, scale 1 (Snyder, Map Projections, eqs. 15-9 to 15-11, 14-15).
std::vector<double> LambertNorthingEasting(double latitude, double longitude)
{
    // Eccentricity itself, used as an exponent in t(φ).
    const double e = std::sqrt(kE2);
    auto m = [&](double phi) { return std::cos(phi) / std::sqrt(1.0 - kE2 * std::sin(phi) * std::sin(phi)); };
    auto t = [&](double phi) {
        return std::tan(kPi / 4.0 - phi / 2.0)
               / std::pow((1.0 - e * std::sin(phi)) / (1.0 + e * std::sin(phi)), e / 2.0);
    };
    // The origin latitude is also the single standard parallel, so the cone constant n is just sin
    // φ0.
    const double phi0 = 45.0 * kRad;
    const double n = std::sin(phi0);
    const double bigF = m(phi0) / (n * std::pow(t(phi0), n));
    // rho0 is the radius at the origin latitude. At φ = φ0 and λ = 0, rho equals rho0 and theta is
    // 0, so the result is (0, 0), which is why 45° N 0° E is the projection's origin.
    const double rho0 = kA * bigF * std::pow(t(phi0), n);
    const double rho = kA * bigF * std::pow(t(latitude * kRad), n);
    const double theta = n * longitude * kRad;
    // Northing comes first and easting second, the same order in which getLambert's results are
    // indexed below.
    return {rho0 - rho * std::cos(theta), rho * std::sin(theta)};
}

// Rebuilds signed decimal degrees from a record's parts, negating only on an exact match with the
// given letter. For example, 23° 30' with "S" gives -23.5.
double Signed(double degrees, double minutes, const QByteArray& hemisphere, const char* negative)
{
    const double value = degrees + minutes / 60.0;
    return hemisphere == negative ? -value : value;
}
}

class TestLocationData : public QObject
{
    Q_OBJECT

private slots:
    // A default record carries -500 for degrees and elevation, -5000 for the geoidal separation,
    // zero minutes and empty hemispheres. Its signed values stay at -500, since an empty
    // hemisphere never negates.
    void aNewRecordHoldsNoValues()
    {
        const LocationData location;
        QCOMPARE(location.getLatitudeDegrees(), -500.0);
        QCOMPARE(location.getLatitudeMinutes(), 0.0);
        QCOMPARE(location.getLongitudeDegrees(), -500.0);
        QCOMPARE(location.getLongitudeMinutes(), 0.0);
        QCOMPARE(location.getElevation(), -500.0);
        QCOMPARE(location.getGeoidalSeparation(), -5000.0);
        QVERIFY(location.getLatitudeHemisphere().isEmpty());
        QVERIFY(location.getLongitudeHemisphere().isEmpty());
        QCOMPARE(location.signedLatitude(), -500.0);
        QCOMPARE(location.signedLongitude(), -500.0);

        // Six decimal places per value, one line per group. Each hemisphere is printed verbatim,
        // so an empty one leaves the label with nothing after it.
        QCOMPARE(locationDataText(location),
                 QStringLiteral("Location Data- Latitude Deg: -500.000000 Min: 0.000000 Hemisphere: "
                                "\nLongitude Deg: -500.000000 Min: 0.000000 Hemisphere: "
                                "\nCartesian x: -500.000000 y: -500.000000 z: -500.000000"
                                "\nLambert Northing: -500.000000 Lambert Easting: -500.000000"
                                "\nElevation: -500.000000\nGeoidal Separation: -5000.000000"));
    }

    // Each field gets a distinct value, so a field printed in another field's place would change
    // the expected text.
    void theTextShowsEveryFieldInItsPlace()
    {
        LocationData location;
        location.latitudeDegrees = 48;
        location.latitudeMinutes = 7.038;
        location.latitudeHemisphere = "N";
        location.longitudeDegrees = 11;
        location.longitudeMinutes = 31.5;
        location.longitudeHemisphere = "W";
        location.cartesianX = 1.5;
        location.cartesianY = 2.25;
        location.cartesianZ = -3;
        location.lambertNorthing = 100;
        location.lambertEasting = 200;
        location.elevation = 545.4;
        location.geoidalSeparation = 46.9;
        QCOMPARE(locationDataText(location),
                 QStringLiteral("Location Data- Latitude Deg: 48.000000 Min: 7.038000 Hemisphere: N"
                                "\nLongitude Deg: 11.000000 Min: 31.500000 Hemisphere: W"
                                "\nCartesian x: 1.500000 y: 2.250000 z: -3.000000"
                                "\nLambert Northing: 100.000000 Lambert Easting: 200.000000"
                                "\nElevation: 545.400000\nGeoidal Separation: 46.900000"));
        // A copy is the same value.
        const LocationData copy = location;
        QCOMPARE(locationDataText(copy), locationDataText(location));
    }

    // The expected values come from the fixed parts set in the test: 48 + 7.038/60 = 48.1173 and
    // 11 + 30/60 = 11.5.
    void signedDegreesFollowTheHemisphere_data()
    {
        QTest::addColumn<QByteArray>("latitudeHemisphere");
        QTest::addColumn<QByteArray>("longitudeHemisphere");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::newRow("N E") << QByteArray("N") << QByteArray("E") << 48.1173 << 11.5;
        QTest::newRow("S W") << QByteArray("S") << QByteArray("W") << -48.1173 << -11.5;
        // Only the exact letters count.
        QTest::newRow("lower case") << QByteArray("s") << QByteArray("w") << 48.1173 << 11.5;
        // Surrounding spaces defeat the match, so a padded "S " stays northern.
        QTest::newRow("padded") << QByteArray("S ") << QByteArray(" W") << 48.1173 << 11.5;
        QTest::newRow("empty") << QByteArray() << QByteArray() << 48.1173 << 11.5;
    }
    void signedDegreesFollowTheHemisphere()
    {
        QFETCH(QByteArray, latitudeHemisphere);
        QFETCH(QByteArray, longitudeHemisphere);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        LocationData location;
        location.latitudeDegrees = 48;
        location.latitudeMinutes = 7.038;
        location.latitudeHemisphere = latitudeHemisphere;
        location.longitudeDegrees = 11;
        location.longitudeMinutes = 30;
        location.longitudeHemisphere = longitudeHemisphere;
        QCOMPARE(location.signedLatitude(), latitude);
        QCOMPARE(location.signedLongitude(), longitude);
    }

    // Converting from datum 0 to datum 0 only splits the position into parts and picks
    // hemispheres; the expected parts are worked as in Position.
    void theSameDatumSplitsThePositionIntoDegreesAndMinutes_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("latitudeDegrees");
        QTest::addColumn<double>("latitudeMinutes");
        QTest::addColumn<QByteArray>("latitudeHemisphere");
        QTest::addColumn<double>("longitudeDegrees");
        QTest::addColumn<double>("longitudeMinutes");
        QTest::addColumn<QByteArray>("longitudeHemisphere");
        QTest::newRow("north east") << 45.5 << 7.25 << 45.0 << 30.0 << QByteArray("N") << 7.0 << 15.0
                                    << QByteArray("E");
        QTest::newRow("south west") << -23.5 << -46.6 << 23.0 << 30.0 << QByteArray("S") << 46.0 << 36.0
                                    << QByteArray("W");
        // Exactly zero is not greater than zero.
        QTest::newRow("equator, prime meridian") << 0.0 << 0.0 << 0.0 << 0.0 << QByteArray("S") << 0.0 << 0.0
                                                 << QByteArray("W");
    }
    void theSameDatumSplitsThePositionIntoDegreesAndMinutes()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        double height = 300.0;
        // The height is passed as a variable so the conversion can write a converted height into
        // it. For the same datum it is expected to come back as 300 within 1e-6.
        const LocationData result = convertLocationDatum(0, 0, 2, 2, Position(latitude, longitude), height);
        QFETCH(double, latitudeDegrees);
        QFETCH(double, latitudeMinutes);
        QFETCH(QByteArray, latitudeHemisphere);
        QFETCH(double, longitudeDegrees);
        QFETCH(double, longitudeMinutes);
        QFETCH(QByteArray, longitudeHemisphere);
        QCOMPARE(result.getLatitudeDegrees(), latitudeDegrees);
        QVERIFY(std::fabs(result.getLatitudeMinutes() - latitudeMinutes) < 1e-9);
        QCOMPARE(result.getLatitudeHemisphere(), latitudeHemisphere);
        QCOMPARE(result.getLongitudeDegrees(), longitudeDegrees);
        QVERIFY(std::fabs(result.getLongitudeMinutes() - longitudeMinutes) < 1e-9);
        QCOMPARE(result.getLongitudeHemisphere(), longitudeHemisphere);
        QVERIFY(std::fabs(height - 300.0) < 1e-6);
        // Only the position and the height are converted.
        QCOMPARE(result.getElevation(), -500.0);
        QCOMPARE(result.getGeoidalSeparation(), -5000.0);
    }

    // Reference values: PROJ's cct with the datum's published shift to WGS84, heights
    // above the EGM96 geoid on both sides.
    void convertsToTheReceiversOtherDatums_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("expectedLatitude");
        QTest::addColumn<double>("expectedLongitude");
        QTest::newRow("ED50 (9), Turin") << 9 << 45.5 << 7.25 << 300.0 << 45.5009691525 << 7.2511282585;
        QTest::newRow("SAD69 (11), Sao Paulo")
            << 11 << -23.5 << -46.6 << 800.0 << -23.4995208646 << -46.5996013130;
        // Numbers the conversion does not know stay on WGS84.
        QTest::newRow("3 is WGS84") << 3 << 45.5 << 7.25 << 300.0 << 45.5 << 7.25;
        QTest::newRow("4 is WGS84") << 4 << -23.5 << -46.6 << 800.0 << -23.5 << -46.6;
        QTest::newRow("99 is WGS84") << 99 << 45.5 << 7.25 << 300.0 << 45.5 << 7.25;
    }
    void convertsToTheReceiversOtherDatums()
    {
        QFETCH(int, target);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, height);
        QFETCH(double, expectedLatitude);
        QFETCH(double, expectedLongitude);
        double h = height;
        // The fourth argument differs from the same-datum test; the height is again an in/out
        // variable checked after the call.
        const LocationData result = convertLocationDatum(0, target, 2, 8, Position(latitude, longitude), h);
        // The result holds unsigned parts, so Signed rebuilds decimal degrees before comparing
        // with the reference values.
        const double lat = Signed(result.getLatitudeDegrees(), result.getLatitudeMinutes(),
                                  result.getLatitudeHemisphere(), "S");
        const double lon = Signed(result.getLongitudeDegrees(), result.getLongitudeMinutes(),
                                  result.getLongitudeHemisphere(), "W");
        // A tolerance of 1e-8 degrees is about 1.1 mm of latitude on the ground (1e-8 × 111 km).
        QVERIFY2(std::fabs(lat - expectedLatitude) < 1e-8, qPrintable(QString::number(lat, 'f', 10)));
        QVERIFY2(std::fabs(lon - expectedLongitude) < 1e-8, qPrintable(QString::number(lon, 'f', 10)));
        // A height above the geoid stays the same height above the geoid.
        QVERIFY2(std::fabs(h - height) < 1e-4, qPrintable(QString::number(h, 'f', 6)));
    }

    void aFailedConversionIsNoPosition_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<int>("sourceHeightType");
        // The third argument of convertLocationDatum is the source height type; 5 is expected to
        // be rejected.
        QTest::newRow("unknown height type") << 45.5 << 5;
        QTest::newRow("latitude beyond the pole") << 95.0 << 2;
    }
    void aFailedConversionIsNoPosition()
    {
        QFETCH(double, latitude);
        QFETCH(int, sourceHeightType);
        double height = 300.0;
        // A failed conversion is expected to clear both hemispheres, set the degrees to -500 and
        // overwrite the caller's height with -500.
        const LocationData result = convertLocationDatum(0, 9, sourceHeightType, 2, Position(latitude, 7.25), height);
        QCOMPARE(result.getLatitudeDegrees(), -500.0);
        QCOMPARE(result.getLongitudeDegrees(), -500.0);
        QVERIFY(result.getLatitudeHemisphere().isEmpty());
        QVERIFY(result.getLongitudeHemisphere().isEmpty());
        QCOMPARE(height, -500.0);

        // The lower-level call leaves its result untouched and says so.
        MSP::CCS::GeodeticCoordinates untouched(MSP::CCS::CoordinateType::geodetic, 1.0, 0.5, 7.0);
        QVERIFY(!convertGeodeticDatum(latitude, 7.25, 300.0f, "WGE", "EUR-7", untouched, sourceHeightType, 2));
        QCOMPARE(untouched.longitude(), 1.0);
        QCOMPARE(untouched.latitude(), 0.5);
        QCOMPARE(untouched.height(), 7.0);
    }

    // Heights go in above the EGM96 geoid; the geocentric point sits at that height
    // plus the geoid undulation N (from PROJ's cct with the egm96_15 grid) above the
    // ellipsoid.
    void geocentricCoordinatesOnWgs84_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("undulation");
        QTest::newRow("0 N 0 E") << 0.0 << 0.0 << 0.0 << 17.161579;
        QTest::newRow("Turin") << 45.5 << 7.25 << 300.0 << 53.014820;
        QTest::newRow("Sao Paulo") << -23.5 << -46.6 << 800.0 << -2.296875;
        QTest::newRow("London") << 51.5 << -0.12 << 25.0 << 45.951612;
    }
    void geocentricCoordinatesOnWgs84()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, height);
        QFETCH(double, undulation);
        // The reference point is built from the ellipsoidal height, that is, the geoid height plus
        // the undulation.
        const std::vector<double> expected = Geocentric(latitude, longitude, height + undulation);

        // The two overloads take height and datum in opposite orders: the record overload takes
        // the datum and then the height, the degrees overload the height and then the datum.
        const std::vector<double> fromRecord = getCartesian(Position(latitude, longitude), 0, height);
        const std::vector<double> fromDegrees = getCartesian(latitude, longitude, height, 0);
        QCOMPARE(fromRecord.size(), size_t(3));
        QCOMPARE(fromDegrees.size(), size_t(3));
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(std::fabs(fromRecord[i] - expected[i]) < 1e-3,
                     qPrintable(QString::number(fromRecord[i], 'f', 4) + " vs " + QString::number(expected[i], 'f', 4)));
            QVERIFY(std::fabs(fromDegrees[i] - expected[i]) < 1e-3);
        }

        // And back: the same position, its hemispheres and its height above the geoid.
        const LocationData back = cartesianToLocation(fromRecord, 0);
        QVERIFY(std::fabs(back.signedLatitude() - latitude) < 1e-9);
        QVERIFY(std::fabs(back.signedLongitude() - longitude) < 1e-9);
        QVERIFY(std::fabs(back.getElevation() - height) < 1e-3);
    }

    void theEquatorAndPrimeMeridianAreNorthAndEastFromGeocentric()
    {
        // (a, 0, 0) lies on the ellipsoid at the equator and prime meridian. Zero latitude and
        // longitude are expected to come out as "N" and "E" here, unlike the datum conversion
        // above.
        const LocationData location = cartesianToLocation({kA, 0.0, 0.0}, 0);
        QCOMPARE(location.getLatitudeDegrees(), 0.0);
        QCOMPARE(location.getLongitudeDegrees(), 0.0);
        QCOMPARE(location.getLatitudeHemisphere(), QByteArray("N"));
        QCOMPARE(location.getLongitudeHemisphere(), QByteArray("E"));
        // On the ellipsoid, so below the geoid by the undulation.
        QVERIFY(std::fabs(location.getElevation() + 17.161579) < 1e-3);
    }

    // Out-of-range parts give a vector full of -500 markers, not an empty vector; the empty result
    // is kept for conversions the service refuses.
    void positionsOutOfRangeGiveTheMarker_data()
    {
        QTest::addColumn<double>("latitudeDegrees");
        QTest::addColumn<double>("longitudeDegrees");
        QTest::newRow("latitude 181") << 181.0 << 7.0;
        QTest::newRow("longitude 181") << 45.0 << 181.0;
        QTest::newRow("no position") << -500.0 << -500.0;
    }
    void positionsOutOfRangeGiveTheMarker()
    {
        QFETCH(double, latitudeDegrees);
        QFETCH(double, longitudeDegrees);
        LocationData location = Position(45.0, 7.0);
        location.latitudeDegrees = latitudeDegrees;
        location.longitudeDegrees = longitudeDegrees;
        QCOMPARE(getCartesian(location, 0, 0.0), std::vector<double>({-500.0, -500.0, -500.0}));
        QCOMPARE(getLambert(location, 0, 0.0), std::vector<double>({-500.0, -500.0}));
        // Adding 0.5 checks the decimal-degree overload with the same cases: 181.5, 45.5 and
        // -499.5 are all still rejected with the marker.
        QCOMPARE(getCartesian(latitudeDegrees + 0.5, longitudeDegrees, 0.0, 0),
                 std::vector<double>({-500.0, -500.0, -500.0}));
    }

    void conversionsTheServiceRefusesGiveNothing_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("datum");
        // Within the whole-degree check but not a position.
        QTest::newRow("latitude 95") << 95.0 << 7.0 << 0;
        // 180.5° splits into 180° and 30', so the whole degrees pass while the position does not.
        QTest::newRow("longitude 180.5") << 45.0 << 180.5 << 0;
        // The geometry table names NAD83 datum codes that the service does not know.
        QTest::newRow("datum 3") << 45.0 << 7.0 << 3;
    }
    void conversionsTheServiceRefusesGiveNothing()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(int, datum);
        QVERIFY(getCartesian(latitude, longitude, 0.0, datum).empty());
        QVERIFY(getCartesian(Position(latitude, longitude), datum, 0.0).empty());
        QVERIFY(getLambert(Position(latitude, longitude), datum, 0.0).empty());
    }

    void lambertCoordinatesOnWgs84_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::newRow("origin") << 45.0 << 0.0;
        QTest::newRow("Turin") << 45.5 << 7.25;
        QTest::newRow("London") << 51.5 << -0.12;
        QTest::newRow("Paris") << 48.85 << 2.35;
        QTest::newRow("Sao Paulo") << -23.5 << -46.6;
    }
    // The reference projection has no height, so a height of 123 must leave the projected figures
    // unchanged within 1e-3.
    void lambertCoordinatesOnWgs84()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        const std::vector<double> expected = LambertNorthingEasting(latitude, longitude);
        const std::vector<double> lambert = getLambert(Position(latitude, longitude), 0, 123.0);
        QCOMPARE(lambert.size(), size_t(2));
        QVERIFY2(std::fabs(lambert[0] - expected[0]) < 1e-3, qPrintable(QString::number(lambert[0], 'f', 4)));
        QVERIFY2(std::fabs(lambert[1] - expected[1]) < 1e-3, qPrintable(QString::number(lambert[1], 'f', 4)));

        // The inverse is expected to recover the decimal degrees within 1e-9, including the
        // southern and western signs of São Paulo.
        const LocationData back = lambertToLocation(lambert, 0);
        QVERIFY(std::fabs(back.signedLatitude() - latitude) < 1e-9);
        QVERIFY(std::fabs(back.signedLongitude() - longitude) < 1e-9);
    }

    void theLambertOriginIsFortyFiveNorth()
    {
        // Northing and easting (0, 0) is the point where rho equals rho0, as in
        // LambertNorthingEasting.
        const LocationData origin = lambertToLocation({0.0, 0.0}, 0);
        QCOMPARE(origin.getLatitudeDegrees(), 45.0);
        QVERIFY(std::fabs(origin.getLatitudeMinutes()) < 1e-9);
        QCOMPARE(origin.getLatitudeHemisphere(), QByteArray("N"));
        QCOMPARE(origin.getLongitudeDegrees(), 0.0);
        QVERIFY(std::fabs(origin.getLongitudeMinutes()) < 1e-9);
        QCOMPARE(origin.getLongitudeHemisphere(), QByteArray("E"));
        // A projected position carries no height.
        QCOMPARE(origin.getElevation(), -500.0);
    }

    void missingPointsGiveNoPosition()
    {
        // An empty vector and a vector of markers both give a record of markers, and the marker
        // input also leaves the hemisphere empty and the elevation at -500.
        QCOMPARE(cartesianToLocation({}, 0).getLatitudeDegrees(), -500.0);
        const LocationData fromMarker = cartesianToLocation({-500.0, -500.0, -500.0}, 0);
        QCOMPARE(fromMarker.getLatitudeDegrees(), -500.0);
        QVERIFY(fromMarker.getLatitudeHemisphere().isEmpty());
        QCOMPARE(fromMarker.getElevation(), -500.0);
        // A Lambert vector with one value, or a direction with two, is too short. Distance and
        // elevation angle then give -500, while the direction gives an empty vector.
        QCOMPARE(lambertToLocation({1.0}, 0).getLongitudeDegrees(), -500.0);
        QCOMPARE(cartesianDistance({}, {1.0, 2.0, 3.0}), -500.0);
        QVERIFY(unitDirection({1.0, 2.0}, {0.0, 0.0, 0.0}).empty());
        QCOMPARE(elevationAngle(Position(0.0, 0.0), {}, {1.0, 0.0, 0.0}), -500.0);
    }

    void initialBearings_data()
    {
        QTest::addColumn<double>("fromLatitude");
        QTest::addColumn<double>("fromLongitude");
        QTest::addColumn<double>("toLatitude");
        QTest::addColumn<double>("toLongitude");
        QTest::addColumn<double>("bearing");
        // One degree of longitude east along the equator has a bearing of exactly 90°.
        QTest::newRow("east on the equator") << 0.0 << 0.0 << 0.0 << 1.0 << 90.0;
        // Identical points have no direction; the expected result is 0, not an error.
        QTest::newRow("the same point") << 45.5 << 7.25 << 45.5 << 7.25 << 0.0;
        QTest::newRow("due north") << 10.0 << 20.0 << 11.0 << 20.0 << 0.0;
        QTest::newRow("due south") << 10.0 << 20.0 << 9.0 << 20.0 << 180.0;
        // Westward is expected as 270°, not -90°, so results are normalised into [0, 360).
        QTest::newRow("west on the equator") << 0.0 << 0.0 << 0.0 << -1.0 << 270.0;
        // Land's End to John o'Groats: 009°07'11" (spherical law).
        QTest::newRow("Land's End to John o'Groats")
            << (50 + 3 / 60.0 + 59 / 3600.0) << -(5 + 42 / 60.0 + 53 / 3600.0) << (58 + 38 / 60.0 + 38 / 3600.0)
            << -(3 + 4 / 60.0 + 12 / 3600.0) << (9 + 7 / 60.0 + 11 / 3600.0);
    }
    void initialBearings()
    {
        QFETCH(double, fromLatitude);
        QFETCH(double, fromLongitude);
        QFETCH(double, toLatitude);
        QFETCH(double, toLongitude);
        QFETCH(double, bearing);
        const double result = initialBearing(Position(fromLatitude, fromLongitude), Position(toLatitude, toLongitude));
        // The tolerance is one arcsecond.
        QVERIFY2(std::fabs(result - bearing) < 1.0 / 3600.0, qPrintable(QString::number(result, 'f', 6)));
        QVERIFY(result >= 0.0 && result < 360.0);
    }

    // Two points on the equator: the geocentric points are closed-form, so distance and
    // elevation angle follow without the service.
    void pathGeometryAlongTheEquator()
    {
        const double undulationA = 17.161579; // EGM96 at 0 N 0 E
        const double undulationB = 16.997074; // EGM96 at 0 N 1 E
        const double heightA = 10.0;
        const double heightB = 2000.0;
        // On the equator both points have z = 0, so the chord lies in the equatorial plane and its
        // length is the hypotenuse of dx and dy.
        const std::vector<double> a = Geocentric(0.0, 0.0, heightA + undulationA);
        const std::vector<double> b = Geocentric(0.0, 1.0, heightB + undulationB);
        const double dx = b[0] - a[0];
        const double dy = b[1] - a[1];
        const double expectedDistance = std::hypot(dx, dy);
        // Straight up at 0 N 0 E is +x.
        const double expectedElevation = std::asin(dx / expectedDistance) / kRad;

        double bearing = 0.0;
        double elevation = 0.0;
        double distance = 0.0;
        // Bearing, elevation and distance are returned through the references; 0 is expected on
        // success.
        QCOMPARE(pathGeometry(Position(0.0, 0.0), Position(0.0, 1.0), 0, bearing, elevation, distance, heightA,
                              heightB),
                 0);
        QVERIFY2(std::fabs(distance - expectedDistance) < 2e-3, qPrintable(QString::number(distance, 'f', 4)));
        QVERIFY(std::fabs(bearing - 90.0) < 1e-9);
        QVERIFY2(std::fabs(elevation - expectedElevation) < 1e-6, qPrintable(QString::number(elevation, 'f', 8)));
        // Nearly 2 km up over 111 km, less the curvature of half a degree.
        QVERIFY(elevation > 0.5 && elevation < 0.6);
    }

    void pathGeometryWithoutAPositionGivesNoFigures()
    {
        double bearing = 0.0;
        double elevation = 0.0;
        double distance = 0.0;
        // A default record as the far point makes the call return 1 and set all three outputs to
        // -500.
        QCOMPARE(pathGeometry(Position(45.0, 7.0), LocationData(), 0, bearing, elevation, distance, 0.0, 0.0), 1);
        QCOMPARE(bearing, -500.0);
        QCOMPARE(elevation, -500.0);
        QCOMPARE(distance, -500.0);
        // Datum 3, which the service refuses, is expected to fail the same way.
        QCOMPARE(pathGeometry(Position(45.0, 7.0), Position(46.0, 7.0), 3, bearing, elevation, distance, 0.0, 0.0), 1);
        QCOMPARE(distance, -500.0);
    }
};

TARVELL_TEST_MAIN(TestLocationData)
#include "tst_locationdata.moc"
