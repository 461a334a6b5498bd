/*
 * Tests CoordinateFormatSetting, the set of five coordinate notations kept in format-code order,
 * using data-driven Qt test slots. Each slot picks a value with Value() and calls either
 * FormatLatitude/FormatLongitude or ConvertCoordinateSystem. It then checks the returned text or
 * KLT_CoordinateSystem_t record, the valid flag, and what DebugLines captured during the call.
 * Cartesian and Lambert results are checked against separate closed-form formulas in the anonymous
 * namespace; only the geoid-to-ellipsoid height step comes from the conversion service itself.
 * Refused input must give an all-zero record and a false flag, and a service failure must also
 * give exactly two log lines.
 */
#include "CoordinateConversionService.h"
#include "CoordinateFormatSetting.h"
#include "DebugLines.h"
#include "TarvellTest.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Degrees-to-radians factor (pi / 180). Every helper takes degrees and converts them before any
// trigonometric call.
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84F = 1.0 / 298.257223563;
// First eccentricity squared, e² = f(2 − f), about 0.00669 for WGS84. Geocentric and Lambert both
// use it.
const double kWgs84E2 = kWgs84F * (2.0 - kWgs84F);
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// memset runs before the fields are set, so padding and the spare field are zero. IsZeroRecord and
// the byte comparisons depend on that.
KLT_CoordinateSystem_t Geodetic(double latitude, double longitude, float height)
{
    KLT_CoordinateSystem_t position;
    std::memset(&position, 0, sizeof position);
    position.geodetic.latitude = latitude;
    position.geodetic.longitude = longitude;
    position.geodetic.height = height;
    return position;
}

// Compares bytes instead of fields, so every union member and any NaN field are covered. The
// static local is zero-initialised, padding included.
bool IsZeroRecord(const KLT_CoordinateSystem_t& record)
{
    static const KLT_CoordinateSystem_t zero = {};
    return std::memcmp(&record, &zero, sizeof record) == 0;
}

// The argument is the position in AllValues(); valuesInFormatCodeOrder checks that it matches the
// format code for all five entries.
CoordinateFormatSetting* Value(int format)
{
    return CoordinateFormatSetting::AllValues().at(format);
}

// The WGS84 ellipsoidal height of a height above the EGM96 geoid, straight from the
// conversion service.
double EllipsoidalHeight(double latitude, double longitude, double heightAboveGeoid)
{
    using namespace MSP::CCS;
    // Heights go from above the EGM96 geoid (15-minute bilinear grid) to above the ellipsoid. Both
    // sides use datum "WGE", so only the height changes.
    const GeodeticParameters source(CoordinateType::geodetic, HeightType::EGM96FifteenMinBilinear);
    const GeodeticParameters target(CoordinateType::geodetic, HeightType::ellipsoidHeight);
    const CoordinateConversionService service("WGE", &source, "WGE", &target);
    // The constructor takes longitude before latitude, both in radians.
    const GeodeticCoordinates in(CoordinateType::geodetic, longitude * kDegreesToRadians,
                                 latitude * kDegreesToRadians, heightAboveGeoid);
    GeodeticCoordinates out;
    Accuracy a;
    Accuracy b;
    // The two Accuracy objects fill the call's signature; their contents are never checked.
    service.convertSourceToTarget(&in, &a, out, b);
    // Only the height of the output is used; its latitude and longitude are ignored.
    return out.height();
}

// Geocentric X Y Z on the WGS84 ellipsoid, closed form.
void Geocentric(double latitude, double longitude, double h, double& x, double& y, double& z)
{
    const double phi = latitude * kDegreesToRadians;
    const double lambda = longitude * kDegreesToRadians;
    // Prime-vertical radius N = a / √(1 − e² sin²φ). At the equator N = a, so (0°, 0°, h = 0)
    // gives x = 6378137, y = 0, z = 0.
    const double n = kWgs84A / std::sqrt(1.0 - kWgs84E2 * std::sin(phi) * std::sin(phi));
    x = (n + h) * std::cos(phi) * std::cos(lambda);
    y = (n + h) * std::cos(phi) * std::sin(lambda);
    // The z term uses N(1 − e²) because the ellipsoid is flattened toward the poles.
    z = (n * (1.0 - kWgs84E2) + h) * std::sin(phi);
}

