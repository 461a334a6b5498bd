/*
 * Checks the conversion service against values computed without it: Helmert datum shifts in both
 * directions, geoid heights on other datums, and geocentric and Lambert coordinates are compared
 * with PROJ's cs2cs and cct, and the WGS72 rule and the EGM96 undulation at the origin with fixed
 * numbers. The PROJ tools run through RunProjTool, and every test that needs them skips itself
 * when ProjToolsInstalled reports them absent. The data functions build their rows from the two
 * shared tables, so a datum or place added there adds rows to each test that loops over them.
 */
#include "CcsTestHelpers.h"
#include "CoordinateConversionService.h"
#include "TarvellTest.h"

#include <cmath>

using namespace MSP::CCS;
using namespace CcsTest;

// Converted positions checked against values obtained independently of our
// conversion code: PROJ's own command-line tools, fed the datum parameters written
// the other way round (the rotations of the position-vector convention), and hand
// computations of the WGS72 rule and of the EGM96 geoid.

namespace
{
// The WGS84 side of every cs2cs datum comparison; its zero +towgs84 is what the datum strings'
// +towgs84 shifts are measured against.
const char kWgs84Crs[] = "+proj=longlat +a=6378137 +rf=298.257223563 +towgs84=0,0,0 +no_defs +type=crs";

// Pairs a datum code of the conversion service with the same datum spelled for cs2cs. The code
// goes to ConvertGeodetic and the string goes to cs2cs, so both must describe one datum or the
// comparison means nothing.
struct ReferenceDatum
{
    const char* code;
    const char* crs; // the datum as PROJ's tools take it, rotations in position-vector form
};

// Seven-parameter and three-parameter shifts, plus NAR-C, whose parameters are all zero so that
// cs2cs expects no shift at all.
const ReferenceDatum kHelmertDatums[] = {
    {"OGB-7", "+proj=longlat +a=6377563.396 +rf=299.3249646 +towgs84=446,-99,544,0.945,0.261,0.435,-20.8927 +no_defs +type=crs"},
    {"EUR-7", "+proj=longlat +a=6378388 +rf=297 +towgs84=-102,-102,-129,-0.413,0.184,-0.385,2.4664 +no_defs +type=crs"},
    {"EUS", "+proj=longlat +a=6378388 +rf=297 +towgs84=-86,-98,-119,0,0,0,0 +no_defs +type=crs"},
    {"SAN-M", "+proj=longlat +a=6378160 +rf=298.25 +towgs84=-57,1,-41,0,0,0,0 +no_defs +type=crs"},
    {"NAR-C", "+proj=longlat +a=6378137 +rf=298.257222101 +towgs84=0,0,0,0,0,0,0 +no_defs +type=crs"},
};

struct Place
{
    const char* name;
    Geo position;
};

// Latitude and longitude in degrees, then ellipsoidal height in metres.
// projectionsAgreeWithCs2cs_data picks entries by index, so London must stay at 0, Madrid at 1 and
// Buenos Aires at 3.
const Place kPlaces[] = {
    {"London", {51.5072, -0.1275, 45.0}},
    {"Madrid", {40.4168, -3.7038, 667.0}},
    {"Quito", {-0.1807, -78.4678, 2850.0}},
    {"Buenos Aires", {-34.6037, -58.3816, 25.0}},
};

// The list is --3d so that heights are converted too, then -f with a printf format (12 decimals
// give %.12f), the source split at single spaces into separate +key=value arguments, +to, and the
// target split the same way. No value may contain a space.
QStringList Cs2csArguments(const QString& from, const QString& to, int decimals)
{
    QStringList arguments{QStringLiteral("--3d"), QStringLiteral("-f"), QStringLiteral("%.%1f").arg(decimals)};
    arguments += from.split(QLatin1Char(' '));
    arguments += QStringLiteral("+to");
    arguments += to.split(QLatin1Char(' '));
    return arguments;
}

// cs2cs on one geodetic position, longitude first.
bool Cs2cs(const QString& from, const QString& to, const Geo& position, Geo& result)
{
    // The input line is longitude first, the order that longlat strings take. Twelve decimals of a
    // degree are about 1e-7 m, far below the 0.01 tolerance.
    const QVector<double> numbers = RunProjTool(
        QStringLiteral("cs2cs"), Cs2csArguments(from, to, 12),
        QStringLiteral("%1 %2 %3").arg(position.longitude, 0, 'f', 12).arg(position.latitude, 0, 'f', 12).arg(position.height, 0, 'f', 6));
    // A short result counts as failure; callers turn false into a failed QVERIFY.
    if (numbers.size() < 3)
        return false;
    // Back to Geo's order: latitude, longitude, height.
    result = {numbers[1], numbers[0], numbers[2]};
    return true;
}

// The EGM96 undulation from PROJ's cct at a WGS84 position.
bool Undulation(const Geo& position, double& undulation)
{
    // With +multiplier=1 and an input height of 0, vgridshift's output height is the grid value
    // itself, which is the undulation N.
    const QVector<double> numbers = RunProjTool(
        QStringLiteral("cct"),
        {QStringLiteral("-d"), QStringLiteral("6"), QStringLiteral("+proj=vgridshift"), QStringLiteral("+grids=egm96_15.gtx"),
         QStringLiteral("+multiplier=1")},
        QStringLiteral("%1 %2 0").arg(position.longitude, 0, 'f', 12).arg(position.latitude, 0, 'f', 12));
    if (numbers.size() < 3)
        return false;
    undulation = numbers[2];
    return true;
}

// Latitude first, with 10 decimals; used only in failure messages.
QString Describe(const Geo& position)
{
    return QStringLiteral("%1 %2 %3").arg(position.latitude, 0, 'f', 10).arg(position.longitude, 0, 'f', 10).arg(position.height, 0, 'f', 4);
}
}

