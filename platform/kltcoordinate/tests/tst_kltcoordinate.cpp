/*
 * Tests the C coordinate library: angle conversion and its valid flag, the WGS84 target-path
 * calculation against known geodesics and curvature effects, coincident and refused points, and
 * the three single-angle print notations. The print tests cover rounding, carries, hemisphere
 * letters and buffer limits. Points are built through the library's own conversion functions, so
 * every calculation test also depends on those setting valid to 1. Each data-driven slot has a
 * _data function whose columns the test function fetches in the same order.
 */
#include "KLT_Coordinate.h"
#include "TarvellTest.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Zeroes the whole record first, padding included, then fills it. Conversion statuses are ignored:
// an out-of-range input leaves that part with valid 0, and the calculation then refuses the point
// with KLT_ERROR_INVALID_ARGUMENT.
KLT_Point_t Point(double latitude, double longitude, float elevation = 0.0f)
{
    KLT_Point_t point;
    std::memset(&point, 0, sizeof point);
    KLT_Coordinate_ConvertFromNorthLatitude(&point.latitude, latitude);
    KLT_Coordinate_ConvertFromEastLongitude(&point.longitude, longitude);
    point.elevation = elevation;
    return point;
}

// Azimuths close to north may come out just below 360; compare them on the circle.
double AzimuthGap(double a, double b)
{
    // fmod of the absolute difference lands in [0, 360), and the shorter way round the circle is
    // kept. For 359.999999 against 0 the gap is 359.999999, so 0.000001 is returned.
    const double gap = std::fmod(std::fabs(a - b), 360.0);
    return std::min(gap, 360.0 - gap);
}
}

class TestKltCoordinate : public QObject
{
    Q_OBJECT

private slots:
    void conversionRecordsTheAngle_data()
    {
        QTest::addColumn<bool>("latitude");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("hemisphere");

        QTest::newRow("north") << true << 51.5 << int(KLT_OK) << int('N');
        QTest::newRow("south") << true << -33.9 << int(KLT_OK) << int('S');
        // Zero is not below 0.0, so ConvertAngle gives it the positive letter.
        QTest::newRow("equator is north") << true << 0.0 << int(KLT_OK) << int('N');
        QTest::newRow("pole") << true << -90.0 << int(KLT_OK) << int('S');
        // CheckAngle keeps 90 itself but refuses anything above it, so the smallest step past the
        // pole fails.
        QTest::newRow("past the pole") << true << 90.000001 << int(KLT_ERROR_OUT_OF_RANGE) << 0;
        QTest::newRow("latitude NaN") << true << kNaN << int(KLT_ERROR_NOT_FINITE) << 0;
        QTest::newRow("latitude inf") << true << -kInf << int(KLT_ERROR_NOT_FINITE) << 0;
        QTest::newRow("east") << false << 151.2 << int(KLT_OK) << int('E');
        QTest::newRow("west") << false << -0.1 << int(KLT_OK) << int('W');
        // 120 would be refused as a latitude but lies inside the longitude limit of 180.
        QTest::newRow("120 is a longitude") << false << 120.0 << int(KLT_OK) << int('E');
        QTest::newRow("antimeridian") << false << -180.0 << int(KLT_OK) << int('W');
        QTest::newRow("past the antimeridian") << false << 180.5 << int(KLT_ERROR_OUT_OF_RANGE) << 0;
        QTest::newRow("longitude NaN") << false << kNaN << int(KLT_ERROR_NOT_FINITE) << 0;
    }

