/*
 * Drives CoordinateConversionService from the outside through geodetic-to-geodetic round trips
 * across datums, geocentric and Lambert conversions checked against known geometry, inputs that
 * must throw, and conversions from two threads at once. Positions are kept in degrees in Geo and
 * turned into radians only when a service is called. Each helper builds a fresh service for every
 * call, and every service is discarded after one conversion. Several expected values are fixed
 * numbers, such as EGM96 undulations and ellipsoid axes, so a change to the datum or geoid data
 * shows up here.
 */
#include "CcsTestHelpers.h"
#include "CoordinateConversionService.h"
#include "TarvellTest.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

using namespace MSP::CCS;
using namespace CcsTest;

namespace
{
// Fed into positions and Lambert parameters that the service must reject.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The datum codes every datum-wide test runs over; "WGE" is the WGS84 side of the round trips.
const char* const kDatums[] = {"WGE", "WGC", "OGB-7", "EUR-7", "EUS", "SAN-M", "NAR-C"};

// The name becomes the QTest row tag.
struct Place
{
    const char* name;
    Geo position;
};

// Spread over both hemispheres and a range of heights. The Fiji row sits 0.0001° west of 180°, so
// a datum shift can carry it across the antimeridian; HorizontalGap folds the longitude difference
// for that case.
const Place kPlaces[] = {
    {"London", {51.5072, -0.1275, 45.0}},
    {"Madrid", {40.4168, -3.7038, 667.0}},
    {"Quito", {-0.1807, -78.4678, 2850.0}},
    {"Buenos Aires", {-34.6037, -58.3816, 25.0}},
    {"Fiji, near the antimeridian", {-17.7134, 179.9999, 12.0}},
};

// Central meridian 0, origin latitude π/4 (45° N), scale factor 1, no false easting or northing;
// lambertOriginIsZero relies on these values.
MapProjection5Parameters LambertOfTheInstrument()
{
    return MapProjection5Parameters(CoordinateType::lambertConformalConic1Parallel, 0.0,
                                    0.7853981633974483, 1.0, 0.0, 0.0);
}

// The same code on both sides, so no datum shift happens: only the height type (ellipsoidal, or
// above the geoid with the undulation added) and the geodetic-to-geocentric step act.
CartesianCoordinates ToGeocentric(const char* code, HeightType::Enum heightType, const Geo& position)
{
    GeodeticParameters sourceParameters(CoordinateType::geodetic, heightType);
    LocalCartesianParameters targetParameters(CoordinateType::geocentric);
    CoordinateConversionService service(code, &sourceParameters, code, &targetParameters);
    GeodeticCoordinates source(CoordinateType::geodetic, position.longitude * kDegreesToRadians,
                               position.latitude * kDegreesToRadians, position.height);
    CartesianCoordinates target(CoordinateType::geocentric);
    Accuracy sourceAccuracy, targetAccuracy;
    service.convertSourceToTarget(&source, &sourceAccuracy, target, targetAccuracy);
    return target;
}

// As ToGeocentric, but the target is the Lambert projection of LambertOfTheInstrument on the same
// datum.
MapProjectionCoordinates ToLambert(const char* code, HeightType::Enum heightType, const Geo& position)
{
    GeodeticParameters sourceParameters(CoordinateType::geodetic, heightType);
    const MapProjection5Parameters targetParameters = LambertOfTheInstrument();
    CoordinateConversionService service(code, &sourceParameters, code, &targetParameters);
    GeodeticCoordinates source(CoordinateType::geodetic, position.longitude * kDegreesToRadians,
                               position.latitude * kDegreesToRadians, position.height);
    MapProjectionCoordinates target(CoordinateType::lambertConformalConic1Parallel);
    Accuracy sourceAccuracy, targetAccuracy;
    service.convertSourceToTarget(&source, &sourceAccuracy, target, targetAccuracy);
    return target;
}
}

// Needed so that Geo can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Geo)