// Needed so that Geo can be a QTest column and be read back with QFETCH.
Q_DECLARE_METATYPE(Geo)

class TestDatumReference : public QObject
{
    Q_OBJECT

private slots:
    // Forty rows: 5 datums times 4 places, once towards WGS84 and once away from it. In both
    // directions the place's position is the source coordinate.
    void helmertDatumsAgreeWithCs2cs_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("crs");
        QTest::addColumn<bool>("toWgs84");
        QTest::addColumn<Geo>("position");
        for (const ReferenceDatum& datum : kHelmertDatums) {
            for (const Place& place : kPlaces) {
                QTest::addRow("%s to WGS84, %s", datum.code, place.name)
                    << QByteArray(datum.code) << QString::fromLatin1(datum.crs) << true << place.position;
                QTest::addRow("WGS84 to %s, %s", datum.code, place.name)
                    << QByteArray(datum.code) << QString::fromLatin1(datum.crs) << false << place.position;
            }
        }
    }

    void helmertDatumsAgreeWithCs2cs()
    {
        if (!ProjToolsInstalled())
            QSKIP("PROJ's cs2cs and cct are not installed (package proj-bin): no independent values");
        QFETCH(QByteArray, code);
        QFETCH(QString, crs);
        QFETCH(bool, toWgs84);
        QFETCH(Geo, position);

        Geo expected{};
        const QString wgs84 = QString::fromLatin1(kWgs84Crs);
        // toWgs84 swaps cs2cs's source and target the same way it swaps the service call below, so
        // both convert the same input in the same direction.
        QVERIFY(Cs2cs(toWgs84 ? crs : wgs84, toWgs84 ? wgs84 : crs, position, expected));
        const Geo result = toWgs84
                               ? ConvertGeodetic(code.constData(), HeightType::ellipsoidHeight, "WGE", HeightType::ellipsoidHeight, position)
                               : ConvertGeodetic("WGE", HeightType::ellipsoidHeight, code.constData(), HeightType::ellipsoidHeight, position);

        const QString detail = Describe(result) + QStringLiteral(" expected ") + Describe(expected);
        // Horizontal and vertical agreement are checked separately. An error in height alone
        // therefore fails even when the position matches.
        QVERIFY2(HorizontalGap(result, expected) < 0.01, qPrintable(detail));
        QVERIFY2(std::fabs(result.height - expected.height) < 0.01, qPrintable(detail));
        // And the shift is real (NAD83 differs from WGS84 by less than a millimetre).
        if (code != "NAR-C")
            QVERIFY(HorizontalGap(result, position) > 1.0 || std::fabs(result.height - position.height) > 1.0);
    }

    // The WGS72 rule computed by hand for these positions.
    void wgs72RuleAgreesWithHandComputation_data()
    {
        QTest::addColumn<bool>("toWgs84");
        QTest::addColumn<Geo>("position");
        QTest::addColumn<Geo>("expected");
        // In every row towards WGS84 the longitude grows by 0.000153888... degrees: 10 becomes
        // 10.000153888..., and 18.4241 becomes 18.424253888....
        QTest::newRow("45 N 10 E to WGS84") << true << Geo{45.0, 10.0, 100.0}
                                            << Geo{45.00003037246078, 10.000153888888889, 102.68151316159546};
        QTest::newRow("Cape Town to WGS84") << true << Geo{-33.9249, 18.4241, 10.0}
                                            << Geo{-33.92486811347892, 18.424253888888888, 6.950529305483158};
        // At latitude 0 and height 0 the rule still moves the point about 4.04e-5 degrees north
        // and 0.6 m down.
        QTest::newRow("equator to WGS84") << true << Geo{0.0, -179.9999, 0.0}
                                          << Geo{4.04242004614014e-05, -179.9997461111111, -0.6};
        // 179.9999 + 0.000153888... = 180.0000538..., which must wrap to -179.9999461... rather
        // than leave the valid range.
        QTest::newRow("across the antimeridian") << true << Geo{0.0, 179.9999, 0.0}
                                                 << Geo{4.04242004614014e-05, -179.999946111111111, -0.6};
        // From WGS84 the changes are reversed: the height of 100 loses the 2.6815... m that the
        // first row gained, and 10 becomes 9.999846111....
        QTest::newRow("45 N 10 E from WGS84") << false << Geo{45.0, 10.0, 100.0}
                                              << Geo{44.99996962753922, 9.999846111111111, 97.31848683840454};
    }

    void wgs72RuleAgreesWithHandComputation()
    {
        QFETCH(bool, toWgs84);
        QFETCH(Geo, position);
        QFETCH(Geo, expected);
        // Ellipsoidal heights on both sides, so only the datum rule acts.
        const Geo result = toWgs84 ? ConvertGeodetic("WGC", HeightType::ellipsoidHeight, "WGE", HeightType::ellipsoidHeight, position)
                                   : ConvertGeodetic("WGE", HeightType::ellipsoidHeight, "WGC", HeightType::ellipsoidHeight, position);
        const QString detail = Describe(result) + QStringLiteral(" expected ") + Describe(expected);
        QVERIFY2(HorizontalGap(result, expected) < 0.01, qPrintable(detail));
        QVERIFY2(std::fabs(result.height - expected.height) < 0.01, qPrintable(detail));
    }

    // EGM96 puts the geoid 17.16 m above the WGS84 ellipsoid at 0 N 0 E.
    void egm96UndulationAtTheOrigin()
    {
        const Geo origin{0.0, 0.0, 0.0};
        // Both sides use the same datum, so only the height type changes. An EGM96 height of 0
        // lies on the geoid, whose ellipsoidal height at this point is the undulation.
        const Geo up = ConvertGeodetic("WGE", HeightType::EGM96FifteenMinBilinear, "WGE", HeightType::ellipsoidHeight, origin);
        QVERIFY2(std::fabs(up.height - 17.16) < 0.02, qPrintable(QString::number(up.height, 'f', 4)));
        // The other way round, the ellipsoid at the origin lies one undulation below the geoid,
        // hence -17.16.
        const Geo down = ConvertGeodetic("WGE", HeightType::ellipsoidHeight, "WGE", HeightType::EGM96FifteenMinBilinear, origin);
        QVERIFY2(std::fabs(down.height + 17.16) < 0.02, qPrintable(QString::number(down.height, 'f', 4)));
        // Exact comparisons: a change of height type alone must leave the horizontal position
        // untouched, not merely close.
        QCOMPARE(down.latitude, 0.0);
        QCOMPARE(down.longitude, 0.0);
    }

    // A height above mean sea level on another datum belongs to the point whose WGS84
    // ellipsoidal height is h = H + N, N taken at its WGS84 position. From a WGS84
    // point the datum side is cs2cs's horizontal position with H = h - N; from that
    // datum-side position the conversion must return the WGS84 point. (Far from the
    // datum's home the datum ellipsoid lies hundreds of metres from the geoid, and
    // feeding H to the shift as if it were ellipsoidal would move the point by
    // centimetres.)
    void geoidHeightOnAnotherDatum_data()
    {
        // Twelve rows: the three named datums at the four places. The other entries of
        // kHelmertDatums are skipped.
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("crs");
        QTest::addColumn<Geo>("wgs84");
        for (const ReferenceDatum& datum : kHelmertDatums) {
            if (qstrcmp(datum.code, "OGB-7") != 0 && qstrcmp(datum.code, "EUR-7") != 0 && qstrcmp(datum.code, "SAN-M") != 0)
                continue;
            for (const Place& place : kPlaces)
                QTest::addRow("%s, %s", datum.code, place.name) << QByteArray(datum.code) << QString::fromLatin1(datum.crs) << place.position;
        }
    }

    void geoidHeightOnAnotherDatum()
    {
        if (!ProjToolsInstalled())
            QSKIP("PROJ's cs2cs and cct are not installed (package proj-bin): no independent values");
        QFETCH(QByteArray, code);
        QFETCH(QString, crs);
        QFETCH(Geo, wgs84);

        Geo onDatum{};
        double undulation = 0.0;
        // cs2cs supplies the horizontal position on the datum. The ellipsoidal height it returns
        // is discarded.
        QVERIFY(Cs2cs(QString::fromLatin1(kWgs84Crs), crs, wgs84, onDatum));
        QVERIFY(Undulation(wgs84, undulation));
        // Worked through for London: the WGS84 height of 45 becomes 45 minus the undulation that
        // cct gives there.
        onDatum.height = wgs84.height - undulation;

        // From WGS84 ellipsoidal height to the datum's EGM96 height, compared with the expected
        // position built above.
        const Geo toDatum = ConvertGeodetic("WGE", HeightType::ellipsoidHeight, code.constData(), HeightType::EGM96FifteenMinBilinear, wgs84);
        QString detail = Describe(toDatum) + QStringLiteral(" expected ") + Describe(onDatum);
        QVERIFY2(HorizontalGap(toDatum, onDatum) < 0.01, qPrintable(detail));
        QVERIFY2(std::fabs(toDatum.height - onDatum.height) < 0.01, qPrintable(detail));

        // The round trip starts from the expected datum-side position. It must land back on the
        // original WGS84 point within 0.01, in position and in height.
        const Geo back = ConvertGeodetic(code.constData(), HeightType::EGM96FifteenMinBilinear, "WGE", HeightType::ellipsoidHeight, onDatum);
        detail = Describe(back) + QStringLiteral(" expected ") + Describe(wgs84);
        QVERIFY2(HorizontalGap(back, wgs84) < 0.01, qPrintable(detail));
        QVERIFY2(std::fabs(back.height - wgs84.height) < 0.01, qPrintable(detail));
    }

    // Geocentric and Lambert coordinates on the datum's own ellipsoid, as cs2cs
    // computes them from the ellipsoid and projection written out in degrees.
    void projectionsAgreeWithCs2cs_data()
    {
        // Five rows: two geocentric and three Lambert, each on the datum's own ellipsoid.
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("ellipsoid");
        QTest::addColumn<bool>("lambert");
        QTest::addColumn<Geo>("position");
        // These strings repeat the a and rf values of the matching kHelmertDatums entries and
        // carry no +towgs84, so cs2cs applies no datum shift.
        const QString airy = QStringLiteral("+a=6377563.396 +rf=299.3249646");
        const QString international = QStringLiteral("+a=6378388 +rf=297");
        const QString southAmerican = QStringLiteral("+a=6378160 +rf=298.25");
        QTest::newRow("geocentric, OSGB36, London") << QByteArray("OGB-7") << airy << false << kPlaces[0].position;
        QTest::newRow("geocentric, SAD69, Buenos Aires") << QByteArray("SAN-M") << southAmerican << false << kPlaces[3].position;
        QTest::newRow("Lambert, OSGB36, London") << QByteArray("OGB-7") << airy << true << kPlaces[0].position;
        QTest::newRow("Lambert, ED50, Madrid") << QByteArray("EUR-7") << international << true << kPlaces[1].position;
        QTest::newRow("Lambert, SAD69, Buenos Aires") << QByteArray("SAN-M") << southAmerican << true << kPlaces[3].position;
    }

    void projectionsAgreeWithCs2cs()
    {
        if (!ProjToolsInstalled())
            QSKIP("PROJ's cs2cs and cct are not installed (package proj-bin): no independent values");
        QFETCH(QByteArray, code);
        QFETCH(QString, ellipsoid);
        QFETCH(bool, lambert);
        QFETCH(Geo, position);

        // The same ellipsoid appears on both sides, so cs2cs only projects and does not shift.
        const QString geodetic = QStringLiteral("+proj=longlat ") + ellipsoid + QStringLiteral(" +no_defs +type=crs");
        const QString projected = (lambert ? QStringLiteral("+proj=lcc +lat_1=45 +lat_0=45 +lon_0=0 +k_0=1 +x_0=0 +y_0=0 ")
                                           : QStringLiteral("+proj=geocent "))
                                  + ellipsoid + QStringLiteral(" +no_defs +type=crs");
        // Six decimals of a metre is a micrometre, well inside the 0.01 tolerance.
        const QVector<double> expected = RunProjTool(
            QStringLiteral("cs2cs"), Cs2csArguments(geodetic, projected, 6),
            QStringLiteral("%1 %2 %3").arg(position.longitude, 0, 'f', 12).arg(position.latitude, 0, 'f', 12).arg(position.height, 0, 'f', 6));
        QVERIFY(expected.size() >= 3);

        // The code is both source and target datum, so the service, like cs2cs, applies no shift.
        GeodeticParameters sourceParameters(CoordinateType::geodetic, HeightType::ellipsoidHeight);
        // Longitude comes before latitude here, in radians, unlike Geo's degree order.
        GeodeticCoordinates source(CoordinateType::geodetic, position.longitude * kDegreesToRadians,
                                   position.latitude * kDegreesToRadians, position.height);
        Accuracy sourceAccuracy, targetAccuracy;
        if (lambert) {
            // These are the values of the lcc string: longitude 0, latitude pi/4 radians (the 45
            // degrees of +lat_0 and +lat_1), scale 1, and zero false easting and northing.
            MapProjection5Parameters targetParameters(CoordinateType::lambertConformalConic1Parallel, 0.0,
                                                      0.7853981633974483, 1.0, 0.0, 0.0);
            CoordinateConversionService service(code.constData(), &sourceParameters, code.constData(), &targetParameters);
            MapProjectionCoordinates target(CoordinateType::lambertConformalConic1Parallel);
            service.convertSourceToTarget(&source, &sourceAccuracy, target, targetAccuracy);
            // Only easting and northing are compared; the third cs2cs number is not checked for
            // Lambert.
            QVERIFY2(std::fabs(target.easting() - expected[0]) < 0.01 && std::fabs(target.northing() - expected[1]) < 0.01,
                     qPrintable(QStringLiteral("%1 %2 expected %3 %4").arg(target.easting(), 0, 'f', 4).arg(target.northing(), 0, 'f', 4)
                                    .arg(expected[0], 0, 'f', 4).arg(expected[1], 0, 'f', 4)));
        } else {
            LocalCartesianParameters targetParameters(CoordinateType::geocentric);
            CoordinateConversionService service(code.constData(), &sourceParameters, code.constData(), &targetParameters);
            CartesianCoordinates target(CoordinateType::geocentric);
            service.convertSourceToTarget(&source, &sourceAccuracy, target, targetAccuracy);
            // The geocentric case checks all three axes, so an error in height shows up here as
            // well.
            QVERIFY(std::fabs(target.x() - expected[0]) < 0.01);
            QVERIFY(std::fabs(target.y() - expected[1]) < 0.01);
            QVERIFY(std::fabs(target.z() - expected[2]) < 0.01);
        }
    }
};

TARVELL_TEST_MAIN(TestDatumReference)
#include "tst_ccs_datumreference.moc"