    void conversionRecordsTheAngle()
    {
        QFETCH(bool, latitude);
        QFETCH(double, degrees);
        QFETCH(int, status);
        QFETCH(int, hemisphere);

        // Every field starts with another value so the test sees each one overwritten. On a
        // refusal that means valid cleared to 0, hemisphere to 0 and degrees to 0.0.
        KLT_Angle_t angle;
        angle.degrees = 7.0;
        angle.hemisphere = 'X';
        angle.valid = 1; // left over from an earlier good value
        const int result = latitude ? KLT_Coordinate_ConvertFromNorthLatitude(&angle, degrees)
                                    : KLT_Coordinate_ConvertFromEastLongitude(&angle, degrees);
        QCOMPARE(result, status);
        QCOMPARE(angle.valid, status == KLT_OK ? 1 : 0);
        QCOMPARE(angle.hemisphere, hemisphere);
        // Degrees are compared only on success, because a refusal sets them to 0.0.
        if (status == KLT_OK)
            QCOMPARE(angle.degrees, degrees);

        // Checked on every row: a null angle record fails before the value is looked at.
        QCOMPARE(KLT_Coordinate_ConvertFromNorthLatitude(nullptr, 1.0), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_Coordinate_ConvertFromEastLongitude(nullptr, 1.0), int(KLT_ERROR_NULL_ARGUMENT));
    }

    void surfacePathMatchesKnownGeodesics_data()
    {
        QTest::addColumn<double>("lat1");
        QTest::addColumn<double>("lon1");
        QTest::addColumn<double>("lat2");
        QTest::addColumn<double>("lon2");
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("tolerance");

        // One degree of the equator on WGS84: a * pi / 180.
        QTest::newRow("due east on the equator") << 0.0 << 0.0 << 0.0 << 1.0 << 90.0 << 111319.49079327357 << 1e-6;
        // geod_inverse reports due west as -90; the calculation adds 360 to any negative azimuth,
        // giving 270.
        QTest::newRow("due west folds to 270") << 0.0 << 1.0 << 0.0 << 0.0 << 270.0 << 111319.49079327357 << 1e-6;
        // From 179.5 to -179.5 the shorter geodesic crosses the antimeridian eastward and is one
        // degree long, not 359.
        QTest::newRow("east across the antimeridian")
            << 0.0 << 179.5 << 0.0 << -179.5 << 90.0 << 111319.49079327357 << 1e-6;
        // The WGS84 quarter meridian.
        QTest::newRow("equator to the pole") << 0.0 << 0.0 << 90.0 << 0.0 << 0.0 << 10001965.7293 << 1e-3;
        QTest::newRow("pole to the equator") << 90.0 << 0.0 << 0.0 << 0.0 << 180.0 << 10001965.7293 << 1e-3;
        // Flinders Peak to Buninyong (Vincenty 1975): 54972.271 m at 306 52' 05.37".
        QTest::newRow("Flinders Peak to Buninyong")
            << -(37 + 57.0 / 60 + 3.72030 / 3600) << 144 + 25.0 / 60 + 29.52440 / 3600
            << -(37 + 39.0 / 60 + 10.15610 / 3600) << 143 + 55.0 / 60 + 35.38390 / 3600
            << 306 + 52.0 / 60 + 5.37 / 3600 << 54972.271 << 1e-3;
    }

    void surfacePathMatchesKnownGeodesics()
    {
        QFETCH(double, lat1);
        QFETCH(double, lon1);
        QFETCH(double, lat2);
        QFETCH(double, lon2);
        QFETCH(double, azimuth);
        QFETCH(double, distance);
        QFETCH(double, tolerance);

        // Both ends stand 120 m up. The distance comes from geod_inverse on latitude and longitude
        // alone, so the height leaves the expected surface distance unchanged.
        const KLT_Point_t from = Point(lat1, lon1, 120.0f);
        const KLT_Point_t to = Point(lat2, lon2, 120.0f);
        // Each field starts at -1, so a field left unwritten would fail the checks below.
        KLT_TargetPathOrientation_t result{-1, -1, -1};
        QCOMPARE(KLT_CalculateTargetPathOrientation(&from, &to, &result), int(KLT_OK));
        QVERIFY2(std::fabs(result.distanceMeters - distance) < tolerance, qPrintable(QString::number(result.distanceMeters, 'f', 6)));
        // AzimuthGap compares on the circle, so a north result arriving as 359.99999 still matches
        // 0 within 1e-5.
        QVERIFY2(AzimuthGap(result.azimuthDegrees, azimuth) < 1e-5, qPrintable(QString::number(result.azimuthDegrees, 'f', 9)));
        // Negative azimuths get 360 added, and 360 itself or -0 become 0, so every result must lie
        // in [0, 360).
        QVERIFY(result.azimuthDegrees >= 0.0 && result.azimuthDegrees < 360.0);

        // The distance sits at byte 16 of the record, where the callers read it.
        double atOffset16 = 0.0;
        // Copying the raw bytes at offset 16 checks at run time the layout that the static_asserts
        // fix at build time.
        std::memcpy(&atOffset16, reinterpret_cast<const char*>(&result) + 16, sizeof atOffset16);
        QCOMPARE(atOffset16, result.distanceMeters);
    }

