#include "NmeaFields.h"
#include "TarvellTest.h"

#include <cmath>

namespace
{
const QByteArray MunichGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";

// An HRP reply: heading 4, roll 5, pitch 6, declination 12 and its direction 13.
QByteArray hrp(const QByteArray& declination, const QByteArray& direction)
{
    return "$PSSN,HRP,123519.00,091226,123.45,-1.20,0.85,0.1,0.2,0.3,14,4," + declination + ","
        + direction + "*5C\r\n";
}
}

class TestNmeaFields : public QObject
{
    Q_OBJECT

private slots:
    void numbersAreTheDecimalPrefixOfAField_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << QByteArray("545.4") << true << 545.4;
        QTest::newRow("blanks before, text after") << QByteArray(" \t-1.7500 m") << true << -1.75;
        QTest::newRow("plus sign") << QByteArray("+7") << true << 7.0;
        QTest::newRow("point without decimals") << QByteArray("5.") << true << 5.0;
        QTest::newRow("decimals without integer") << QByteArray(".25") << true << 0.25;
        QTest::newRow("exponent") << QByteArray("1.5e3,") << true << 1500.0;
        QTest::newRow("exponent without digits is not read") << QByteArray("2e+") << true << 2.0;
        QTest::newRow("stops at a NUL byte") << QByteArray("4\0" "5", 3) << true << 4.0;
        QTest::newRow("hexadecimal is only its zero") << QByteArray("0x1A") << true << 0.0;
        QTest::newRow("empty") << QByteArray() << false << 0.0;
        QTest::newRow("letters") << QByteArray("N") << false << 0.0;
        QTest::newRow("point alone") << QByteArray(".") << false << 0.0;
        QTest::newRow("sign alone") << QByteArray("-") << false << 0.0;
        QTest::newRow("two signs") << QByteArray("+-5") << false << 0.0;
        QTest::newRow("comma first") << QByteArray(",12") << false << 0.0;
        QTest::newRow("overflow") << QByteArray("1e999") << false << 0.0;
        QTest::newRow("negative overflow") << QByteArray("-9e400") << false << 0.0;
        QTest::newRow("huge without exponent") << QByteArray(400, '9') << false << 0.0;
        QTest::newRow("infinity") << QByteArray("inf") << false << 0.0;
        QTest::newRow("not a number") << QByteArray("nan") << false << 0.0;
    }

    void numbersAreTheDecimalPrefixOfAField()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        bool ok = !isNumber;
        const double read = NmeaFields::number(text, &ok);
        QCOMPARE(ok, isNumber);
        QCOMPARE(read, value);
    }

    void fieldsAreCountedFromTheFirstByteAcrossLines()
    {
        const QByteArray reply = "$A,1,,3\r\n$B,4";
        bool present = false;
        QCOMPARE(NmeaFields::field(reply, 0, &present), QByteArray("$A"));
        QVERIFY(present);
        QCOMPARE(NmeaFields::field(reply, 2, &present), QByteArray());
        QVERIFY(present);
        QCOMPARE(NmeaFields::field(reply, 3, &present), QByteArray("3\r\n$B"));
        QCOMPARE(NmeaFields::field(reply, 4, &present), QByteArray("4"));
        QVERIFY(present);
        QCOMPARE(NmeaFields::field(reply, 5, &present), QByteArray());
        QVERIFY(!present);
        bool ok = true;
        NmeaFields::fieldNumber(reply, 5, &ok);
        QVERIFY(!ok);
        QCOMPARE(NmeaFields::fieldNumber(reply, 4, &ok), 4.0);
        QVERIFY(ok);
    }

    void theMunichFixGivesItsPositionAndHeights()
    {
        const LocationData location = NmeaFields::location(MunichGga);
        QCOMPARE(location.getLatitudeDegrees(), 48.0);
        QCOMPARE(location.getLatitudeMinutes(), 7.038);
        QCOMPARE(location.getLatitudeHemisphere(), QByteArray("N"));
        QCOMPARE(location.getLongitudeDegrees(), 11.0);
        QCOMPARE(location.getLongitudeMinutes(), 31.0);
        QCOMPARE(location.getLongitudeHemisphere(), QByteArray("E"));
        QCOMPARE(location.getElevation(), 545.4);
        QCOMPARE(location.getGeoidalSeparation(), 46.9);
        QVERIFY(std::fabs(location.signedLatitude() - 48.1173) < 1e-9);
        QVERIFY(std::fabs(location.signedLongitude() - 11.516667) < 1e-6);
    }

    void coordinatesSplitIntoDegreesAndMinutes_data()
    {
        QTest::addColumn<QByteArray>("latitude");
        QTest::addColumn<QByteArray>("longitude");
        QTest::addColumn<double>("latitudeDegrees");
        QTest::addColumn<double>("latitudeMinutes");
        QTest::addColumn<double>("longitudeDegrees");
        QTest::addColumn<double>("longitudeMinutes");
        QTest::newRow("single-digit latitude, leading-zero longitude")
            << QByteArray("0512.3456") << QByteArray("01131.000") << 5.0 << 12.3456 << 11.0 << 31.0;
        QTest::newRow("three-digit longitude") << QByteArray("4807.038") << QByteArray("12345.600")
                                               << 48.0 << 7.038 << 123.0 << 45.6;
        QTest::newRow("three-digit longitude without decimals")
            << QByteArray("4807.038") << QByteArray("12345") << 48.0 << 7.038 << 123.0 << 45.0;
        QTest::newRow("single-digit longitude with two leading zeros")
            << QByteArray("4807.038") << QByteArray("00512.3") << 48.0 << 7.038 << 5.0 << 12.3;
        QTest::newRow("two-digit longitude without its leading zero")
            << QByteArray("4807.038") << QByteArray("1131.5") << 48.0 << 7.038 << 11.0 << 31.5;
        QTest::newRow("the pole and the antimeridian") << QByteArray("9000.000") << QByteArray("18000.000")
                                                       << 90.0 << 0.0 << 180.0 << 0.0;
    }

    void coordinatesSplitIntoDegreesAndMinutes()
    {
        QFETCH(QByteArray, latitude);
        QFETCH(QByteArray, longitude);
        const QByteArray reply = "$GPGGA,123519," + latitude + ",S," + longitude + ",W,1,08,0.9,545.4,M,46.9,M,,*47";
        const LocationData location = NmeaFields::location(reply);
        QTEST(location.getLatitudeDegrees(), "latitudeDegrees");
        QTEST(location.getLatitudeMinutes(), "latitudeMinutes");
        QTEST(location.getLongitudeDegrees(), "longitudeDegrees");
        QTEST(location.getLongitudeMinutes(), "longitudeMinutes");
        QCOMPARE(location.getLatitudeHemisphere(), QByteArray("S"));
        QCOMPARE(location.getLongitudeHemisphere(), QByteArray("W"));
        QVERIFY(location.signedLatitude() < 0.0 && location.signedLongitude() <= 0.0);
    }

    // A latitude or longitude that does not parse, or lies beyond the pole or the
    // antimeridian, keeps its no-value default and no hemisphere: a southern or western
    // letter must not turn the -500 marker into a valid-looking +500.
    void unusableCoordinatesKeepNoValueWhateverTheHemisphere_data()
    {
        QTest::addColumn<QByteArray>("latitude");
        QTest::addColumn<QByteArray>("longitude");
        QTest::addColumn<bool>("latitudeKept");
        QTest::addColumn<bool>("longitudeKept");
        QTest::newRow("no fix: both empty") << QByteArray() << QByteArray() << false << false;
        QTest::newRow("letters in the latitude") << QByteArray("ab07.038") << QByteArray("01131.000") << false << true;
        QTest::newRow("latitude without minutes") << QByteArray("48") << QByteArray("01131.000") << false << true;
        QTest::newRow("latitude beyond the pole") << QByteArray("9512.000") << QByteArray("01131.000") << false << true;
        QTest::newRow("latitude just beyond the pole") << QByteArray("9000.001") << QByteArray("01131.000") << false << true;
        QTest::newRow("negative latitude") << QByteArray("-412.000") << QByteArray("01131.000") << false << true;
        QTest::newRow("longitude beyond the antimeridian") << QByteArray("4807.038") << QByteArray("18130.000") << true << false;
        QTest::newRow("garbage longitude") << QByteArray("4807.038") << QByteArray("0x.") << true << false;
        QTest::newRow("overflowing minutes") << QByteArray("4807.038") << QByteArray("011e9999") << true << false;
    }

    void unusableCoordinatesKeepNoValueWhateverTheHemisphere()
    {
        QFETCH(QByteArray, latitude);
        QFETCH(QByteArray, longitude);
        QFETCH(bool, latitudeKept);
        QFETCH(bool, longitudeKept);
        const QByteArray reply = "$GPGGA,123519," + latitude + ",S," + longitude + ",W,1,08,0.9,545.4,M,46.9,M,,*47";
        const LocationData location = NmeaFields::location(reply);
        if (latitudeKept) {
            QVERIFY(location.signedLatitude() < 0.0 && location.signedLatitude() >= -90.0);
        } else {
            QCOMPARE(location.getLatitudeDegrees(), -500.0);
            QCOMPARE(location.getLatitudeMinutes(), 0.0);
            QCOMPARE(location.getLatitudeHemisphere(), QByteArray());
            QCOMPARE(location.signedLatitude(), -500.0);
        }
        if (longitudeKept) {
            QVERIFY(location.signedLongitude() < 0.0 && location.signedLongitude() >= -180.0);
        } else {
            QCOMPARE(location.getLongitudeDegrees(), -500.0);
            QCOMPARE(location.getLongitudeMinutes(), 0.0);
            QCOMPARE(location.getLongitudeHemisphere(), QByteArray());
            QCOMPARE(location.signedLongitude(), -500.0);
        }
        // The heights are read on their own.
        QCOMPARE(location.getElevation(), 545.4);
        QCOMPARE(location.getGeoidalSeparation(), 46.9);
    }

    void heightsWithoutAValueKeepTheirMarkers_data()
    {
        QTest::addColumn<QByteArray>("elevation");
        QTest::addColumn<QByteArray>("separation");
        QTest::addColumn<double>("expectedElevation");
        QTest::addColumn<double>("expectedSeparation");
        QTest::newRow("both empty") << QByteArray() << QByteArray() << -500.0 << -5000.0;
        QTest::newRow("elevation only") << QByteArray("-12.5") << QByteArray() << -12.5 << -5000.0;
        QTest::newRow("separation only") << QByteArray("M") << QByteArray("-500.0") << -500.0 << -500.0;
        QTest::newRow("out of range") << QByteArray("1e400") << QByteArray("-1e400") << -500.0 << -5000.0;
    }

    void heightsWithoutAValueKeepTheirMarkers()
    {
        QFETCH(QByteArray, elevation);
        QFETCH(QByteArray, separation);
        const QByteArray reply = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9," + elevation + ",M," + separation + ",M,,*47";
        const LocationData location = NmeaFields::location(reply);
        QTEST(location.getElevation(), "expectedElevation");
        QTEST(location.getGeoidalSeparation(), "expectedSeparation");
        QCOMPARE(location.getLatitudeDegrees(), 48.0);
    }

    void aShortReplyGivesTheDefaults()
    {
        for (const QByteArray& reply : {QByteArray(), QByteArray("$GPGGA"), QByteArray("$GPGGA,1,4807.0"),
                                        QByteArray("\0\0,\0,\0", 6)}) {
            const LocationData location = NmeaFields::location(reply);
            QCOMPARE(location.getElevation(), -500.0);
            QCOMPARE(location.getGeoidalSeparation(), -5000.0);
            QCOMPARE(location.getLongitudeDegrees(), -500.0);
        }
    }

    void theLocationCheckLooksAtTheLatitudeDegrees_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("passes");
        QTest::newRow("fix") << MunichGga << true;
        QTest::newRow("single-digit latitude") << QByteArray("$GPGGA,1,0512.3456,N,") << true;
        QTest::newRow("no fix") << QByteArray("$GPGGA,123519,,,,,0,00,,,M,,M,,*66") << false;
        QTest::newRow("letters") << QByteArray("$GPGGA,123519,N4807.0,N") << false;
        QTest::newRow("lone zero before the point") << QByteArray("$GPGGA,1,0.5,N") << false;
        QTest::newRow("no latitude field") << QByteArray("$GPGGA,123519") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }

    void theLocationCheckLooksAtTheLatitudeDegrees()
    {
        QFETCH(QByteArray, reply);
        QTEST(NmeaFields::locationCheckPasses(reply), "passes");
    }

    void theDeclinationIsNegativeTowardsTheWest_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("declination");
        QTest::newRow("west") << hrp("2.5", "W") << true << -2.5;
        QTest::newRow("east") << hrp("2.5", "E") << true << 2.5;
        QTest::newRow("no direction") << hrp("2.5", "") << true << 2.5;
        QTest::newRow("W anywhere in the direction") << hrp("2.5", "xWx") << true << -2.5;
        QTest::newRow("W after the checksum does not count") << QByteArray("$PSSN,HRP,,,1,2,3,,,,,,2.5,E*W") << true << 2.5;
        QTest::newRow("no star: to the end") << QByteArray("$PSSN,HRP,,,1,2,3,,,,,,2.5,EW") << true << -2.5;
        QTest::newRow("empty declination") << hrp("", "W") << false << 0.0;
        QTest::newRow("short reply") << QByteArray("$PSSN,HRP,,,1,2,3") << false << 0.0;
    }

    void theDeclinationIsNegativeTowardsTheWest()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, isNumber);
        bool ok = !isNumber;
        const double value = NmeaFields::declination(reply, &ok);
        QCOMPARE(ok, isNumber);
        QTEST(value, "declination");
    }

    void theTimeTextRunsFromTheFirstFieldToTheLineEnd_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("one sentence") << QByteArray("$GPZDA,123456.78,09,12,2026,00,00*6A\r\n")
                                      << QByteArray("123456.78,09,12,2026,00,00*6A\r");
        QTest::newRow("empty fields") << QByteArray("$GPZDA,,,,,,*48\r\n") << QByteArray(",,,,,*48\r");
        QTest::newRow("two sentences") << QByteArray("$GPZDA,1,2\r\n$GPZDA,3,4\r\n") << QByteArray("1,2\r");
        QTest::newRow("no line end") << QByteArray("$GPZDA,1,2") << QByteArray("1,2");
        QTest::newRow("no comma") << QByteArray("$GPZDA\r\n") << QByteArray();
        QTest::newRow("nothing") << QByteArray() << QByteArray();
    }

    void theTimeTextRunsFromTheFirstFieldToTheLineEnd()
    {
        QFETCH(QByteArray, reply);
        QTEST(NmeaFields::timeString(reply), "text");
    }

    void theTimezoneOffsetIsTheSixthPieceBetweenPoints_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<double>("offset");
        QTest::newRow("a ZDA sentence has too few points") << QByteArray("$GPZDA,123456.78,09,12,2026,00,00*6A\r\n") << -14.0;
        QTest::newRow("sixth piece a number") << QByteArray("a.b.c.d.e.+2.5") << 2.0;
        QTest::newRow("sixth piece empty") << QByteArray("a.b.c.d.e..5") << -14.0;
        QTest::newRow("nothing") << QByteArray() << -14.0;
    }

    void theTimezoneOffsetIsTheSixthPieceBetweenPoints()
    {
        QFETCH(QByteArray, reply);
        QTEST(NmeaFields::timezoneOffset(reply), "offset");
    }
};

TARVELL_TEST_MAIN(TestNmeaFields)
#include "tst_nmeafields.moc"