// Lambert conformal conic with one standard parallel at 45°N, central meridian 0, scale
// 1, no false origin, on the WGS84 ellipsoid: the closed-form projection formulas.
void Lambert(double latitude, double longitude, double& easting, double& northing)
{
    const double e = std::sqrt(kWgs84E2);
    // m(φ) = cos φ / √(1 − e² sin²φ), which sets the scale on the standard parallel.
    auto m = [&](double phi) {
        return std::cos(phi) / std::sqrt(1.0 - kWgs84E2 * std::sin(phi) * std::sin(phi));
    };
    // t(φ) is the ellipsoidal isometric-latitude term; the projected radius grows as t to the
    // power n.
    auto t = [&](double phi) {
        return std::tan(M_PI / 4.0 - phi / 2.0)
               / std::pow((1.0 - e * std::sin(phi)) / (1.0 + e * std::sin(phi)), e / 2.0);
    };
    const double phi0 = 45.0 * kDegreesToRadians;
    // With one standard parallel the cone constant is n = sin φ0, about 0.7071 at 45°.
    const double n = std::sin(phi0);
    // F is chosen so the scale on the 45° parallel is exactly 1.
    const double f = m(phi0) / (n * std::pow(t(phi0), n));
    const double r0 = kWgs84A * f * std::pow(t(phi0), n);
    const double r = kWgs84A * f * std::pow(t(latitude * kDegreesToRadians), n);
    const double theta = n * longitude * kDegreesToRadians;
    easting = r * std::sin(theta);
    // Northing is measured from r0, so the origin maps to (0, 0): at 45°, 0° we get r = r0 and θ =
    // 0, giving easting 0 and northing 0, which lambertOriginIsZero relies on.
    northing = r0 - r * std::cos(theta);
}
}