    void verticalAngleFollowsTheEarth_data()
    {
        QTest::addColumn<double>("lat2");
        QTest::addColumn<double>("lon2");
        QTest::addColumn<float>("h1");
        QTest::addColumn<float>("h2");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");

        // From 45N 10E. Ten kilometres away at the same height the far mast sits below the
        // horizon by about d / 2R = 0.045 degrees.
        QTest::newRow("10 km north, same height") << 45.0 + 10000.0 / 111131.745 << 10.0 << 0.0f << 0.0f
                                                  << -0.0455 << -0.0445;
        // At 45N one degree of longitude is about 78846.8 m, so this step is also 10 km. With
        // equal heights the drop below the horizon stays near d / 2R, even at 300 m.
        QTest::newRow("10 km east, same height") << 45.0 << 10.0 + 10000.0 / 78846.8 << 300.0f << 300.0f
                                                 << -0.0455 << -0.0445;
        // 1 km north and 1 km up: horizontal (R+h)/R * d, rise h - d^2/2R, so 44.993 rather than 45.
        QTest::newRow("1 km north, 1 km up") << 45.0 + 1000.0 / 111131.745 << 10.0 << 0.0f << 1000.0f
                                             << 44.992 << 44.995;
        // Looking down 1 km, the earth's curve adds to the drop, so the angle lies just beyond
        // -45.
        QTest::newRow("1 km north, 1 km down") << 45.0 + 1000.0 / 111131.745 << 10.0 << 1000.0f << 0.0f
                                               << -45.10 << -45.0;
        // Same latitude and longitude give a distance under 1e-6 m. The coincident branch then
        // returns +90 because h2 is above h1, and -90 in the row below.
        QTest::newRow("straight above") << 45.0 << 10.0 << 10.0f << 110.0f << 90.0 << 90.0;
        QTest::newRow("straight below") << 45.0 << 10.0 << 110.0f << 10.0f << -90.0 << -90.0;
        // Equal heights at the same spot take the third choice of the coincident branch: 0.
        QTest::newRow("same spot, same height") << 45.0 << 10.0 << 55.5f << 55.5f << 0.0 << 0.0;
    }

    void verticalAngleFollowsTheEarth()
    {
        QFETCH(double, lat2);
        QFETCH(double, lon2);
        QFETCH(float, h1);
        QFETCH(float, h2);
        QFETCH(double, minimum);
        QFETCH(double, maximum);

        // Every row looks from 45N 10E; only the target and the two heights vary.
        const KLT_Point_t from = Point(45.0, 10.0, h1);
        const KLT_Point_t to = Point(lat2, lon2, h2);
        KLT_TargetPathOrientation_t result{-1, -1, -1};
        QCOMPARE(KLT_CalculateTargetPathOrientation(&from, &to, &result), int(KLT_OK));
        QVERIFY2(result.verticalAngleDegrees >= minimum && result.verticalAngleDegrees <= maximum,
                 qPrintable(QString::number(result.verticalAngleDegrees, 'f', 7)));
    }

