/*
 * Tests DatumFormatSetting: the seven datum values with their names and library codes, conversion
 * from WGS84 into each datum and back, and how the height source decides whether a height goes
 * through the EGM96 geoid or passes through bit for bit. Helpers in the anonymous namespace build
 * zero-filled geodetic records, compare records and floats by their bytes, and measure horizontal
 * offsets with a flat-earth approximation. Refused conversions are expected to return an all-zero
 * record, clear the valid flag and log through DebugLines. The static ConvertDatum is expected to
 * throw the service's exception and leave its output record untouched.
 */
#include "CoordinateConversionService.h"
#include "DatumFormatSetting.h"
#include "DebugLines.h"
#include "TarvellTest.h"

#include <cmath>
#include <cstring>
#include <limits>

// Registers HeightSource with Qt's meta-type system so it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(HeightSource)

namespace
{
// Pi divided by 180; KLT records hold degrees, while the conversion service is handed radians.
constexpr double kDegreesToRadians = 0.017453292519943295;
// Mean Earth radius in metres, used only by HorizontalGap's flat approximation, which suits gaps
// from millimetres to hundreds of metres.
constexpr double kEarthRadius = 6371000.0;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The geoid model passed to every conversion here except the refused-conversion rows, which carry
// their own height type.
constexpr MSP::CCS::HeightType::Enum kEgm96 = MSP::CCS::HeightType::EGM96FifteenMinBilinear;

KLT_CoordinateSystem_t Geodetic(double latitude, double longitude, float height)
{
    KLT_CoordinateSystem_t position;
    // Zeroes the whole record, padding and other fields included, so byte comparisons and the
    // check on the unused field see only the values set below.
    std::memset(&position, 0, sizeof position);
    position.geodetic.latitude = latitude;
    position.geodetic.longitude = longitude;
    position.geodetic.height = height;
    return position;
}

bool IsZeroRecord(const KLT_CoordinateSystem_t& record)
{
    // Value-initialised record; memcmp compares every byte, so a result with -0.0 or any stray bit
    // does not count as zero.
    static const KLT_CoordinateSystem_t zero = {};
    return std::memcmp(&record, &zero, sizeof record) == 0;
}

bool SameBits(float a, float b)
{
    // Compares bit patterns, so a height must come back exactly, not merely within a tolerance.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Horizontal distance between two nearby positions, in metres.
double HorizontalGap(const KLT_CoordinateSystem_t& a, const KLT_CoordinateSystem_t& b)
{
    // Latitude difference as an arc length: 0.001 degrees gives 0.001 × 0.017453 × 6371000 ≈ 111
    // m.
    const double north = (a.geodetic.latitude - b.geodetic.latitude) * kDegreesToRadians * kEarthRadius;
    // Longitude arcs shrink with the cosine of latitude; at 51.48° the cosine is about 0.62, so
    // 0.001 degrees east is about 69 m.
    const double east = (a.geodetic.longitude - b.geodetic.longitude) * kDegreesToRadians
                        * kEarthRadius * std::cos(a.geodetic.latitude * kDegreesToRadians);
    return std::hypot(north, east);
}

DatumFormatSetting* Datum(int position)
{
    // The position is an index into AllValues, whose order valuesAndLibraryCodes pins down; it
    // must lie within the seven values.
    return DatumFormatSetting::AllValues().at(position);
}

// A WGS84 position in each datum's own region.
KLT_CoordinateSystem_t HomeOf(int datum)
{
    // Positions 3 and 4 share one point, and 0, 1 and anything else fall to the default case. Each
    // height has a fraction exactly representable as a float, so the bit-level height checks start
    // from an exact value.
    switch (datum) {
    case 2:
        return Geodetic(51.477811, -0.001475, 45.75f); // Greenwich
    case 3:
    case 4:
        return Geodetic(48.858370, 2.294481, 330.5f); // Paris
    case 5:
        return Geodetic(-15.793889, -47.882778, 1172.25f); // Brasília
    case 6:
        return Geodetic(38.889484, -77.035278, 12.5f); // Washington
    default:
        return Geodetic(46.947974, 7.447447, 540.125f); // Bern
    }
}
}

class TestDatumFormatSetting : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a position in AllValues with the name shown to the user and the code given to
    // the conversion service.
    void valuesAndLibraryCodes_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("WGS84") << 0 << "WGS84" << "WGE";
        QTest::newRow("WGS72") << 1 << "WGS72" << "WGC";
        QTest::newRow("OSGB36") << 2 << "OSGB36" << "OGB-7";
        QTest::newRow("ED50") << 3 << "ED50" << "EUR-7";
        QTest::newRow("ED79") << 4 << "ED79" << "EUS";
        QTest::newRow("SAD69") << 5 << "SAD69" << "SAN-M";
        QTest::newRow("NAD83") << 6 << "NAD83" << "NAR-C";
    }
    void valuesAndLibraryCodes()
    {
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QString, code);
        // Checked in every row so that a datum added or removed fails before any lookup by
        // position.
        QCOMPARE(DatumFormatSetting::AllValues().size(), 7);
        const DatumFormatSetting* value = Datum(position);
        QCOMPARE(value->DisplayName(), name);
        QCOMPARE(value->AsciiMetadataName(), name);
        QCOMPARE(value->LibraryCode(), code);
        // A datum's stored key equals its position in the list.
        QCOMPARE(value->KeyValue(), static_cast<unsigned int>(position));
        // The default is the very object at position 0, WGS84.
        QCOMPARE(DatumFormatSetting::DefaultValue(), Datum(0));
    }

    // To the datum and back, for each datum, with a GNSS height above mean sea level
    // (geoid on the datum side) and with a rangefinder height (ellipsoid on both sides).
    void roundTripThroughEachDatum_data()
    {
        QTest::addColumn<int>("datum");
        QTest::addColumn<HeightSource>("heightSource");
        QTest::addColumn<double>("horizontalTolerance");
        // Seven datums times two height sources gives fourteen rows.
        for (int datum = 0; datum < 7; ++datum) {
            const QString name = Datum(datum)->DisplayName();
            // A rangefinder height is kept as it is on both datums instead of following
            // the datum's ellipsoid, and the rotation of the datum shift turns that
            // height difference into a slight horizontal offset: about a millimetre for
            // ED50 and ED79.
            QTest::newRow(qPrintable(name + " rangefinder"))
                << datum << HeightSource::Rangefinder << 2e-3;
            QTest::newRow(qPrintable(name + " GNSS AMSL")) << datum << HeightSource::Gps << 1e-3;
        }
    }
    void roundTripThroughEachDatum()
    {
        QFETCH(int, datum);
        QFETCH(HeightSource, heightSource);
        QFETCH(double, horizontalTolerance);
        const DatumFormatSetting* value = Datum(datum);
        KLT_CoordinateSystem_t wgs84 = HomeOf(datum);

        bool valid = false;
        // valid starts false so that the check proves the call sets it to true on success.
        KLT_CoordinateSystem_t local = value->ConvertToCurrentDatum(&wgs84, heightSource, kEgm96, &valid);
        QVERIFY(valid);
        // The datum shift really happened: WGS72 moves by metres, the European and
        // South American datums by tens or hundreds of metres. NAD83 coincides with
        // WGS84 at this level.
        const double shift = HorizontalGap(local, wgs84);
        // Positions 0 and 6 are WGS84 and NAD83, whose shift must stay under a millimetre; the
        // other five must move by more than a metre.
        if (datum == 0 || datum == 6)
            QVERIFY2(shift < 1e-3, qPrintable(QString::number(shift)));
        else
            QVERIFY2(shift > 1.0, qPrintable(QString::number(shift)));

        valid = false;
        // Back with the same height source, so a GNSS height passes through the geoid in both
        // directions and the undulation should cancel.
        const KLT_CoordinateSystem_t back = value->ConvertToWGS84(&local, heightSource, kEgm96, &valid);
        QVERIFY(valid);
        QVERIFY2(HorizontalGap(back, wgs84) < horizontalTolerance, qPrintable(QString::number(HorizontalGap(back, wgs84))));
        // Whatever the source, the height must come back within a millimetre of where it started.
        QVERIFY2(std::fabs(back.geodetic.height - wgs84.geodetic.height) < 1e-3,
                 qPrintable(QString::number(back.geodetic.height - wgs84.geodetic.height)));
        // The unused field must still be zero, as Geodetic's memset left it, after two
        // conversions.
        QCOMPARE(back.geodetic.unused, 0u);
    }

    // Rangefinder, manual and above-ground heights are no heights of the datum: the
    // service sees the ellipsoid on both sides and the height comes back to the bit.
    void nonGnssHeightsPassThroughUnchanged_data()
    {
        QTest::addColumn<int>("datum");
        QTest::addColumn<HeightSource>("heightSource");
        // Gps is left out: each of these sources is expected to leave the height untouched in both
        // directions.
        const HeightSource sources[] = {HeightSource::Rangefinder, HeightSource::Manual,
                                        HeightSource::Legacy, HeightSource::Agl,
                                        HeightSource::Unknown};
        for (int datum = 0; datum < 7; ++datum) {
            for (HeightSource source : sources) {
                // The name joins the datum's display name with the source's integer value, so each
                // of the 35 rows is distinct.
                QTest::newRow(qPrintable(QStringLiteral("%1 source %2")
                                             .arg(Datum(datum)->DisplayName())
                                             .arg(static_cast<int>(source))))
                    << datum << source;
            }
        }
    }
    void nonGnssHeightsPassThroughUnchanged()
    {
        QFETCH(int, datum);
        QFETCH(HeightSource, heightSource);
        KLT_CoordinateSystem_t position = HomeOf(datum);
        // A height with many significant digits, so any change from the ellipsoid or geoid would
        // show in its bits.
        position.geodetic.height = 123.456789f;
        bool valid = false;
        // The same input goes both ways; latitude and longitude may shift, but the height must
        // come back bit for bit.
        const KLT_CoordinateSystem_t toWgs84 =
            Datum(datum)->ConvertToWGS84(&position, heightSource, kEgm96, &valid);
        QVERIFY(valid);
        QVERIFY(SameBits(toWgs84.geodetic.height, position.geodetic.height));
        valid = false;
        const KLT_CoordinateSystem_t toDatum =
            Datum(datum)->ConvertToCurrentDatum(&position, heightSource, kEgm96, &valid);
        QVERIFY(valid);
        QVERIFY(SameBits(toDatum.geodetic.height, position.geodetic.height));
    }

    void wgs84WithoutGnssHeightIsTheInput()
    {
        // A point used by no other test, in the Southern Hemisphere.
        KLT_CoordinateSystem_t position = Geodetic(-41.2865, 174.7762, 17.3f);
        bool valid = false;
        const KLT_CoordinateSystem_t result =
            Datum(0)->ConvertToWGS84(&position, HeightSource::Rangefinder, kEgm96, &valid);
        QVERIFY(valid);
        // WGS84 to WGS84 with a rangefinder height must be the identity to 1e-12 degrees, about a
        // tenth of a micrometre.
        QVERIFY(std::fabs(result.geodetic.latitude - position.geodetic.latitude) < 1e-12);
        QVERIFY(std::fabs(result.geodetic.longitude - position.geodetic.longitude) < 1e-12);
        QVERIFY(SameBits(result.geodetic.height, position.geodetic.height));
    }

    // A GNSS height is above mean sea level on the datum side and above the ellipsoid on
    // the WGS84 side, also for WGS84 itself: the difference is the geoid undulation.
    void gnssHeightGoesThroughTheGeoid()
    {
        // Greenwich at 100 m, so the expected heights are 100 minus and 100 plus the undulation.
        KLT_CoordinateSystem_t wgs84 = Geodetic(51.477811, -0.001475, 100.0f);
        bool valid = false;
        const KLT_CoordinateSystem_t amsl =
            Datum(0)->ConvertToCurrentDatum(&wgs84, HeightSource::Gps, kEgm96, &valid);
        QVERIFY(valid);
        // Only the height moves; the horizontal position stays as it was.
        QVERIFY(std::fabs(amsl.geodetic.latitude - wgs84.geodetic.latitude) < 1e-12);

        // The undulation as the service gives it for this point.
        using namespace MSP::CCS;
        // The reference is computed directly with the service: the same datum code on both sides,
        // ellipsoid heights in and EGM96 heights out.
        const GeodeticParameters ellipsoid(CoordinateType::geodetic, HeightType::ellipsoidHeight);
        const GeodeticParameters geoid(CoordinateType::geodetic, kEgm96);
        const CoordinateConversionService service("WGE", &ellipsoid, "WGE", &geoid);
        // The constructor takes longitude before latitude, both in radians, and a height of 0 on
        // the ellipsoid.
        const GeodeticCoordinates in(CoordinateType::geodetic, -0.001475 * kDegreesToRadians,
                                     51.477811 * kDegreesToRadians, 0.0);
        GeodeticCoordinates out;
        Accuracy a;
        Accuracy b;
        service.convertSourceToTarget(&in, &a, out, b);
        // A point on the ellipsoid comes out at minus the geoid's height above it, so negating
        // gives the undulation N; a sea-level height is then h − N.
        const double undulation = -out.height();
        // Around Greenwich the EGM96 geoid lies some 45 to 47 m above the ellipsoid.
        QVERIFY2(undulation > 40.0 && undulation < 52.0, qPrintable(QString::number(undulation)));
        // With N near 46 m, 100 m above the ellipsoid becomes about 54 m above sea level.
        QVERIFY2(std::fabs(amsl.geodetic.height - (100.0 - undulation)) < 1e-3,
                 qPrintable(QString::number(amsl.geodetic.height)));

        // The same input read as a sea-level height goes up by N on the way to WGS84, to about 146
        // m.
        const KLT_CoordinateSystem_t ellipsoidal =
            Datum(0)->ConvertToWGS84(&wgs84, HeightSource::Gps, kEgm96, &valid);
        QVERIFY(valid);
        QVERIFY(std::fabs(ellipsoidal.geodetic.height - (100.0 + undulation)) < 1e-3);
    }

    void nullPositionGivesTheZeroRecord()
    {
        // For each datum a null input must give the all-zero record and clear a flag preset to
        // true, for either height source tried.
        for (DatumFormatSetting* value : DatumFormatSetting::AllValues()) {
            bool valid = true;
            DebugLines lines;
            QVERIFY(IsZeroRecord(value->ConvertToWGS84(nullptr, HeightSource::Gps, kEgm96, &valid)));
            QVERIFY(!valid);
            valid = true;
            QVERIFY(IsZeroRecord(value->ConvertToCurrentDatum(nullptr, HeightSource::Agl, kEgm96, &valid)));
            QVERIFY(!valid);
            // Called without the valid argument, the conversion must still return the zero record.
            QVERIFY(IsZeroRecord(value->ConvertToWGS84(nullptr, HeightSource::Gps, kEgm96)));
            // A null input is refused without any log line, unlike a failure inside the service.
            QVERIFY(lines.Captured().isEmpty());
        }
    }

    // What the service refuses never reaches the caller: one log line towards WGS84, two
    // towards the datum, and a result marked invalid rather than a position at 0°, 0°.
    void refusedConversionsAreLoggedAndInvalid_data()
    {
        QTest::addColumn<int>("datum");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<float>("height");
        QTest::addColumn<HeightSource>("heightSource");
        // Held as int so that a row can carry a number that is then cast to the height-type enum.
        QTest::addColumn<int>("geoid");
        const float nanHeight = std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("NaN latitude") << 0 << kNaN << 7.0 << 10.0f << HeightSource::Rangefinder << 2;
        // Latitudes beyond ±90 degrees, spread over different datums and height sources.
        QTest::newRow("latitude 95, OSGB36") << 2 << 95.0 << 7.0 << 10.0f << HeightSource::Gps << 2;
        QTest::newRow("latitude -90.5, NAD83") << 6 << -90.5 << 7.0 << 10.0f << HeightSource::Manual << 2;
        QTest::newRow("infinite longitude, ED50")
            << 3 << 45.0 << std::numeric_limits<double>::infinity() << 10.0f << HeightSource::Agl << 2;
        // The NaN height is paired with Gps, the source whose height is passed to the geoid
        // conversion.
        QTest::newRow("NaN GNSS height") << 1 << 45.0 << 7.0 << nanHeight << HeightSource::Gps << 2;
        QTest::newRow("geoid that is no height type") << 4 << 45.0 << 7.0 << 10.0f << HeightSource::Gps << 5;
    }
    void refusedConversionsAreLoggedAndInvalid()
    {
        QFETCH(int, datum);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(float, height);
        QFETCH(HeightSource, heightSource);
        QFETCH(int, geoid);
        const auto geoidType = static_cast<MSP::CCS::HeightType::Enum>(geoid);
        KLT_CoordinateSystem_t position = Geodetic(latitude, longitude, height);

        bool valid = true;
        {
            // Captures debug output only inside this block, so each direction's lines are counted
            // on their own.
            DebugLines lines;
            const KLT_CoordinateSystem_t result =
                Datum(datum)->ConvertToWGS84(&position, heightSource, geoidType, &valid);
            // A failure returns the all-zero record rather than the input or a partial result.
            QVERIFY(IsZeroRecord(result));
            QVERIFY(!valid);
            QCOMPARE(lines.Captured(),
                     QStringList{QStringLiteral("Datum conversion service encountered exception")});
        }
        valid = true;
        {
            DebugLines lines;
            const KLT_CoordinateSystem_t result =
                Datum(datum)->ConvertToCurrentDatum(&position, heightSource, geoidType, &valid);
            QVERIFY(IsZeroRecord(result));
            QVERIFY(!valid);
            // Towards the datum a second line follows with the service's message after the prefix,
            // and that message must not be empty.
            QCOMPARE(lines.Captured().size(), 2);
            QCOMPARE(lines.Captured().at(0),
                     QStringLiteral("Datum conversion service encountered exception"));
            const QString prefix = QStringLiteral("Error message: ");
            QVERIFY2(lines.Captured().at(1).startsWith(prefix), qPrintable(lines.Captured().at(1)));
            QVERIFY(lines.Captured().at(1).size() > prefix.size());
        }
    }

    // Called directly, the conversion leaves the service's exceptions to the caller and
    // does not touch the result.
    void convertDatumLetsExceptionsThrough()
    {
        // ConvertDatum takes library codes directly; "NOPE" is no code the service knows, so the
        // call throws.
        KLT_CoordinateSystem_t position = Geodetic(45.0, 7.0, 10.0f);
        KLT_CoordinateSystem_t result = Geodetic(1.0, 2.0, 3.0f);
        // Copy of the output record, to prove nothing was written to it before the throw.
        const KLT_CoordinateSystem_t before = result;
        QVERIFY_EXCEPTION_THROWN(
            DatumFormatSetting::ConvertDatum(&position, "WGE", MSP::CCS::HeightType::ellipsoidHeight,
                                             "NOPE", MSP::CCS::HeightType::ellipsoidHeight, &result),
            MSP::CCS::CoordinateConversionException);
        // Byte comparison, so even padding or a single changed bit would fail.
        QVERIFY(std::memcmp(&result, &before, sizeof result) == 0);
    }
};

// Expands to the runner's main for this class; the moc include that follows is needed because the
// Q_OBJECT class is declared in this .cpp file.
TARVELL_TEST_MAIN(TestDatumFormatSetting)
#include "tst_datumformatsetting.moc"