class TestCoordinateConversion : public QObject
{
    Q_OBJECT

private slots:
    // WGS84 to a datum and back lands where it started, for ellipsoidal heights and
    // for heights above the EGM96 geoid on the datum side.
    void roundTripThroughEachDatum_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<int>("heightType");
        QTest::addColumn<Geo>("position");
        for (const char* code : kDatums) {
            // The ints are cast to HeightType::Enum in the test; 1 and 2 are the two height types
            // the comment above names.
            for (const int heightType : {1, 2}) {
                // 7 datums × 2 height types × 5 places gives 70 rows.
                for (const Place& place : kPlaces) {
                    QTest::addRow("%s, height type %d, %s", code, heightType, place.name)
                        << QByteArray(code) << heightType << place.position;
                }
            }
        }
    }

    void roundTripThroughEachDatum()
    {
        QFETCH(QByteArray, code);
        QFETCH(int, heightType);
        QFETCH(Geo, position);

        const auto datumHeight = static_cast<HeightType::Enum>(heightType);
        // Out to the datum in the chosen height type, then straight back to WGS84 ellipsoidal, so
        // any asymmetry between the two directions shows as a gap.
        const Geo onDatum = ConvertGeodetic("WGE", HeightType::ellipsoidHeight, code.constData(), datumHeight, position);
        const Geo back = ConvertGeodetic(code.constData(), datumHeight, "WGE", HeightType::ellipsoidHeight, onDatum);

        // A 1 mm limit, horizontally and in height; the distance goes into the failure message.
        QVERIFY2(HorizontalGap(back, position) < 0.001,
                 qPrintable(QStringLiteral("%1 m apart").arg(HorizontalGap(back, position))));
        QVERIFY2(std::fabs(back.height - position.height) < 0.001,
                 qPrintable(QStringLiteral("height %1 m instead of %2 m").arg(back.height, 0, 'f', 6).arg(position.height)));
        // The Fiji row checks that the return trip wraps the longitude rather than leaving it past
        // 180°.
        QVERIFY(back.longitude >= -180.0 && back.longitude <= 180.0);
    }

    // The datum-side height with the geoid is the WGS84 height less the undulation:
    // tens of metres away from the ellipsoidal height, never equal to it.
    void geoidHeightDiffersFromEllipsoidalHeight()
    {
        const Geo london{51.5072, -0.1275, 100.0};
        const Geo ellipsoidal = ConvertGeodetic("WGE", HeightType::ellipsoidHeight, "OGB-7", HeightType::ellipsoidHeight, london);
        // Same datum and position as the line above; only the target height type differs.
        const Geo orthometric = ConvertGeodetic("WGE", HeightType::ellipsoidHeight, "OGB-7", HeightType::EGM96FifteenMinBilinear, london);
        // EGM96 puts the geoid about 46 m above WGS84 in London.
        QVERIFY2(std::fabs(orthometric.height - (100.0 - 46.0)) < 0.5, qPrintable(QString::number(orthometric.height)));
        // With about 46 m of undulation, the two heights cannot be within 1 m of each other.
        QVERIFY(std::fabs(ellipsoidal.height - orthometric.height) > 1.0);
        // The height type must not move the position horizontally.
        QVERIFY(HorizontalGap(ellipsoidal, orthometric) < 0.001);
    }

    void wgs84ToItselfReturnsTheInput_data()
    {
        QTest::addColumn<Geo>("position");
        for (const Place& place : kPlaces)
            QTest::newRow(place.name) << place.position;
        // The poles and ±180° are edge cases for any wrapping or clamping: identity must not turn
        // 180 into -180 or move a pole.
        QTest::newRow("north pole") << Geo{90.0, 0.0, 0.0};
        QTest::newRow("south pole, antimeridian") << Geo{-90.0, -180.0, -20.5};
        QTest::newRow("antimeridian east") << Geo{10.0, 180.0, 1.0};
    }

    void wgs84ToItselfReturnsTheInput()
    {
        QFETCH(Geo, position);
        const Geo result = ConvertGeodetic("WGE", HeightType::ellipsoidHeight, "WGE", HeightType::ellipsoidHeight, position);
        QVERIFY(std::fabs(result.latitude - position.latitude) < 1e-12);
        QVERIFY(std::fabs(result.longitude - position.longitude) < 1e-12);
        // Exact comparison: the same datum and height type must leave the height untouched.
        QCOMPARE(result.height, position.height);
    }

    // Geocentric coordinates are on each datum's own ellipsoid: the equator at the
    // prime meridian lies at the semi-major axis, the pole at the semi-minor axis.
    void geocentricOnTheDatumEllipsoid_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("rf");
        QTest::newRow("WGS84") << QByteArray("WGE") << 6378137.0 << 298.257223563;
        QTest::newRow("WGS72") << QByteArray("WGC") << 6378135.0 << 298.26;
        QTest::newRow("Airy 1830") << QByteArray("OGB-7") << 6377563.396 << 299.3249646;
        QTest::newRow("International 1924, ED50") << QByteArray("EUR-7") << 6378388.0 << 297.0;
        QTest::newRow("International 1924, ED79") << QByteArray("EUS") << 6378388.0 << 297.0;
        QTest::newRow("South American 1969") << QByteArray("SAN-M") << 6378160.0 << 298.25;
        QTest::newRow("GRS80") << QByteArray("NAR-C") << 6378137.0 << 298.257222101;
    }

    void geocentricOnTheDatumEllipsoid()
    {
        QFETCH(QByteArray, code);
        QFETCH(double, a);
        QFETCH(double, rf);
        // Semi-minor axis from the flattening; for WGS84, 6378137 · (1 − 1/298.257223563) ≈
        // 6356752.314 m.
        const double b = a * (1.0 - 1.0 / rf);

        // Geo is latitude, longitude, height, so these are 0° N 0° E, then 0° N 90° E at 100 m,
        // then the north pole.
        const CartesianCoordinates equator = ToGeocentric(code.constData(), HeightType::ellipsoidHeight, {0.0, 0.0, 0.0});
        QVERIFY(std::fabs(equator.x() - a) < 1e-6);
        QVERIFY(std::fabs(equator.y()) < 1e-6);
        QVERIFY(std::fabs(equator.z()) < 1e-6);

        const CartesianCoordinates east = ToGeocentric(code.constData(), HeightType::ellipsoidHeight, {0.0, 90.0, 100.0});
        QVERIFY(std::fabs(east.x()) < 1e-6);
        // At 90° E the whole radius plus the height lies on the y axis: a + 100.
        QVERIFY(std::fabs(east.y() - (a + 100.0)) < 1e-6);

        const CartesianCoordinates pole = ToGeocentric(code.constData(), HeightType::ellipsoidHeight, {90.0, 0.0, 0.0});
        QVERIFY(std::fabs(pole.x()) < 1e-6);
        QVERIFY2(std::fabs(pole.z() - b) < 1e-6, qPrintable(QString::number(pole.z(), 'f', 6)));
    }

    // The Cartesian display passes heights above mean sea level: they become
    // ellipsoidal heights (H + N) before the geocentric conversion.
    void geocentricFromGeoidHeightAddsTheUndulation()
    {
        // With a geoid height of 0 the ellipsoidal height equals the undulation, so x = a + N.
        const CartesianCoordinates point = ToGeocentric("WGE", HeightType::EGM96FifteenMinBilinear, {0.0, 0.0, 0.0});
        // EGM96 undulation at 0 N 0 E: +17.16 m.
        QVERIFY2(std::fabs(point.x() - (6378137.0 + 17.16)) < 0.05, qPrintable(QString::number(point.x(), 'f', 3)));
        QVERIFY(std::fabs(point.y()) < 1e-6);
        QVERIFY(std::fabs(point.z()) < 1e-6);
    }

    // Geodetic with geoid height to geocentric and back on the same datum.
    void geocentricBackToGeodetic_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<Geo>("position");
        for (const char* code : kDatums) {
            // Two places per datum, 14 rows; London and Buenos Aires lie in opposite hemispheres.
            QTest::addRow("%s, London", code) << QByteArray(code) << kPlaces[0].position;
            QTest::addRow("%s, Buenos Aires", code) << QByteArray(code) << kPlaces[3].position;
        }
    }

    void geocentricBackToGeodetic()
    {
        QFETCH(QByteArray, code);
        QFETCH(Geo, position);
        // Geoid heights on both legs, so the undulation added here must be removed again on the
        // way back.
        const CartesianCoordinates xyz = ToGeocentric(code.constData(), HeightType::EGM96FifteenMinBilinear, position);

        LocalCartesianParameters sourceParameters(CoordinateType::geocentric);
        GeodeticParameters targetParameters(CoordinateType::geodetic, HeightType::EGM96FifteenMinBilinear);
        // Geocentric source and geodetic target on the same datum, the reverse of ToGeocentric.
        CoordinateConversionService service(code.constData(), &sourceParameters, code.constData(), &targetParameters);
        GeodeticCoordinates back;
        Accuracy sourceAccuracy, targetAccuracy;
        service.convertSourceToTarget(&xyz, &sourceAccuracy, back, targetAccuracy);

        const Geo result{back.latitude() * kRadiansToDegrees, back.longitude() * kRadiansToDegrees, back.height()};
        QVERIFY(HorizontalGap(result, position) < 0.001);
        QVERIFY2(std::fabs(result.height - position.height) < 0.001, qPrintable(QString::number(result.height, 'f', 6)));
    }

    // The instrument's Lambert projection has its origin at 45 N 0 E.
    void lambertOriginIsZero_data()
    {
        QTest::addColumn<QByteArray>("code");
        for (const char* code : kDatums)
            QTest::newRow(code) << QByteArray(code);
    }

    void lambertOriginIsZero()
    {
        QFETCH(QByteArray, code);
        // A height of 300 m is given because a projected position has no height; it must not move
        // the origin off zero.
        const MapProjectionCoordinates origin = ToLambert(code.constData(), HeightType::EGM96FifteenMinBilinear, {45.0, 0.0, 300.0});
        QVERIFY2(std::fabs(origin.easting()) < 1e-6 && std::fabs(origin.northing()) < 1e-6,
                 qPrintable(QStringLiteral("%1 %2").arg(origin.easting()).arg(origin.northing())));

        // One degree east along the standard parallel is about 78.8 km east; the cone
        // curves the parallel slightly north of the origin's grid line.
        const MapProjectionCoordinates east = ToLambert(code.constData(), HeightType::EGM96FifteenMinBilinear, {45.0, 1.0, 300.0});
        // The 300 m tolerance covers the spread between the seven datums' ellipsoids.
        QVERIFY2(std::fabs(east.easting() - 78.8e3) < 300.0, qPrintable(QString::number(east.easting())));
        // North of zero because the projected parallel curves away from the straight grid line
        // through the origin, and less than 1 km.
        QVERIFY(east.northing() > 0.0 && east.northing() < 1000.0);
    }

    // Lambert coordinates back to geodetic: the position returns; a projected
    // position has no height, so the height is 0.
    void lambertBackToGeodetic()
    {
        const Geo madrid = kPlaces[1].position;
        const MapProjectionCoordinates projected = ToLambert("EUR-7", HeightType::ellipsoidHeight, madrid);

        const MapProjection5Parameters sourceParameters = LambertOfTheInstrument();
        GeodeticParameters targetParameters(CoordinateType::geodetic, HeightType::EGM96FifteenMinBilinear);
        CoordinateConversionService service("EUR-7", &sourceParameters, "EUR-7", &targetParameters);
        // Filled with 1 so that the exact check of a 0 height below proves the service wrote it.
        GeodeticCoordinates back(CoordinateType::geodetic, 1.0, 1.0, 1.0);
        Accuracy sourceAccuracy, targetAccuracy;
        service.convertSourceToTarget(&projected, &sourceAccuracy, back, targetAccuracy);

        const Geo result{back.latitude() * kRadiansToDegrees, back.longitude() * kRadiansToDegrees, back.height()};
        QVERIFY(HorizontalGap(result, madrid) < 0.001);
        QCOMPARE(result.height, 0.0);
    }

    // Whatever cannot be converted throws the service's exception with a message that
    // says why, and leaves the target as it was.
    void geodeticFailuresThrow_data()
    {
        QTest::addColumn<QByteArray>("sourceCode");
        QTest::addColumn<int>("sourceHeight");
        QTest::addColumn<QByteArray>("targetCode");
        QTest::addColumn<int>("targetHeight");
        QTest::addColumn<Geo>("position");
        QTest::addColumn<QString>("messagePart");

        const Geo london = kPlaces[0].position;
        // Codes the service does not know appear in quotes in its message.
        QTest::newRow("unknown source datum") << QByteArray("XYZ") << 1 << QByteArray("WGE") << 1 << london << "\"XYZ\"";
        QTest::newRow("unknown target datum") << QByteArray("WGE") << 1 << QByteArray("NAD83_PA") << 1 << london << "\"NAD83_PA\"";
        // Lower case is rejected even though "WGE" is known: codes are matched as given.
        QTest::newRow("datum code in lower case") << QByteArray("wge") << 1 << QByteArray("WGE") << 1 << london << "\"wge\"";
        QTest::newRow("empty datum code") << QByteArray("") << 1 << QByteArray("WGE") << 1 << london << "datum";
        QTest::newRow("latitude NaN") << QByteArray("WGE") << 1 << QByteArray("OGB-7") << 1 << Geo{kNaN, 0.0, 0.0} << "latitude";
        QTest::newRow("longitude NaN") << QByteArray("OGB-7") << 2 << QByteArray("WGE") << 1 << Geo{51.0, kNaN, 0.0} << "longitude";
        QTest::newRow("height infinite") << QByteArray("EUR-7") << 1 << QByteArray("WGE") << 1 << Geo{40.0, -3.0, kInf} << "height";
        QTest::newRow("geoid height NaN") << QByteArray("WGE") << 2 << QByteArray("WGE") << 1 << Geo{40.0, -3.0, kNaN} << "height";
        QTest::newRow("latitude 91") << QByteArray("WGE") << 1 << QByteArray("WGC") << 1 << Geo{91.0, 0.0, 0.0} << "latitude 91";
        QTest::newRow("latitude -90.001") << QByteArray("WGE") << 1 << QByteArray("EUS") << 1 << Geo{-90.001, 0.0, 0.0} << "latitude";
        QTest::newRow("longitude 181") << QByteArray("WGE") << 1 << QByteArray("SAN-M") << 1 << Geo{0.0, 181.0, 0.0} << "longitude 181";
        // Rejected even on a WGS84-to-WGS84 identity, so the range check comes before any
        // shortcut.
        QTest::newRow("longitude 360") << QByteArray("WGE") << 1 << QByteArray("WGE") << 1 << Geo{0.0, 360.0, 0.0} << "longitude 360";
        // 5, 3 and -1 are height type values the service must refuse; the message quotes the
        // number.
        QTest::newRow("source height type 5") << QByteArray("WGE") << 5 << QByteArray("WGE") << 1 << london << "height type 5";
        QTest::newRow("target height type 3") << QByteArray("WGE") << 1 << QByteArray("OGB-7") << 3 << london << "height type 3";
        QTest::newRow("negative height type") << QByteArray("WGE") << -1 << QByteArray("OGB-7") << 1 << london << "height type -1";
    }

    void geodeticFailuresThrow()
    {
        QFETCH(QByteArray, sourceCode);
        QFETCH(int, sourceHeight);
        QFETCH(QByteArray, targetCode);
        QFETCH(int, targetHeight);
        QFETCH(Geo, position);
        QFETCH(QString, messagePart);

        // Filled with distinct values so that the checks at the end show a failed conversion left
        // the target untouched.
        GeodeticCoordinates target(CoordinateType::geodetic, 0.25, 0.5, 123.0);
        bool thrown = false;
        // The try covers the service's construction too, since unknown codes and height types may
        // throw there rather than at conversion.
        try {
            GeodeticParameters sourceParameters(CoordinateType::geodetic, static_cast<HeightType::Enum>(sourceHeight));
            GeodeticParameters targetParameters(CoordinateType::geodetic, static_cast<HeightType::Enum>(targetHeight));
            CoordinateConversionService service(sourceCode.constData(), &sourceParameters, targetCode.constData(), &targetParameters);
            GeodeticCoordinates source(CoordinateType::geodetic, position.longitude * kDegreesToRadians,
                                       position.latitude * kDegreesToRadians, position.height);
            Accuracy sourceAccuracy, targetAccuracy;
            service.convertSourceToTarget(&source, &sourceAccuracy, target, targetAccuracy);
        } catch (const CoordinateConversionException& e) {
            thrown = true;
            QVERIFY2(QString::fromUtf8(e.getMessage()).contains(messagePart), e.getMessage());
            // what() and getMessage() must carry the same text.
            QCOMPARE(QString::fromUtf8(e.what()), QString::fromUtf8(e.getMessage()));
        }
        QVERIFY(thrown);
        QCOMPARE(target.longitude(), 0.25);
        QCOMPARE(target.latitude(), 0.5);
        QCOMPARE(target.height(), 123.0);
    }

    // Misuse of the service's objects: null pointers, coordinates of the wrong kind,
    // coordinate systems it does not know, projections that cannot exist.
    void misuseThrows()
    {
        GeodeticParameters geodetic(CoordinateType::geodetic, HeightType::ellipsoidHeight);
        LocalCartesianParameters geocentric(CoordinateType::geocentric);
        GeodeticCoordinates position(CoordinateType::geodetic, 0.1, 0.8, 10.0);
        GeodeticCoordinates geodeticTarget;
        CartesianCoordinates cartesianTarget(CoordinateType::geocentric, 7.0, 8.0, 9.0);
        Accuracy sourceAccuracy, targetAccuracy;
        // Builds the instrument's Lambert definition with a chosen origin latitude and scale
        // factor, to produce projections that cannot exist.
        auto lambert = [](double originLatitude, double scaleFactor) {
            return MapProjection5Parameters(CoordinateType::lambertConformalConic1Parallel, 0.0, originLatitude,
                                            scaleFactor, 0.0, 0.0);
        };

        // Each entry pairs a name, used in the failure message, with an action that must throw
        // CoordinateConversionException.
        const std::vector<std::pair<const char*, std::function<void()>>> cases = {
            {"null source datum code", [&] { CoordinateConversionService(nullptr, &geodetic, "WGE", &geodetic); }},
            {"null target datum code", [&] { CoordinateConversionService("WGE", &geodetic, nullptr, &geodetic); }},
            {"null source parameters", [&] { CoordinateConversionService("WGE", nullptr, "WGE", &geodetic); }},
            {"null target parameters", [&] { CoordinateConversionService("WGE", &geodetic, "WGE", nullptr); }},
            {"geodetic parameters of a geocentric type",
             [&] {
                 GeodeticParameters wrong(CoordinateType::geocentric, HeightType::ellipsoidHeight);
                 CoordinateConversionService("WGE", &wrong, "WGE", &geodetic);
             }},
            {"Cartesian parameters of an unknown type (local Cartesian)",
             [&] {
                 // A type value that LocalCartesianParameters is given but the service does not
                 // accept.
                 LocalCartesianParameters local(static_cast<CoordinateType::Enum>(11));
                 CoordinateConversionService("WGE", &geodetic, "WGE", &local);
             }},
            {"Lambert origin on the equator",
             [&] {
                 const MapProjection5Parameters p = lambert(0.0, 1.0);
                 CoordinateConversionService("WGE", &geodetic, "WGE", &p);
             }},
            {"Lambert origin at the pole",
             [&] {
                 const MapProjection5Parameters p = lambert(1.5707963267948966, 1.0);
                 CoordinateConversionService("WGE", &geodetic, "WGE", &p);
             }},
            {"Lambert scale factor 0",
             [&] {
                 const MapProjection5Parameters p = lambert(0.7853981633974483, 0.0);
                 CoordinateConversionService("WGE", &geodetic, "WGE", &p);
             }},
            {"Lambert origin NaN",
             [&] {
                 const MapProjection5Parameters p = lambert(kNaN, 1.0);
                 CoordinateConversionService("WGE", &geodetic, "WGE", &p);
             }},
            {"null source coordinates",
             [&] {
                 CoordinateConversionService service("WGE", &geodetic, "OGB-7", &geodetic);
                 service.convertSourceToTarget(nullptr, &sourceAccuracy, geodeticTarget, targetAccuracy);
             }},
            {"Cartesian target for a geodetic conversion",
             [&] {
                 CoordinateConversionService service("WGE", &geodetic, "OGB-7", &geodetic);
                 service.convertSourceToTarget(&position, &sourceAccuracy, cartesianTarget, targetAccuracy);
             }},
            {"geodetic source for a geocentric source system",
             [&] {
                 CoordinateConversionService service("WGE", &geocentric, "WGE", &geodetic);
                 service.convertSourceToTarget(&position, &sourceAccuracy, geodeticTarget, targetAccuracy);
             }},
            {"geocentric source with NaN",
             [&] {
                 CoordinateConversionService service("OGB-7", &geocentric, "WGE", &geodetic);
                 // Only y is NaN, so the check must cover each component.
                 const CartesianCoordinates bad(CoordinateType::geocentric, 4e6, kNaN, 4e6);
                 service.convertSourceToTarget(&bad, &sourceAccuracy, geodeticTarget, targetAccuracy);
             }},
            {"Lambert of the opposite pole",
             [&] {
                 GeodeticParameters source(CoordinateType::geodetic, HeightType::ellipsoidHeight);
                 const MapProjection5Parameters p = lambert(0.7853981633974483, 1.0);
                 CoordinateConversionService service("WGE", &source, "WGE", &p);
                 // A cone touching at 45° N cannot project the opposite pole.
                 const GeodeticCoordinates southPole(CoordinateType::geodetic, 0.0, -1.5707963267948966, 0.0);
                 MapProjectionCoordinates projected(CoordinateType::lambertConformalConic1Parallel);
                 service.convertSourceToTarget(&southPole, &sourceAccuracy, projected, targetAccuracy);
             }},
        };
        for (const auto& entry : cases) {
            bool thrown = false;
            try {
                entry.second();
            } catch (const CoordinateConversionException& e) {
                thrown = true;
                // Any message longer than 10 characters passes; it must say more than a bare word.
                QVERIFY2(std::string(e.getMessage()).size() > 10, entry.first);
            }
            QVERIFY2(thrown, entry.first);
        }
        // The wrong-kind target must not be written before the service throws; geodeticTarget
        // keeps its default height of 0.
        QCOMPARE(cartesianTarget.x(), 7.0);
        QCOMPARE(geodeticTarget.height(), 0.0);
    }

    // Conversions from several threads at once give the results of a single thread;
    // the sanitizers watch the PROJ objects behind them.
    void threadsConvertAlike()
    {
        struct Case
        {
            const char* code;
            HeightType::Enum heightType;
            Geo position;
        };
        // 7 datums × 5 places × 2 height types gives 70 cases.
        std::vector<Case> cases;
        for (const char* code : kDatums) {
            for (const Place& place : kPlaces) {
                cases.push_back({code, HeightType::ellipsoidHeight, place.position});
                cases.push_back({code, HeightType::EGM96FifteenMinBilinear, place.position});
            }
        }
        // Computed on this thread before any worker starts, so the workers are compared against
        // single-thread results.
        std::vector<Geo> expected;
        for (const Case& c : cases)
            expected.push_back(ConvertGeodetic(c.code, c.heightType, "WGE", HeightType::ellipsoidHeight, c.position));

        // One service built here and used by every thread: it holds no PROJ objects.
        GeodeticParameters egm96(CoordinateType::geodetic, HeightType::EGM96FifteenMinBilinear);
        GeodeticParameters ellipsoid(CoordinateType::geodetic, HeightType::ellipsoidHeight);
        // Built before the threads and only read by them through a const reference, so every
        // thread converts with the same service object.
        const CoordinateConversionService shared("OGB-7", &egm96, "WGE", &ellipsoid);
        const Geo london = kPlaces[0].position;
        const Geo sharedExpected = ConvertGeodetic("OGB-7", HeightType::EGM96FifteenMinBilinear, "WGE", HeightType::ellipsoidHeight, london);

        std::atomic<int> mismatches{0};
        std::atomic<int> failures{0};
        auto work = [&] {
            try {
                for (int round = 0; round < 10; ++round) {
                    for (std::size_t i = 0; i < cases.size(); ++i) {
                        const Geo result = ConvertGeodetic(cases[i].code, cases[i].heightType, "WGE",
                                                           HeightType::ellipsoidHeight, cases[i].position);
                        // Exact equality, not a tolerance: the same input must give bit-identical
                        // results on every thread.
                        if (result.latitude != expected[i].latitude || result.longitude != expected[i].longitude
                            || result.height != expected[i].height)
                            ++mismatches;
                    }
                    GeodeticCoordinates source(CoordinateType::geodetic, london.longitude * kDegreesToRadians,
                                               london.latitude * kDegreesToRadians, london.height);
                    GeodeticCoordinates target;
                    Accuracy sourceAccuracy, targetAccuracy;
                    shared.convertSourceToTarget(&source, &sourceAccuracy, target, targetAccuracy);
                    if (target.height() != sharedExpected.height)
                        ++mismatches;
                }
            } catch (...) {
                ++failures;
            }
        };
        // Two threads each run 10 rounds of the 70 cases plus the shared service, 710 conversions
        // per thread.
        std::thread first(work);
        std::thread second(work);
        first.join();
        second.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(mismatches.load(), 0);
    }
};

TARVELL_TEST_MAIN(TestCoordinateConversion)
#include "tst_ccs_conversion.moc"