    void coincidentPointsLookNorth()
    {
        // Same spot: the meridians of the pole all meet, so any longitude is the same spot there.
        const KLT_Point_t cases[][2] = {{Point(45.0, 10.0, 5.0f), Point(45.0, 10.0, 5.0f)},
                                        {Point(90.0, 0.0, 5.0f), Point(90.0, 77.0, 5.0f)},
                                        {Point(-90.0, -10.0, 5.0f), Point(-90.0, 170.0, 5.0f)}};
        // At either pole the differing longitudes name one spot. geod_inverse returns under 1e-6
        // m, so the coincident branch sets distance and azimuth to exactly 0, and with both
        // heights at 5 m the vertical angle is 0.
        for (const auto& pair : cases) {
            KLT_TargetPathOrientation_t result{-1, -1, -1};
            QCOMPARE(KLT_CalculateTargetPathOrientation(&pair[0], &pair[1], &result), int(KLT_OK));
            QCOMPARE(result.distanceMeters, 0.0);
            QCOMPARE(result.azimuthDegrees, 0.0);
            QCOMPARE(result.verticalAngleDegrees, 0.0);
        }
    }

    void refusedPointsAreFailures_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<int>("status");

        QTest::newRow("latitude never filled") << 0 << int(KLT_ERROR_INVALID_ARGUMENT);
        QTest::newRow("longitude never filled") << 1 << int(KLT_ERROR_INVALID_ARGUMENT);
        QTest::newRow("latitude refused (NaN)") << 2 << int(KLT_ERROR_INVALID_ARGUMENT);
        QTest::newRow("longitude refused (range)") << 3 << int(KLT_ERROR_INVALID_ARGUMENT);
        QTest::newRow("elevation NaN") << 4 << int(KLT_ERROR_NOT_FINITE);
        QTest::newRow("elevation infinite") << 5 << int(KLT_ERROR_NOT_FINITE);
        QTest::newRow("latitude changed after filling") << 6 << int(KLT_ERROR_OUT_OF_RANGE);
        QTest::newRow("longitude changed to NaN after filling") << 7 << int(KLT_ERROR_NOT_FINITE);
    }

    void refusedPointsAreFailures()
    {
        QFETCH(int, damage);
        QFETCH(int, status);

        // Each damage code breaks one part of a point that started fully valid.
        KLT_Point_t bad = Point(10.0, 20.0, 1.0f);
        switch (damage) {
        // Zeroing leaves valid at 0, just as for a part no conversion ever filled, so CheckPart
        // refuses it before reading the degrees.
        case 0: std::memset(&bad.latitude, 0, sizeof bad.latitude); break;
        case 1: std::memset(&bad.longitude, 0, sizeof bad.longitude); break;
        case 2: QCOMPARE(KLT_Coordinate_ConvertFromNorthLatitude(&bad.latitude, kNaN), int(KLT_ERROR_NOT_FINITE)); break;
        case 3: QCOMPARE(KLT_Coordinate_ConvertFromEastLongitude(&bad.longitude, 200.0), int(KLT_ERROR_OUT_OF_RANGE)); break;
        case 4: bad.elevation = std::numeric_limits<float>::quiet_NaN(); break;
        case 5: bad.elevation = std::numeric_limits<float>::infinity(); break;
        // valid stays 1, but CheckPart checks the degrees again, so 91 yields OUT_OF_RANGE rather
        // than INVALID_ARGUMENT.
        case 6: bad.latitude.degrees = 91.0; break;
        case 7: bad.longitude.degrees = kNaN; break;
        }
        const KLT_Point_t good = Point(10.5, 20.5, 1.0f);
        const KLT_TargetPathOrientation_t untouched{1.0, 2.0, 3.0};
        KLT_TargetPathOrientation_t result = untouched;
        // The bad point is tried on both sides, because CheckPoint runs on from and then on to.
        QCOMPARE(KLT_CalculateTargetPathOrientation(&bad, &good, &result), status);
        QCOMPARE(KLT_CalculateTargetPathOrientation(&good, &bad, &result), status);
        // The record keeps its earlier values, since *result is written only after every check and
        // the geodesic have succeeded.
        QCOMPARE(result.azimuthDegrees, untouched.azimuthDegrees);
        QCOMPARE(result.distanceMeters, untouched.distanceMeters);
        QVERIFY(KLT_Error_GetDescription(status) != nullptr);
    }

    void nullRecordsAreFailures()
    {
        const KLT_Point_t point = Point(1.0, 2.0);
        KLT_TargetPathOrientation_t result;
        QCOMPARE(KLT_CalculateTargetPathOrientation(nullptr, &point, &result), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_CalculateTargetPathOrientation(&point, nullptr, &result), int(KLT_ERROR_NULL_ARGUMENT));
        // All three pointers are tested before any point is read.
        QCOMPARE(KLT_CalculateTargetPathOrientation(&point, &point, nullptr), int(KLT_ERROR_NULL_ARGUMENT));
    }

    void printsEachNotation_data()
    {
        QTest::addColumn<bool>("latitude");
        QTest::addColumn<int>("format");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<QString>("text");

        const int dd = KLT_COORDINATE_FORMAT_DECIMAL_DEGREES;
        const int dm = KLT_COORDINATE_FORMAT_DEGREES_DECIMAL_MINUTES;
        const int dms = KLT_COORDINATE_FORMAT_DEGREES_MINUTES_SECONDS;
        // 51.477811 = 51 deg 28.66866' = 51 deg 28' 40.1196"
        QTest::newRow("dd north") << true << dd << 51.477811 << QString::fromUtf8("N 51.477811°");
        // RoundedUnits(51.477811, 600000) gives 30886687 ten-thousandths of a minute. Dividing by
        // 600000 leaves 51 degrees, and the remainder 286687 prints as 28.6687.
        QTest::newRow("dm north") << true << dm << 51.477811 << QString::fromUtf8("N 51° 28.6687'");
        // 51.477811 times 360000 rounds to 18532012 hundredths of a second. The remainder after 51
        // degrees is 172012: 28 minutes of 6000 each and 4012, printed 40.12.
        QTest::newRow("dms north") << true << dms << 51.477811 << QString::fromUtf8("N 51° 28' 40.12\"");
        QTest::newRow("dd south") << true << dd << -33.8688 << QString::fromUtf8("S 33.868800°");
        // %02lld pads the 5 minutes to 05, and %04lld pads the fraction 2500.
        QTest::newRow("dm south, minutes padded") << true << dm << -(33 + 5.25 / 60) << QString::fromUtf8("S 33° 05.2500'");
        QTest::newRow("dms south") << true << dms << -(33 + 52.0 / 60 + 7.68 / 3600)
                                   << QString::fromUtf8("S 33° 52' 07.68\"");
        QTest::newRow("dd east") << false << dd << 151.2093 << QString::fromUtf8("E 151.209300°");
        // -0.0014 becomes 1400 millionths. units / 1000000 is 0, so the integer part prints as 0,
        // and the non-zero units keep the W.
        QTest::newRow("dd west") << false << dd << -0.0014 << QString::fromUtf8("W 0.001400°");
        QTest::newRow("dm west") << false << dm << -122.5 << QString::fromUtf8("W 122° 30.0000'");
        // The sign alone chooses the letter, so -180 prints W and 180 in the next row prints E.
        QTest::newRow("dms west antimeridian") << false << dms << -180.0 << QString::fromUtf8("W 180° 00' 00.00\"");
        QTest::newRow("dd east antimeridian") << false << dd << 180.0 << QString::fromUtf8("E 180.000000°");
        QTest::newRow("dm pole") << true << dm << 90.0 << QString::fromUtf8("N 90° 00.0000'");
        QTest::newRow("dms south pole") << true << dms << -90.0 << QString::fromUtf8("S 90° 00' 00.00\"");
        QTest::newRow("dms equator") << true << dms << 0.0 << QString::fromUtf8("N 0° 00' 00.00\"");
        // Carries: a rounded-up last digit moves into the next minute or degree.
        QTest::newRow("59.995 seconds carry to the minute")
            << true << dms << 51 + 28.0 / 60 + 59.995 / 3600 << QString::fromUtf8("N 51° 29' 00.00\"");
        // 59.994 s scales to 5999.4 hundredths and rounds to 5999. At 59.995 the value sits a few
        // ulps from 5999.5, and the 1e-6 nudge rounds it up to 6000, which carries into minute 29.
        QTest::newRow("59.994 seconds stay") << true << dms << 51 + 28.0 / 60 + 59.994 / 3600
                                             << QString::fromUtf8("N 51° 28' 59.99\"");
        // 7 deg 59' 59.999" scales to 2879999.9 hundredths, which rounds to 2880000, exactly 8
        // times 360000, so minutes and seconds both become zero.
        QTest::newRow("seconds carry through minutes to the degree")
            << false << dms << -(7 + 59.0 / 60 + 59.999 / 3600) << QString::fromUtf8("W 8° 00' 00.00\"");
        // 51 + 59.99996/60 scales to 31199999.6 ten-thousandths of a minute, which rounds to
        // 31200000, that is 52 times 600000.
        QTest::newRow("minutes carry to the degree")
            << true << dm << 51 + 59.99996 / 60 << QString::fromUtf8("N 52° 00.0000'");
        // 12.9999996 scales to 12999999.6 millionths and rounds to 13000000.
        QTest::newRow("decimal degrees carry") << false << dd << 12.9999996 << QString::fromUtf8("E 13.000000°");
        // The input is in range, yet 32399999.964 hundredths round to 32400000, so the text
        // reaches the pole.
        QTest::newRow("carry to the pole") << true << dms << -89.9999999 << QString::fromUtf8("S 90° 00' 00.00\"");
        // A value that prints as zero has no southern or western side.
        QTest::newRow("tiny south prints as north") << true << dd << -0.0000001 << QString::fromUtf8("N 0.000000°");
        // -0.000001 degrees is 0.36 hundredths of a second and rounds to 0 units. With units at 0
        // the hemisphere rule picks the positive letter.
        QTest::newRow("tiny west prints as east") << false << dms << -0.000001 << QString::fromUtf8("E 0° 00' 00.00\"");
        // -0.0 < 0.0 is false, so negative zero takes N even before the units are checked.
        QTest::newRow("negative zero") << true << dm << -0.0 << QString::fromUtf8("N 0° 00.0000'");
    }

    void printsEachNotation()
    {
        QFETCH(bool, latitude);
        QFETCH(int, format);
        QFETCH(double, degrees);
        QFETCH(QString, text);

        // The callers hand a 28-byte buffer and say it holds 25.
        char buffer[28];
        // The x fill shows where the NUL was written and that nothing landed at or past the size
        // given.
        std::memset(buffer, 'x', sizeof buffer);
        int length = 0;
        // The size passed is 25 although the array holds 28. The longest text here, "W 180° 00'
        // 00.00\"", is 18 bytes, counting the two-byte UTF-8 degree sign, so it fits with its NUL.
        const int status = latitude ? KLT_Coordinate_PrintLatitudeNorth(format, buffer, 25, &length, degrees)
                                    : KLT_Coordinate_PrintLongitudeEast(format, buffer, 25, &length, degrees);
        QCOMPARE(status, int(KLT_OK));
        QCOMPARE(QString::fromUtf8(buffer), text);
        QCOMPARE(length, int(std::strlen(buffer)));
        QCOMPARE(length, text.toUtf8().size());
        // PrintAngle copies only written + 1 bytes, so byte 25 is still x.
        QCOMPARE(buffer[25], 'x');

        // The byte count is optional.
        char again[25];
        // A null length pointer is skipped both when it is zeroed and when it is set.
        QCOMPARE(latitude ? KLT_Coordinate_PrintLatitudeNorth(format, again, sizeof again, nullptr, degrees)
                          : KLT_Coordinate_PrintLongitudeEast(format, again, sizeof again, nullptr, degrees),
                 int(KLT_OK));
        QCOMPARE(QString::fromUtf8(again), text);
    }

    void printFailuresLeaveAnEmptyText_data()
    {
        QTest::addColumn<bool>("latitude");
        QTest::addColumn<int>("format");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("status");

        // Formats 3 and 4 are refused as UNSUPPORTED before the angle is checked.
        QTest::newRow("Cartesian") << true << int(KLT_COORDINATE_FORMAT_CARTESIAN) << 10.0 << 25
                                   << int(KLT_ERROR_UNSUPPORTED);
        QTest::newRow("Lambert") << false << int(KLT_COORDINATE_FORMAT_LAMBERT) << 10.0 << 25
                                 << int(KLT_ERROR_UNSUPPORTED);
        // Unknown codes fall to the default branch and give INVALID_ARGUMENT, again before the
        // angle is checked.
        QTest::newRow("unknown format 5") << true << 5 << 10.0 << 25 << int(KLT_ERROR_INVALID_ARGUMENT);
        QTest::newRow("unknown format -1") << false << -1 << 10.0 << 25 << int(KLT_ERROR_INVALID_ARGUMENT);
        QTest::newRow("latitude past the pole") << true << 0 << -90.5 << 25 << int(KLT_ERROR_OUT_OF_RANGE);
        QTest::newRow("longitude past 180") << false << 2 << 180.000001 << 25 << int(KLT_ERROR_OUT_OF_RANGE);
        QTest::newRow("latitude NaN") << true << 1 << kNaN << 25 << int(KLT_ERROR_NOT_FINITE);
        QTest::newRow("longitude infinite") << false << 0 << kInf << 25 << int(KLT_ERROR_NOT_FINITE);
        // "N 51.477811°" is 13 bytes and needs 14 with its NUL.
        QTest::newRow("one byte short") << true << 0 << 51.477811 << 13 << int(KLT_ERROR_BUFFER_TOO_SMALL);
        // The code needs written + 1 to be no more than size, so 14 holds the 13-byte text and its
        // NUL exactly.
        QTest::newRow("exact fit") << true << 0 << 51.477811 << 14 << int(KLT_OK);
        // -179.9 in this notation is "W 179° 54' 00.00\"", 18 bytes, far more than 10 allow.
        QTest::newRow("longest text, small buffer") << false << 2 << -179.9 << 10 << int(KLT_ERROR_BUFFER_TOO_SMALL);
        // Size 1 holds only the NUL written up front, so any text is too long.
        QTest::newRow("size 1") << true << 2 << 1.0 << 1 << int(KLT_ERROR_BUFFER_TOO_SMALL);
    }

    void printFailuresLeaveAnEmptyText()
    {
        QFETCH(bool, latitude);
        QFETCH(int, format);
        QFETCH(double, degrees);
        QFETCH(int, size);
        QFETCH(int, status);

        char buffer[28];
        std::memset(buffer, 'x', sizeof buffer);
        // 99 lets the test see that PrintAngle zeroes the length on every failure.
        int length = 99;
        QCOMPARE(latitude ? KLT_Coordinate_PrintLatitudeNorth(format, buffer, size_t(size), &length, degrees)
                          : KLT_Coordinate_PrintLongitudeEast(format, buffer, size_t(size), &length, degrees),
                 status);
        if (status == KLT_OK) {
            // On an exact fit the text fills every byte before the NUL.
            QCOMPARE(length, size - 1);
            QCOMPARE(QString::fromUtf8(buffer), QString::fromUtf8("N 51.477811°"));
        } else {
            QCOMPARE(buffer[0], '\0');
            QCOMPARE(length, 0);
        }
        // Starts at max(size, 1): a failure writes only buffer[0] when size is at least 1, and a
        // success writes at most size bytes.
        for (int i = std::max(size, 1); i < int(sizeof buffer); ++i)
            QCOMPARE(buffer[i], 'x'); // nothing written past the size given
    }

    void printWithoutBuffer()
    {
        int length = 5;
        // The length is zeroed before the null buffer is noticed.
        QCOMPARE(KLT_Coordinate_PrintLatitudeNorth(0, nullptr, 25, &length, 1.0), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(length, 0);
        QCOMPARE(KLT_Coordinate_PrintLongitudeEast(0, nullptr, 25, nullptr, 1.0), int(KLT_ERROR_NULL_ARGUMENT));
        char untouched = 'x';
        // With size 0 the empty-text write is skipped and no text can fit, so the byte stays x.
        QCOMPARE(KLT_Coordinate_PrintLongitudeEast(0, &untouched, 0, nullptr, 1.0), int(KLT_ERROR_BUFFER_TOO_SMALL));
        QCOMPARE(untouched, 'x');
    }
};

TARVELL_TEST_MAIN(TestKltCoordinate)
#include "tst_kltcoordinate.moc"