class TestCoordinateFormatSetting : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a position in AllValues, the expected texts and the family flags. Exactly one
    // flag is true in each row.
    void valuesInFormatCodeOrder_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("abreviation");
        QTest::addColumn<bool>("geodetic");
        QTest::addColumn<bool>("cartesian");
        QTest::addColumn<bool>("lambert");
        QTest::newRow("decimal degrees") << 0 << "N-S Decimal Degrees (D.dddd)" << "(D.dddd)"
                                         << true << false << false;
        QTest::newRow("decimal minutes") << 1 << "N-S Degrees Decimal Minutes (DM.mm)"
                                         << "(DM.mm)" << true << false << false;
        QTest::newRow("seconds") << 2 << "Degrees Minutes Seconds (DMS.ss)" << "(DMS.ss)" << true
                                 << false << false;
        QTest::newRow("cartesian") << 3 << "Cartesian Coordinates (XX YY ZZ)" << "(XX YY ZZ)"
                                   << false << true << false;
        QTest::newRow("lambert") << 4 << "Lambert Projection (EE.ee NN.nn)" << "(EE.ee NN.nn)"
                                 << false << false << true;
    }
    void valuesInFormatCodeOrder()
    {
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QString, abreviation);
        QFETCH(bool, geodetic);
        QFETCH(bool, cartesian);
        QFETCH(bool, lambert);
        QCOMPARE(CoordinateFormatSetting::AllValues().size(), 5);
        const CoordinateFormatSetting* value = Value(position);
        QCOMPARE(value->DisplayName(), name);
        // The ASCII metadata name is expected to equal the display name.
        QCOMPARE(value->AsciiMetadataName(), name);
        QCOMPARE(value->Abreviation(), abreviation);
        // Format() and KeyValue() must both equal the position, so index, code and key all agree.
        QCOMPARE(value->Format(), position);
        QCOMPARE(value->KeyValue(), static_cast<unsigned int>(position));
        QCOMPARE(value->isGeodetic(), geodetic);
        QCOMPARE(value->isCartesian(), cartesian);
        QCOMPARE(value->isLambert(), lambert);
        // The default is the decimal-degrees value at position 0.
        QCOMPARE(CoordinateFormatSetting::DefaultValue(), Value(0));
    }

    // The texts are the printer's; what matters here is that each value passes its own
    // format code and the right printer, and takes the UTF-8 text whole.
    void formatsThroughThePrinter_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("latitude");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<QString>("expected");
        // Rows show six decimals with a hemisphere letter taken from the sign, so −0.0015
        // longitude prints as "W 0.001500°".
        QTest::newRow("D.dddd north") << 0 << true << 51.477811 << QString::fromUtf8("N 51.477811°");
        QTest::newRow("D.dddd west") << 0 << false << -0.0015 << QString::fromUtf8("W 0.001500°");
        // Worked example: 0.477811 × 60 = 28.66866 minutes, printed to four decimals as 28.6687.
        QTest::newRow("DM.mm north") << 1 << true << 51.477811 << QString::fromUtf8("N 51° 28.6687'");
        QTest::newRow("DM.mm west") << 1 << false << -122.4194
                                    << QString::fromUtf8("W 122° 25.1640'");
        // 0.477811 × 3600 = 1720.12 s, which is 28' 40.12".
        QTest::newRow("DMS.ss north") << 2 << true << 51.477811
                                      << QString::fromUtf8("N 51° 28' 40.12\"");
        QTest::newRow("DMS.ss south") << 2 << true << -33.8568
                                      << QString::fromUtf8("S 33° 51' 24.48\"");
        // 0.9999 × 3600 = 3599.64 s, which is 59' 59.64". The seconds stay below 60 and the
        // degrees stay at 179 without carrying over.
        QTest::newRow("DMS.ss widest longitude")
            << 2 << false << -179.9999 << QString::fromUtf8("W 179° 59' 59.64\"");
        QTest::newRow("DMS.ss east") << 2 << false << 151.2093
                                     << QString::fromUtf8("E 151° 12' 33.48\"");
        // Whole positions have no single-angle notation.
        QTest::newRow("cartesian latitude") << 3 << true << 45.0 << QString();
        QTest::newRow("cartesian longitude") << 3 << false << 7.0 << QString();
        QTest::newRow("lambert latitude") << 4 << true << 45.0 << QString();
        QTest::newRow("lambert longitude") << 4 << false << 7.0 << QString();
        // Not an angle at all.
        QTest::newRow("latitude past the pole") << 0 << true << 90.5 << QString();
        QTest::newRow("longitude past 180") << 2 << false << 180.5 << QString();
        QTest::newRow("latitude NaN") << 1 << true << kNaN << QString();
        QTest::newRow("longitude infinite") << 0 << false
                                            << std::numeric_limits<double>::infinity()
                                            << QString();
    }
    void formatsThroughThePrinter()
    {
        QFETCH(int, format);
        QFETCH(bool, latitude);
        QFETCH(double, degrees);
        QFETCH(QString, expected);
        const CoordinateFormatSetting* value = Value(format);
        DebugLines lines;
        // The row's latitude flag chooses between the two printers, so the same degrees can be
        // tested as either axis.
        const QString text = latitude ? value->FormatLatitude(degrees)
                                      : value->FormatLongitude(degrees);
        QCOMPARE(text, expected);
        // QCOMPARE treats a null QString and an empty one as equal, so this line separately checks
        // that refused input gives null text.
        QCOMPARE(text.isNull(), expected.isNull());
        // A refused angle is shown as nothing and is not worth a log line.
        QVERIFY(lines.Captured().isEmpty());
    }

    // The latitude/longitude notations show the position as it is, on any datum: the
    // geodetic fields are copied, the spare bytes come back zero.
    void geodeticFormatsCopyThePosition_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("datum");
        // The datum rows include an unknown name and an empty one; these formats must accept them
        // unchecked.
        QTest::newRow("D.dddd WGE") << 0 << "WGE";
        QTest::newRow("DM.mm NAR-C") << 1 << "NAR-C";
        QTest::newRow("DM.mm unknown datum") << 1 << "no such datum";
        QTest::newRow("DMS.ss empty datum") << 2 << "";
    }
    void geodeticFormatsCopyThePosition()
    {
        QFETCH(int, format);
        QFETCH(QString, datum);
        KLT_CoordinateSystem_t position = Geodetic(-33.856784, 151.215297, 42.125f);
        // A nonzero spare field goes in, and zero is expected back, so the result cannot be a byte
        // copy of the input.
        position.geodetic.unused = 0xDEADBEEFu;
        bool valid = false;
        DebugLines lines;
        const KLT_CoordinateSystem_t result = Value(format)->ConvertCoordinateSystem(&position,
                                                                                    datum, &valid);
        QVERIFY(valid);
        QCOMPARE(result.geodetic.latitude, position.geodetic.latitude);
        QCOMPARE(result.geodetic.longitude, position.geodetic.longitude);
        // The float height is compared exactly, since no conversion is applied to it.
        QCOMPARE(result.geodetic.height, position.geodetic.height);
        QCOMPARE(result.geodetic.unused, 0u);
        QVERIFY(lines.Captured().isEmpty());
    }

    void nullPositionGivesTheZeroRecord_data()
    {
        QTest::addColumn<int>("format");
        // All five codes are covered, including 3 and 4, which would otherwise reach the service.
        for (int format = 0; format < 5; ++format)
            QTest::newRow(qPrintable(QString::number(format))) << format;
    }
    void nullPositionGivesTheZeroRecord()
    {
        QFETCH(int, format);
        // The flag starts true so the test can see the call clear it.
        bool valid = true;
        DebugLines lines;
        const KLT_CoordinateSystem_t result = Value(format)->ConvertCoordinateSystem(
            nullptr, QStringLiteral("WGE"), &valid);
        QVERIFY(IsZeroRecord(result));
        QVERIFY(!valid);
        QVERIFY(lines.Captured().isEmpty());
        // Without a flag to fill the result is the same.
        QVERIFY(IsZeroRecord(Value(format)->ConvertCoordinateSystem(nullptr, QStringLiteral("WGE"))));
    }

    void unknownFormatCodeIsLoggedAndInvalid_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("5") << 5;
        QTest::newRow("-1") << -1;
        QTest::newRow("99") << 99;
    }
    void unknownFormatCodeIsLoggedAndInvalid()
    {
        QFETCH(int, format);
        // A format code outside 0–4 reaches the unknown-code path that the five real values never
        // take.
        const CoordinateFormatSetting stray(QStringLiteral("Stray"), QStringLiteral("Stray"),
                                            QStringLiteral("(?)"), format, 9);
        KLT_CoordinateSystem_t position = Geodetic(45.0, 7.0, 300.0f);
        bool valid = true;
        DebugLines lines;
        const KLT_CoordinateSystem_t result =
            stray.ConvertCoordinateSystem(&position, QStringLiteral("WGE"), &valid);
        QVERIFY(IsZeroRecord(result));
        QVERIFY(!valid);
        // Exactly this one line is expected to be logged.
        QCOMPARE(lines.Captured(), QStringList{QStringLiteral("Invalid Coordinate Format")});
        QCOMPARE(lines.OtherMessages(), 0);
        // Formatting with an unknown code also gives empty text.
        QVERIFY(stray.FormatLatitude(45.0).isEmpty());
    }

    // X Y Z of a position whose height is above the EGM96 geoid, against the closed-form
    // geocentric formulas on the WGS84 ellipsoid.
    void cartesianOnWgs84_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<float>("height");
        // At the equator and prime meridian, x is a plus the ellipsoidal height and y and z are
        // near 0.
        QTest::newRow("equator, prime meridian") << 0.0 << 0.0 << 0.0f;
        QTest::newRow("Greenwich") << 51.477811 << -0.001475 << 45.5f;
        QTest::newRow("Sydney") << -33.856784 << 151.215297 << 120.25f;
        // Longitude −170.5 makes both cos λ and sin λ negative, so x and y are both negative here.
        QTest::newRow("far west, high") << 64.1466 << -170.5 << 2500.0f;
    }
    void cartesianOnWgs84()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(float, height);
        KLT_CoordinateSystem_t position = Geodetic(latitude, longitude, height);
        bool valid = false;
        const KLT_CoordinateSystem_t result =
            Value(3)->ConvertCoordinateSystem(&position, QStringLiteral("WGE"), &valid);
        QVERIFY(valid);

        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        // The expected value gets its geoid separation from the same service, so this test checks
        // only the XYZ step.
        Geocentric(latitude, longitude, EllipsoidalHeight(latitude, longitude, height), x, y, z);
        // Tolerance is 1 mm per axis; the message prints the difference.
        QVERIFY2(std::fabs(result.cartesian.x - x) < 1e-3, qPrintable(QString::number(result.cartesian.x - x)));
        QVERIFY2(std::fabs(result.cartesian.y - y) < 1e-3, qPrintable(QString::number(result.cartesian.y - y)));
        QVERIFY2(std::fabs(result.cartesian.z - z) < 1e-3, qPrintable(QString::number(result.cartesian.z - z)));
    }

    // Cartesian coordinates are on the named datum's own ellipsoid: the same numbers on
    // another datum name another point, so the code must reach the service.
    void cartesianFollowsTheDatum()
    {
        KLT_CoordinateSystem_t position = Geodetic(51.5, -0.1, 50.0f);
        bool valid = false;
        const KLT_CoordinateSystem_t wgs84 =
            Value(3)->ConvertCoordinateSystem(&position, QStringLiteral("WGE"), &valid);
        QVERIFY(valid);
        const KLT_CoordinateSystem_t osgb36 =
            Value(3)->ConvertCoordinateSystem(&position, QStringLiteral("OGB-7"), &valid);
        QVERIFY(valid);
        const double gap = std::hypot(wgs84.cartesian.x - osgb36.cartesian.x,
                                      std::hypot(wgs84.cartesian.y - osgb36.cartesian.y,
                                                 wgs84.cartesian.z - osgb36.cartesian.z));
        QVERIFY2(gap > 100.0, qPrintable(QString::number(gap)));
    }

    void lambertAgainstTheProjectionFormulas_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        // The rows cover the origin, a move due north, a move due east, and points in two other
        // quadrants.
        QTest::newRow("origin") << 45.0 << 0.0;
        QTest::newRow("one degree north") << 46.0 << 0.0;
        QTest::newRow("one degree east") << 45.0 << 1.0;
        QTest::newRow("south-west") << 43.25 << -2.75;
        QTest::newRow("far north-east") << 60.0 << 10.0;
    }
    void lambertAgainstTheProjectionFormulas()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        // A nonzero height is used because the projection formulas have no height term, so the
        // result must not depend on it.
        KLT_CoordinateSystem_t position = Geodetic(latitude, longitude, 812.5f);
        bool valid = false;
        const KLT_CoordinateSystem_t result =
            Value(4)->ConvertCoordinateSystem(&position, QStringLiteral("WGE"), &valid);
        QVERIFY(valid);
        double easting = 0.0;
        double northing = 0.0;
        Lambert(latitude, longitude, easting, northing);
        QVERIFY2(std::fabs(result.lambert.northing - northing) < 1e-3,
                 qPrintable(QString::number(result.lambert.northing, 'f', 4)));
        QVERIFY2(std::fabs(result.lambert.easting - easting) < 1e-3,
                 qPrintable(QString::number(result.lambert.easting, 'f', 4)));
        // The spare field of the Lambert result must come back zero.
        QCOMPARE(result.lambert.unused, quint64(0));
    }

    void lambertOriginIsZero()
    {
        KLT_CoordinateSystem_t position = Geodetic(45.0, 0.0, 0.0f);
        const KLT_CoordinateSystem_t result =
            Value(4)->ConvertCoordinateSystem(&position, QStringLiteral("WGE"));
        // The origin must project to zero within a micrometre.
        QVERIFY(std::fabs(result.lambert.northing) < 1e-6);
        QVERIFY(std::fabs(result.lambert.easting) < 1e-6);
    }

    // What the service refuses is logged in two lines and reported as no result, never
    // as a position at 0°, 0°.
    void refusedConversionsAreLoggedAndInvalid_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<float>("height");
        QTest::addColumn<QString>("datum");
        // The same seven bad inputs are applied to both formats that call the service.
        for (int format : {3, 4}) {
            const QString f = format == 3 ? QStringLiteral("cartesian ") : QStringLiteral("lambert ");
            QTest::newRow(qPrintable(f + "NaN latitude")) << format << kNaN << 7.0 << 10.0f << "WGE";
            QTest::newRow(qPrintable(f + "latitude 95")) << format << 95.0 << 7.0 << 10.0f << "WGE";
            QTest::newRow(qPrintable(f + "longitude -200")) << format << 45.0 << -200.0 << 10.0f
                                                            << "WGE";
            QTest::newRow(qPrintable(f + "NaN height"))
                << format << 45.0 << 7.0 << std::numeric_limits<float>::quiet_NaN() << "WGE";
            QTest::newRow(qPrintable(f + "unknown datum")) << format << 45.0 << 7.0 << 10.0f
                                                           << "XYZ";
            QTest::newRow(qPrintable(f + "empty datum")) << format << 45.0 << 7.0 << 10.0f << "";
            // A datum code containing a character outside Latin-1 must also be refused.
            QTest::newRow(qPrintable(f + "datum outside Latin-1"))
                << format << 45.0 << 7.0 << 10.0f << QString::fromUtf8("WG€");
        }
    }
    void refusedConversionsAreLoggedAndInvalid()
    {
        QFETCH(int, format);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(float, height);
        QFETCH(QString, datum);
        KLT_CoordinateSystem_t position = Geodetic(latitude, longitude, height);
        bool valid = true;
        DebugLines lines;
        const KLT_CoordinateSystem_t result =
            Value(format)->ConvertCoordinateSystem(&position, datum, &valid);
        QVERIFY(IsZeroRecord(result));
        QVERIFY(!valid);
        // Exactly two lines are expected: a fixed header, then "Error message: " followed by text.
        QCOMPARE(lines.Captured().size(), 2);
        QCOMPARE(lines.Captured().at(0),
                 QStringLiteral("Datum conversion service encountered exception"));
        const QString prefix = QStringLiteral("Error message: ");
        QVERIFY2(lines.Captured().at(1).startsWith(prefix), qPrintable(lines.Captured().at(1)));
        // The prefix must be followed by at least one character of message.
        QVERIFY(lines.Captured().at(1).size() > prefix.size());
    }

    // Called directly, the conversions leave the service's exceptions to the caller and
    // do not touch the result.
    void directConversionsLetExceptionsThrough()
    {
        // A NaN latitude makes the service throw.
        KLT_CoordinateSystem_t position = Geodetic(kNaN, 7.0, 10.0f);
        // The result is filled with nonzero data first. The memcmp after both calls proves that
        // neither call wrote to it before throwing.
        KLT_CoordinateSystem_t result = Geodetic(1.0, 2.0, 3.0f);
        const KLT_CoordinateSystem_t before = result;
        QVERIFY_EXCEPTION_THROWN(
            CoordinateFormatSetting::ConvertToCartesian(&position, "WGE", "WGE", &result),
            MSP::CCS::CoordinateConversionException);
        QVERIFY_EXCEPTION_THROWN(
            CoordinateFormatSetting::ConvertToLambert_1P(&position, "WGE", "WGE", &result),
            MSP::CCS::CoordinateConversionException);
        QVERIFY(std::memcmp(&result, &before, sizeof result) == 0);
    }
};

TARVELL_TEST_MAIN(TestCoordinateFormatSetting)
#include "tst_coordinateformatsetting.moc"
