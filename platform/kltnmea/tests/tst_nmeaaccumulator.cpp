// The accumulator: what each sentence of the serial receiver makes of the fix record, and
// that nothing unreadable, out of range or repeated without a fix is ever marked valid.
#include "KLT_NMEA.h"
#include "TarvellTest.h"

#include <cmath>
#include <cstring>

namespace
{
// NaN is the expectation for "no reading": CheckValue takes it to mean a clear valid byte and a
// value of exactly 0. NaN equals no real reading, so it cannot be confused with one, and it passes
// through the double columns of the data tables unchanged.
const double NoValue = std::nan("");
constexpr int Malformed = KLT_ERROR_MALFORMED_SENTENCE;

// Builds the record that the communicator would hand on. It exclusive-ors every byte of the body
// (the part between "$" and "*") and appends "*" and the sum as two uppercase hex digits, with no
// CR LF. For example, a body whose bytes exclusive-or to 5 ends in "*05", because rightJustified
// pads the single digit that QByteArray::number gives.
KLT_NMEA_Sentence_t Sentence(const QByteArray& body)
{
    // Each char is cast to unsigned char, so a byte is never sign-extended. The sum of bytes stays
    // within 0 to 255 and so always fits two hex digits.
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    const QByteArray text = "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper();
    // Value-initialised, so the copied text is followed by NUL bytes and the sentence is
    // terminated as the header requires.
    KLT_NMEA_Sentence_t sentence{};
    std::memcpy(sentence.text, text.constData(), size_t(text.size()));
    // The length counts the characters through the checksum, not the NUL.
    sentence.length = uint32_t(text.size());
    return sentence;
}

// Feeds the bodies in turn; the result of the last.
int Feed(KLT_NMEA_Accumulator_t* record, const QByteArrayList& bodies)
{
    // Starts at KLT_OK, so an empty list reports success. Each result overwrites the one before,
    // so only the last sentence's result is returned and an earlier malformed sentence goes
    // unreported. The multi-sentence rows expect the result of their final body.
    int result = KLT_OK;
    for (const QByteArray& body : bodies) {
        const KLT_NMEA_Sentence_t sentence = Sentence(body);
        result = KLT_NMEA_Accumulator_ReceiveSentence(record, &sentence);
    }
    return result;
}

// A record that holds an earlier fix everywhere, so that every field a sentence owns
// must be written or cleared by it.
KLT_NMEA_Accumulator_t EarlierFix()
{
    // Starts from Initialize, so the reserved bytes (and with them any GSV listing in progress)
    // are zero. It then gives every non-satellite value a non-zero reading with its valid byte
    // set. A sentence that neither writes nor clears a field it owns therefore leaves 77, 7 or 8
    // behind, and the check of that field fails. The satellite counts and grades stay empty.
    KLT_NMEA_Accumulator_t record;
    KLT_NMEA_Accumulator_Initialize(&record);
    record.latitude = 77.0;
    record.latitudeValid = 1;
    record.longitude = 77.0;
    record.longitudeValid = 1;
    record.altitude = 77.0f;
    record.altitudeValid = 1;
    record.geoidSeparation = 77.0f;
    record.geoidSeparationValid = 1;
    record.satellitesInUse = 77;
    record.satellitesInUseValid = 1;
    record.timeValid = 1; // just after midnight: no sentence below turns the day over
    record.hour = 0;
    record.minute = 0;
    record.seconds = 0.5f;
    // gga() expects this date, 2017-07-07, to survive every GGA row, since GGA carries no date of
    // its own.
    record.dateValid = 1;
    record.day = 7;
    record.month = 7;
    record.year = 2017;
    // attitude_data counts on heading 77, tilt 7 and roll 8 surviving any sentence that does not
    // own them.
    record.headingValid = 1;
    record.heading = 77.0f;
    record.tilt = 7.0f;
    record.tiltValid = 1;
    record.roll = 8.0f;
    record.rollValid = 1;
    return record;
}

// A value and its valid byte against the expectation (NaN: not valid, and the value 0).
void CheckValue(const char* name, double value, uint8_t valid, double expected)
{
    // The header's rule is that a value not valid is 0. So clearing only the valid byte, and
    // leaving the old value, fails here.
    if (std::isnan(expected)) {
        QVERIFY2(valid == 0 && value == 0.0, name);
    } else {
        QVERIFY2(valid == 1, name);
        // The tolerance is an absolute 1e-6. Callers round float fields with double(float(x))
        // first: 545.4 held in single precision is 545.40002441, which is 2.4e-5 from the double
        // 545.4 and would fail.
        QVERIFY2(std::fabs(value - expected) < 1e-6, qPrintable(QString("%1: %2 instead of %3")
                                                                      .arg(name)
                                                                      .arg(value, 0, 'f', 8)
                                                                      .arg(expected, 0, 'f', 8)));
    }
}

// "hh:mm:ss.ss", the seconds cut (not rounded) to hundredths.
QString TimeText(const KLT_NMEA_Accumulator_t& record)
{
    // An invalid time gives an empty QString, which is what the data rows write as QString() for
    // "no time".
    if (!record.timeValid)
        return QString();
    // The 1e-3 lifts a float that falls just under an exact hundredth (single precision holds few
    // hundredths exactly) so that floor does not drop a hundredth. The width of 5 with '0' fill
    // prints 5.5 seconds as "05.50".
    const double hundredths = std::floor(double(record.seconds) * 100.0 + 1e-3);
    return QString("%1:%2:%3")
        .arg(record.hour, 2, 10, QChar('0'))
        .arg(record.minute, 2, 10, QChar('0'))
        .arg(hundredths / 100.0, 5, 'f', 2, QChar('0'));
}

// "yyyy-mm-dd", or an empty QString when the date is not valid.
QString DateText(const KLT_NMEA_Accumulator_t& record)
{
    if (!record.dateValid)
        return QString();
    return QString("%1-%2-%3")
        .arg(record.year)
        .arg(record.month, 2, 10, QChar('0'))
        .arg(record.day, 2, 10, QChar('0'));
}
}

// Each slot builds its own record, so no state carries over between slots. Each slot whose name
// ends in _data supplies, through QtTest, the rows of the slot of the same name without the
// suffix.
class TestNmeaAccumulator : public QObject
{
    Q_OBJECT

private slots:
    // The listing-in-progress bytes are filled with non-zero bytes so that Initialize is seen
    // clearing a GSV listing as well as the fix. The comparison is bytewise over all 192 bytes,
    // reserved ones included; the layout has no hidden padding, as the header's static asserts
    // show.
    void initializeEmptiesTheRecord()
    {
        KLT_NMEA_Accumulator_t record = EarlierFix();
        std::memset(record.reserved82, 0xAB, sizeof record.reserved82);
        QCOMPARE(KLT_NMEA_Accumulator_Initialize(&record), int(KLT_OK));
        const KLT_NMEA_Accumulator_t zero{};
        QVERIFY(std::memcmp(&record, &zero, sizeof record) == 0);
        QCOMPARE(KLT_NMEA_Accumulator_Initialize(nullptr), int(KLT_ERROR_NULL_ARGUMENT));
    }

    // In each row, NaN in a value column means "not valid", and an empty time string means the
    // time is not valid.
    void gga_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("result");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("altitude");
        QTest::addColumn<double>("separation");
        QTest::addColumn<double>("satellites");
        QTest::addColumn<QString>("time");

        // The fields are ddmm.mmm and dddmm.mmm. 4807.038 gives 48 + 7.038/60 = 48.1173 degrees
        // and 01131.000 gives 11 + 31/60. The time 123519.50 becomes 12:35:19.50, and "08"
        // satellites becomes 8.
        const QByteArray northEast = "GPGGA,123519.50,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
        QTest::newRow("north and east") << northEast << int(KLT_OK) << 48.1173 << 11.0 + 31.0 / 60.0 << 545.4
                                        << 46.9 << 8.0 << "12:35:19.50";
        // S and W negate the value. Quality 2 counts as a fix, and a negative separation is within
        // range. The trailing age and station fields are present but not checked.
        QTest::newRow("south and west, talker GN, differential")
            << QByteArray("GNGGA,235959.00,3351.6840,S,15112.8990,W,2,12,0.8,58.2,M,-22.1,M,1.2,0100")
            << int(KLT_OK) << -(33.0 + 51.684 / 60.0) << -(151.0 + 12.899 / 60.0) << 58.2 << -22.1 << 12.0
            << "23:59:59.00";
        // Quality 4 lies within the 1 to 5 fix range. A time without a fraction prints as .00, and
        // a negative altitude is accepted.
        QTest::newRow("equator and prime meridian, RTK fixed")
            << QByteArray("GPGGA,000000,0000.0000,N,00000.0000,E,4,20,0.5,-12.0,M,0.0,M,,") << int(KLT_OK) << 0.0
            << 0.0 << -12.0 << 0.0 << 20.0 << "00:00:00.00";
        // 9000.0000 S and 18000.0000 W give exactly -90 and -180, so both limits are inclusive. A
        // one-digit satellite count and an empty HDOP are accepted.
        QTest::newRow("poles and date line") << QByteArray("GPGGA,010203,9000.0000,S,18000.0000,W,1,5,,1,M,2,M,,")
                                             << int(KLT_OK) << -90.0 << -180.0 << 1.0 << 2.0 << 5.0
                                             << "01:02:03.00";
        // Empty fields are no reading but not malformed. The earlier fix, time included, is
        // cleared and the result is still KLT_OK.
        QTest::newRow("no fix, empty fields")
            << QByteArray("GPGGA,,,,,,0,,,,,,,,") << int(KLT_OK) << NoValue << NoValue << NoValue << NoValue
            << NoValue << QString();
        // With quality 0 the repeated position is dropped, but the time is still taken: time does
        // not depend on fix quality.
        QTest::newRow("no fix, the last position repeated")
            << QByteArray("GPGGA,123520.00,4807.038,N,01131.000,E,0,05,,545.4,M,46.9,M,,") << int(KLT_OK)
            << NoValue << NoValue << NoValue << NoValue << NoValue << "12:35:20.00";
        QTest::newRow("dead reckoning is no fix")
            << QByteArray("GPGGA,123520,4807.038,N,01131.000,E,6,05,,545.4,M,46.9,M,,") << int(KLT_OK) << NoValue
            << NoValue << NoValue << NoValue << NoValue << "12:35:20.00";
        QTest::newRow("empty quality is no fix")
            << QByteArray("GPGGA,123520,4807.038,N,01131.000,E,,05,,545.4,M,46.9,M,,") << int(KLT_OK) << NoValue
            << NoValue << NoValue << NoValue << NoValue << "12:35:20.00";
        // Hemisphere letters without numbers are no reading and do not make the sentence
        // malformed.
        QTest::newRow("hemisphere letters of a lost position")
            << QByteArray("GPGGA,123520,,N,,E,0,00,,,M,,M,,") << int(KLT_OK) << NoValue << NoValue << NoValue
            << NoValue << NoValue << "12:35:20.00";
        // 60.000 minutes is not below 60. The latitude alone is cleared and marked malformed,
        // while the other fields are still taken.
        QTest::newRow("sixty minutes") << QByteArray("GPGGA,123519,4860.000,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")
                                       << Malformed << NoValue << 11.0 + 31.0 / 60.0 << 545.4 << 46.9 << 8.0
                                       << "12:35:19.00";
        QTest::newRow("beyond the pole")
            << QByteArray("GPGGA,123519,9000.001,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") << Malformed << NoValue
            << 11.0 + 31.0 / 60.0 << 545.4 << 46.9 << 8.0 << "12:35:19.00";
        QTest::newRow("beyond the date line")
            << QByteArray("GPGGA,123519,4807.038,N,18000.100,E,1,08,0.9,545.4,M,46.9,M,,") << Malformed << 48.1173
            << NoValue << 545.4 << 46.9 << 8.0 << "12:35:19.00";
        // Latitude takes exactly two degree digits, so "048" degrees is unreadable.
        QTest::newRow("latitude with three degree digits")
            << QByteArray("GPGGA,123519,04807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") << Malformed
            << NoValue << 11.0 + 31.0 / 60.0 << 545.4 << 46.9 << 8.0 << "12:35:19.00";
        // The hemisphere letter carries the sign, so a leading minus is unreadable.
        QTest::newRow("signed latitude")
            << QByteArray("GPGGA,123519,-4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") << Malformed
            << NoValue << 11.0 + 31.0 / 60.0 << 545.4 << 46.9 << 8.0 << "12:35:19.00";
        // An unknown letter spoils the latitude, and a missing letter spoils the longitude even
        // though its number is fine.
        QTest::newRow("unknown hemisphere letter and no letter")
            << QByteArray("GPGGA,123519,4807.038,X,01131.000,,1,08,0.9,545.4,M,46.9,M,,") << Malformed << NoValue
            << NoValue << 545.4 << 46.9 << 8.0 << "12:35:19.00";
        // Only the altitude's own unit field reads F. The separation, with unit M, stays valid.
        QTest::newRow("altitude in feet") << QByteArray("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,F,46.9,M,,")
                                          << Malformed << 48.1173 << 11.0 + 31.0 / 60.0 << NoValue << 46.9 << 8.0
                                          << "12:35:19.00";
        QTest::newRow("garbled altitude and separation")
            << QByteArray("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,54x.4,M,4.6.9,M,,") << Malformed << 48.1173
            << 11.0 + 31.0 / 60.0 << NoValue << NoValue << 8.0 << "12:35:19.00";
        QTest::newRow("separation beyond any geoid")
            << QByteArray("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,246.9,M,,") << Malformed << 48.1173
            << 11.0 + 31.0 / 60.0 << 545.4 << NoValue << 8.0 << "12:35:19.00";
        // 1e40 lies beyond 100 km and also beyond what a float can hold.
        QTest::newRow("altitude too large for the record")
            << QByteArray("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,1e40,M,46.9,M,,") << Malformed << 48.1173
            << 11.0 + 31.0 / 60.0 << NoValue << 46.9 << 8.0 << "12:35:19.00";
        // 256 does not fit the byte that holds satellites in use.
        QTest::newRow("more satellites than the record holds")
            << QByteArray("GPGGA,123519,4807.038,N,01131.000,E,1,256,0.9,545.4,M,46.9,M,,") << Malformed
            << 48.1173 << 11.0 + 31.0 / 60.0 << 545.4 << 46.9 << NoValue << "12:35:19.00";
        // The bad time is cleared, but position, altitude and satellites from the same sentence
        // are still taken.
        QTest::newRow("hour 24") << QByteArray("GPGGA,240000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")
                                 << Malformed << 48.1173 << 11.0 + 31.0 / 60.0 << 545.4 << 46.9 << 8.0 << QString();
        // Five digits are not hhmmss, so the time is not read.
        QTest::newRow("short time") << QByteArray("GPGGA,12351,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")
                                    << Malformed << 48.1173 << 11.0 + 31.0 / 60.0 << 545.4 << 46.9 << 8.0 << QString();
        // An unreadable quality counts as no fix, so every fix-bound value is cleared while the
        // time is still taken.
        QTest::newRow("garbled quality")
            << QByteArray("GPGGA,123519,4807.038,N,01131.000,E,x,08,0.9,545.4,M,46.9,M,,") << Malformed << NoValue
            << NoValue << NoValue << NoValue << NoValue << "12:35:19.00";
        // The sentence has fewer fields than the GGA form, so none of it is read, not even the
        // time and position that are present. The earlier fix is cleared.
        QTest::newRow("truncated sentence") << QByteArray("GPGGA,123519,4807.038,N,01131.000,E,1")
                                            << Malformed << NoValue << NoValue << NoValue << NoValue << NoValue
                                            << QString();
    }

    // Each GGA writes or clears every value it owns, with its valid byte, and leaves the
    // rest of the record alone.
    void gga()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, result);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, altitude);
        QFETCH(double, separation);
        QFETCH(double, satellites);
        QFETCH(QString, time);

        // Every field GGA owns starts out different from what any row expects, so stale values
        // cannot pass.
        KLT_NMEA_Accumulator_t record = EarlierFix();
        QCOMPARE(Feed(&record, {body}), result);
        CheckValue("latitude", record.latitude, record.latitudeValid, latitude);
        CheckValue("longitude", record.longitude, record.longitudeValid, longitude);
        // Single precision in the record.
        CheckValue("altitude", record.altitude, record.altitudeValid, std::isnan(altitude) ? altitude : double(float(altitude)));
        CheckValue("separation", record.geoidSeparation, record.geoidSeparationValid,
                   std::isnan(separation) ? separation : double(float(separation)));
        // Satellites in use is compared as a double only so that it can share CheckValue.
        CheckValue("satellites", record.satellitesInUse, record.satellitesInUseValid, satellites);
        QCOMPARE(TimeText(record), time);
        // The date stays 2017-07-07. GGA carries no date, and none of these times is more than an
        // hour earlier than 00:00:00.5.
        QCOMPARE(DateText(record), QString("2017-07-07"));
        // GGA must not touch heading, tilt or roll.
        QVERIFY(record.headingValid && record.heading == 77.0f && record.tiltValid && record.rollValid);
    }

    void dateAndTime_data()
    {
        QTest::addColumn<QByteArrayList>("bodies");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("date");

        // ZDA's day then month: "04,07" is 4 July. The zone fields after the year are not checked.
        QTest::newRow("ZDA") << QByteArrayList{"GPZDA,201530.00,04,07,2021,00,00"} << int(KLT_OK) << "20:15:30.00"
                             << "2021-07-04";
        // RMC's ddmmyy is "130998", giving 13 September, and 98 falls within 80 to 99, so 1998.
        QTest::newRow("RMC") << QByteArrayList{"GPRMC,081836.75,A,3751.65,S,14507.36,E,000.0,360.0,130998,011.3,E"}
                             << int(KLT_OK) << "08:18:36.75" << "1998-09-13";
        // Status V only concerns the position. The time and date are still taken.
        QTest::newRow("RMC without a position fix still dates")
            << QByteArrayList{"GNRMC,081836,V,,,,,,,130920,,,N"} << int(KLT_OK) << "08:18:36.00" << "2020-09-13";
        // A two-digit year below 80 belongs to 20xx.
        QTest::newRow("RMC two-digit year 79 is 2079")
            << QByteArrayList{"GPRMC,081836,A,,,,,,,010179,,"} << int(KLT_OK) << "08:18:36.00" << "2079-01-01";
        QTest::newRow("29 February of a leap year")
            << QByteArrayList{"GPZDA,120000,29,02,2024,,"} << int(KLT_OK) << "12:00:00.00" << "2024-02-29";
        // 2023 is no leap year, so the date is cleared and marked malformed while the time is
        // kept.
        QTest::newRow("29 February of a common year")
            << QByteArrayList{"GPZDA,120000,29,02,2023,,"} << Malformed << "12:00:00.00" << QString();
        QTest::newRow("31 April") << QByteArrayList{"GPZDA,120000,31,04,2023,,"} << Malformed << "12:00:00.00"
                                  << QString();
        QTest::newRow("month 13") << QByteArrayList{"GPRMC,120000,A,,,,,,,011323,,"} << Malformed << "12:00:00.00"
                                  << QString();
        // The years held run from 1980 to 2099, so 1979 is out of range.
        QTest::newRow("year before the GPS epoch")
            << QByteArrayList{"GPZDA,120000,01,01,1979,,"} << Malformed << "12:00:00.00" << QString();
        // ZDA must give a four-digit year. Only RMC's two digits are widened.
        QTest::newRow("two-digit year in ZDA") << QByteArrayList{"GPZDA,120000,01,01,24,,"} << Malformed
                                               << "12:00:00.00" << QString();
        // Seconds of 60 clear the time but not the date from the same sentence.
        QTest::newRow("seconds 60") << QByteArrayList{"GPZDA,120060,01,01,2024,,"} << Malformed << QString()
                                    << "2024-01-01";
        // All fields are empty. The time and date of the earlier fix are cleared rather than kept,
        // with result KLT_OK.
        QTest::newRow("no time yet") << QByteArrayList{"GPZDA,,,,,,"} << int(KLT_OK) << QString() << QString();
        // Too few fields: nothing is read, not even the time that is present.
        QTest::newRow("ZDA without its date fields") << QByteArrayList{"GPZDA,120000"} << Malformed << QString()
                                                     << QString();
        QTest::newRow("garbled day") << QByteArrayList{"GPZDA,120000,0x,01,2024,,"} << Malformed << "12:00:00.00"
                                     << QString();
        // The seconds would reach 60 if simply rounded to single precision. The record must still
        // hold them below 60, and TimeText's cut shows 59.99.
        QTest::newRow("seconds 59.999 stay below 60")
            << QByteArrayList{"GPZDA,235959.999999999,31,12,2019,,"} << int(KLT_OK) << "23:59:59.99" << "2019-12-31";
        // The ZDA holds 23:59:59. The GGA's 00:00:00 is almost a day earlier, more than an hour,
        // so the held date is cleared even though the GGA has no fix.
        QTest::newRow("GGA past midnight leaves yesterday's date invalid")
            << QByteArrayList{"GPZDA,235959.00,31,12,2019,,", "GPGGA,000000.00,,,,,0,,,,,,,,"} << int(KLT_OK)
            << "00:00:00.00" << QString();
        // A ZDA that arrives after the turnover makes the date valid again.
        QTest::newRow("then the new date comes")
            << QByteArrayList{"GPZDA,235959.00,31,12,2019,,", "GPGGA,000000.00,,,,,0,,,,,,,,",
                              "GPZDA,000000.00,01,01,2020,,"}
            << int(KLT_OK) << "00:00:00.00" << "2020-01-01";
        // 12:00:00.1 is only 0.1 s earlier than the held 12:00:00.20, well within an hour, so the
        // date stays and only the time is replaced.
        QTest::newRow("GGA rounding an instant down keeps the date")
            << QByteArrayList{"GPRMC,120000.20,A,,,,,,,150324,,", "GPGGA,120000.1,,,,,0,,,,,,,,"} << int(KLT_OK)
            << "12:00:00.10" << "2024-03-15";
    }

    void dateAndTime()
    {
        QFETCH(QByteArrayList, bodies);
        QFETCH(int, result);
        QFETCH(QString, time);
        QFETCH(QString, date);

        KLT_NMEA_Accumulator_t record = EarlierFix();
        QCOMPARE(Feed(&record, bodies), result);
        // The seconds are checked whether the time is valid or not.
        QVERIFY(record.seconds < 60.0f);
        QCOMPARE(TimeText(record), time);
        QCOMPARE(DateText(record), date);
        if (!record.timeValid)
            QVERIFY(record.hour == 0 && record.minute == 0 && record.seconds == 0.0f);
        if (!record.dateValid)
            QVERIFY(record.day == 0 && record.month == 0 && record.year == 0);
        // ZDA and RMC leave the earlier position valid, even an RMC that carries one. Only rows
        // that feed a GGA may clear it.
        QVERIFY(record.latitudeValid || bodies.join().contains("GGA"));
    }

    void attitude_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("result");
        QTest::addColumn<double>("heading");
        QTest::addColumn<double>("tilt");
        QTest::addColumn<double>("roll");

        // The earlier fix holds heading 77, tilt 7 and roll 8.
        QTest::newRow("HEHDT") << QByteArray("HEHDT,123.4,T") << int(KLT_OK) << 123.4 << 7.0 << 8.0;
        // 359.99 is still below a full turn.
        QTest::newRow("GPHDT near north") << QByteArray("GPHDT,359.99,T") << int(KLT_OK) << 359.99 << 7.0 << 8.0;
        QTest::newRow("HDT without a heading") << QByteArray("HEHDT,,T") << int(KLT_OK) << NoValue << 7.0 << 8.0;
        QTest::newRow("HDT beyond a turn") << QByteArray("HEHDT,360.5,T") << Malformed << NoValue << 7.0 << 8.0;
        QTest::newRow("HDT negative") << QByteArray("HEHDT,-0.5,T") << Malformed << NoValue << 7.0 << 8.0;
        // The heading must be against true north (T). With M it is dropped as malformed.
        QTest::newRow("HDT not true north") << QByteArray("HEHDT,12.5,M") << Malformed << NoValue << 7.0 << 8.0;
        QTest::newRow("HDT garbled") << QByteArray("HEHDT,1 2.5,T") << Malformed << NoValue << 7.0 << 8.0;
        // The missing T field leaves fewer fields than the form, so the heading is not read.
        QTest::newRow("HDT truncated") << QByteArray("HEHDT,12.5") << Malformed << NoValue << 7.0 << 8.0;
        // HPR's pitch and roll fields are not taken into tilt and roll, which stay 7 and 8.
        QTest::newRow("PSAT,HPR from the antennas")
            << QByteArray("PSAT,HPR,123519.00,271.25,1.5,-0.5,N") << int(KLT_OK) << 271.25 << 7.0 << 8.0;
        // A heading of any type other than N is cleared, not kept. This is no error, so the result
        // is KLT_OK.
        QTest::newRow("PSAT,HPR carried on by gyro")
            << QByteArray("PSAT,HPR,123519.00,271.25,1.5,-0.5,G") << int(KLT_OK) << NoValue << 7.0 << 8.0;
        QTest::newRow("PSAT,HPR garbled heading")
            << QByteArray("PSAT,HPR,123519.00,27x.25,1.5,-0.5,N") << Malformed << NoValue << 7.0 << 8.0;
        // ATTSTAT owns tilt and roll only, so the heading stays 77.
        QTest::newRow("ATTSTAT") << QByteArray("PSAT,ATTSTAT,123519.00,2.0,1.5,A") << int(KLT_OK) << 77.0 << 2.0
                                 << 1.5;
        // -90 and -180 lie on the limits, which are inclusive.
        QTest::newRow("ATTSTAT at the limits")
            << QByteArray("PSAT,ATTSTAT,123519.00,-90.0,-180.0,A") << int(KLT_OK) << 77.0 << -90.0 << -180.0;
        // Status V clears both readings, even though numbers are present.
        QTest::newRow("ATTSTAT without attitude")
            << QByteArray("PSAT,ATTSTAT,123519.00,2.0,1.5,V") << int(KLT_OK) << 77.0 << NoValue << NoValue;
        QTest::newRow("ATTSTAT empty") << QByteArray("PSAT,ATTSTAT,,,,") << int(KLT_OK) << 77.0 << NoValue
                                       << NoValue;
        // Only the out-of-range tilt is cleared. Roll from the same sentence is still taken.
        QTest::newRow("ATTSTAT tilt beyond vertical")
            << QByteArray("PSAT,ATTSTAT,123519.00,95.0,1.5,A") << Malformed << 77.0 << NoValue << 1.5;
        QTest::newRow("ATTSTAT roll missing")
            << QByteArray("PSAT,ATTSTAT,123519.00,2.0,,A") << int(KLT_OK) << 77.0 << 2.0 << NoValue;
        QTest::newRow("ATTSTAT unknown status")
            << QByteArray("PSAT,ATTSTAT,123519.00,2.0,1.5,X") << Malformed << 77.0 << NoValue << NoValue;
        // The extra field shifts everything along: the tilt reads 2, the roll reads 0, and the
        // status is read from "1.5". That status is neither A nor V, so both readings are cleared
        // and the sentence is malformed.
        QTest::newRow("ATTSTAT with a field too many shifts the status")
            << QByteArray("PSAT,ATTSTAT,123519.00,2,0,1.5,A") << Malformed << 77.0 << NoValue << NoValue;
        QTest::newRow("ATTSTAT truncated") << QByteArray("PSAT,ATTSTAT,123519.00,2.0")
                                           << Malformed << 77.0 << NoValue << NoValue;
        // An unread PSAT message changes nothing and is no error.
        QTest::newRow("other PSAT message") << QByteArray("PSAT,INTLT,123519.00,2.0,1.5") << int(KLT_OK) << 77.0
                                            << 7.0 << 8.0;
    }

    void attitude()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, result);
        QFETCH(double, heading);
        QFETCH(double, tilt);
        QFETCH(double, roll);

        KLT_NMEA_Accumulator_t record = EarlierFix();
        QCOMPARE(Feed(&record, {body}), result);
        // The expectations are rounded to float because the record holds floats. A NaN expectation
        // stays NaN through the cast.
        CheckValue("heading", record.heading, record.headingValid, double(float(heading)));
        CheckValue("tilt", record.tilt, record.tiltValid, double(float(tilt)));
        CheckValue("roll", record.roll, record.rollValid, double(float(roll)));
        // Attitude sentences must not touch position, time or date.
        QVERIFY(record.latitudeValid && record.timeValid && record.dateValid);
    }

    void satellites_data()
    {
        QTest::addColumn<QByteArrayList>("bodies");
        QTest::addColumn<int>("result");
        // Count (-1: not valid), lowest and highest grade, for GPS, GLONASS and BeiDou.
        QTest::addColumn<QList<int>>("expected");

        // The listing has 3 messages and 10 satellites in view. Message 1 tracks four satellites
        // at SNR 46, 41, 39 and 32. Message 2 adds 28 and 44, while one satellite has no SNR and
        // one has "00". The last message has none tracked. The count is 4 + 2 = 6, so "00" is not
        // counted. The lowest SNR, 28, grades F (1) and the highest, 46, grades A (5), which gives
        // {6, 1, 5}.
        const QByteArray gps1 = "GPGSV,3,1,10,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,32";
        const QByteArray gps2 = "GPGSV,3,2,10,05,30,100,,06,25,200,00,07,60,010,28,08,50,050,44";
        // The last message may hold fewer than four groups.
        const QByteArray gps3 = "GPGSV,3,3,10,09,10,300,,10,05,120,";
        // "none" means the count is not valid and there is no grade, as a record fresh from
        // Initialize holds.
        const QList<int> none{-1, 0, 0};
        QTest::newRow("whole GPS listing") << QByteArrayList{gps1, gps2, gps3} << int(KLT_OK)
                                           << (QList<int>{6, 1, 5} + none + none);
        QTest::newRow("listing not finished")
            << QByteArrayList{gps1, gps2} << int(KLT_OK) << (none + none + none);
        QTest::newRow("first message lost") << QByteArrayList{gps2, gps3} << int(KLT_OK) << (none + none + none);
        // A new listing starts with message 1 (all SNR 20) and then jumps to message 3. That
        // broken listing yields nothing, so the earlier whole listing's {6, 1, 5} stays.
        QTest::newRow("a lost message leaves the last whole listing")
            << QByteArrayList{gps1, gps2, gps3, "GPGSV,3,1,10,01,40,083,20,02,17,308,20,03,07,344,20,04,22,228,20",
                              gps3}
            << int(KLT_OK) << (QList<int>{6, 1, 5} + none + none);
        // A message that declares 4 messages does not belong to the 3-message listing in progress,
        // so that listing is dropped.
        QTest::newRow("a message out of its listing")
            << QByteArrayList{gps1, gps2, "GPGSV,4,3,10,09,10,300,,10,05,120,"} << int(KLT_OK)
            << (none + none + none);
        // A whole listing with nothing tracked still counts: the count is valid at 0, with grade
        // 0. BeiDou, never listed, stays not valid.
        QTest::newRow("nothing tracked") << QByteArrayList{"GPGSV,1,1,00", "GLGSV,1,1,02,65,40,083,,66,17,308,"}
                                         << int(KLT_OK) << (QList<int>{0, 0, 0} + QList<int>{0, 0, 0} + none);
        // GLONASS SNRs 36 and 38 both grade C (3). The GB talker fills the BeiDou fields, and its
        // 30 grades D (2).
        QTest::newRow("GLONASS and BeiDou as GB")
            << QByteArrayList{"GLGSV,1,1,02,65,40,083,36,66,17,308,38", "GBGSV,1,1,01,201,40,083,30"}
            << int(KLT_OK) << (none + QList<int>{2, 3, 3} + QList<int>{1, 2, 2});
        // GB and BD share the BeiDou fields, and the later whole listing wins: 45 grades A (5) and
        // 44 grades B (4).
        QTest::newRow("BeiDou as BD replaces GB")
            << QByteArrayList{"GBGSV,1,1,01,201,40,083,30", "BDGSV,1,1,02,201,40,083,45,202,40,083,44"}
            << int(KLT_OK) << (none + none + QList<int>{2, 4, 5});
        QTest::newRow("Galileo has no place") << QByteArrayList{"GAGSV,1,1,01,301,40,083,45"} << int(KLT_OK)
                                              << (none + none + none);
        // The signal-8 listing is passed over, so GPS keeps the signal-1 count of 1 graded A from
        // SNR 46, not the 20 of signal 8.
        QTest::newRow("listings of another signal pass over")
            << QByteArrayList{"GPGSV,1,1,01,01,40,083,46,1", "GPGSV,1,1,01,01,40,083,20,8"} << int(KLT_OK)
            << (QList<int>{1, 5, 5} + none + none);
        // A multi-band receiver's BeiDou listing of a signal without an NMEA number leaves
        // its signal field empty; it comes beside the signal-1 listing, even between the
        // messages of one.
        const QByteArray unnumbered = "GBGSV,3,1,10,01,29,321,,03,12,292,,04,37,345,,08,49,229,,";
        // The signal-1 listing gives SNR 40 and 33, so {2, 2, 4}. The unnumbered listing that
        // follows neither replaces it nor is an error.
        QTest::newRow("a listing with an empty signal field passes over")
            << QByteArrayList{"GBGSV,1,1,02,01,29,321,40,03,12,292,33,1", unnumbered} << int(KLT_OK)
            << (none + none + QList<int>{2, 2, 4});
        // The unnumbered message between the signal-1 messages does not break that listing. The
        // tracked SNRs are 40, 33 and 47, giving a count of 3, D (2) lowest and A (5) highest.
        QTest::newRow("an empty signal field amid a signal-1 listing")
            << QByteArrayList{"GBGSV,2,1,05,01,29,321,40,03,12,292,33,04,37,345,,08,49,229,,1", unnumbered,
                              "GBGSV,2,2,05,11,20,100,47,1"}
            << int(KLT_OK) << (none + none + QList<int>{3, 2, 5});
        QTest::newRow("an empty signal field alone gives no count")
            << QByteArrayList{unnumbered} << int(KLT_OK) << (none + none + none);
        // "11" is no signal number, so the sentence is malformed. It also clears the BeiDou count
        // and grades that the first sentence set.
        QTest::newRow("a signal field of two characters is garbled")
            << QByteArrayList{"GBGSV,1,1,02,01,29,321,40,03,12,292,33,1", "GBGSV,1,1,01,01,29,321,40,11"}
            << Malformed << (none + none + none);
        // The garbled second listing clears the valid count set by the first, rather than leaving
        // it standing.
        QTest::newRow("garbled SNR clears the count")
            << QByteArrayList{"GPGSV,1,1,01,01,40,083,46", "GPGSV,1,1,01,01,40,083,4x"} << Malformed
            << (none + none + none);
        // The SNR takes at most two digits.
        QTest::newRow("SNR above 99") << QByteArrayList{"GPGSV,1,1,01,01,40,083,100"} << Malformed
                                      << (none + none + none);
        QTest::newRow("message number beyond the count")
            << QByteArrayList{"GPGSV,2,3,01,01,40,083,46"} << Malformed << (none + none + none);
        // A message holds at most four satellite groups.
        QTest::newRow("five satellites in one message")
            << QByteArrayList{"GPGSV,1,1,05,01,40,083,46,02,40,083,46,03,40,083,46,04,40,083,46,05,40,083,46"}
            << Malformed << (none + none + none);
        QTest::newRow("a group cut short")
            << QByteArrayList{"GPGSV,1,1,02,01,40,083,46,02,40"} << Malformed << (none + none + none);
        QTest::newRow("header only") << QByteArrayList{"GPGSV,1"} << Malformed << (none + none + none);
    }

    void satellites()
    {
        QFETCH(QByteArrayList, bodies);
        QFETCH(int, result);
        QFETCH(QList<int>, expected);

        // This test starts from Initialize rather than EarlierFix, so every constellation begins
        // not valid.
        KLT_NMEA_Accumulator_t record;
        KLT_NMEA_Accumulator_Initialize(&record);
        QCOMPARE(Feed(&record, bodies), result);
        const QList<int> actual{
            record.gpsCountValid ? record.gpsSatellites : -1,
            record.gpsSnrGradeLowest,
            record.gpsSnrGradeHighest,
            record.glonassCountValid ? record.glonassSatellites : -1,
            record.glonassSnrGradeLowest,
            record.glonassSnrGradeHighest,
            record.beidouCountValid ? record.beidouSatellites : -1,
            record.beidouSnrGradeLowest,
            record.beidouSnrGradeHighest,
        };
        QCOMPARE(actual, expected);
        // A count that is not valid must also be 0.
        QVERIFY(record.gpsCountValid || record.gpsSatellites == 0);
    }

    // Both ends of every grade band, the edges of the header's table.
    void snrGrades_data()
    {
        QTest::addColumn<int>("snr");
        QTest::addColumn<int>("grade");
        QTest::newRow("1 F") << 1 << 1;
        QTest::newRow("29 F") << 29 << 1;
        QTest::newRow("30 D") << 30 << 2;
        QTest::newRow("34 D") << 34 << 2;
        QTest::newRow("35 C") << 35 << 3;
        QTest::newRow("39 C") << 39 << 3;
        QTest::newRow("40 B") << 40 << 4;
        QTest::newRow("44 B") << 44 << 4;
        QTest::newRow("45 A") << 45 << 5;
        QTest::newRow("99 A") << 99 << 5;
    }

    void snrGrades()
    {
        QFETCH(int, snr);
        QFETCH(int, grade);
        KLT_NMEA_Accumulator_t record;
        KLT_NMEA_Accumulator_Initialize(&record);
        // The SNR is padded to two digits, so 1 is sent as "01". With a single satellite, the
        // lowest and highest grade are the same.
        QCOMPARE(Feed(&record, {"GLGSV,1,1,01,70,40,083," + QByteArray::number(snr).rightJustified(2, '0')}),
                 int(KLT_OK));
        QCOMPARE(int(record.glonassSatellites), 1);
        QCOMPARE(record.glonassSnrGradeLowest, grade);
        QCOMPARE(record.glonassSnrGradeHighest, grade);
    }

    // A sentence record that does not hold a whole sentence with a matching checksum
    // changes nothing; neither does a sentence the accumulator does not read.
    void sentencesThatChangeNothing()
    {
        const KLT_NMEA_Accumulator_t before = EarlierFix();
        // The sentence is taken by value, so each case changes its own copy. The bytewise
        // comparison also catches writes to reserved bytes.
        const auto unchanged = [&before](KLT_NMEA_Sentence_t sentence, int expected) {
            KLT_NMEA_Accumulator_t record = before;
            const int result = KLT_NMEA_Accumulator_ReceiveSentence(&record, &sentence);
            return result == expected && std::memcmp(&record, &before, sizeof record) == 0;
        };
        const KLT_NMEA_Sentence_t good = Sentence("HEHDT,1.0,T");

        KLT_NMEA_Sentence_t wrongChecksum = good;
        // Flipping the low bit changes the last checksum character, so it no longer matches, or is
        // no hex digit at all.
        wrongChecksum.text[wrongChecksum.length - 1] ^= 1;
        QVERIFY(unchanged(wrongChecksum, Malformed));
        KLT_NMEA_Sentence_t noChecksum = good;
        // Cutting three characters drops "*hh" and terminates the text there.
        noChecksum.length -= 3;
        noChecksum.text[noChecksum.length] = '\0';
        QVERIFY(unchanged(noChecksum, Malformed));
        KLT_NMEA_Sentence_t lengthPastText = good;
        // The length now counts the NUL, so it disagrees with the text.
        lengthPastText.length += 1;
        QVERIFY(unchanged(lengthPastText, Malformed));
        KLT_NMEA_Sentence_t nulInside = good;
        // A NUL before the stated length breaks the line.
        nulInside.text[3] = '\0';
        QVERIFY(unchanged(nulInside, Malformed));
        // There is no NUL anywhere in the text. The length below, and the huge one after it, must
        // both be refused without reading past the array.
        KLT_NMEA_Sentence_t unterminated;
        std::memset(unterminated.text, 'A', sizeof unterminated.text);
        unterminated.length = sizeof unterminated.text;
        QVERIFY(unchanged(unterminated, Malformed));
        unterminated.length = 0xFFFFFFFFu;
        QVERIFY(unchanged(unterminated, Malformed));
        // A reply line, even with a matching checksum, is no sentence for the accumulator.
        QVERIFY(unchanged(Sentence(">ACK,JI"), Malformed));
        // GSA is not read: KLT_OK with the record unchanged.
        QVERIFY(unchanged(Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"), int(KLT_OK)));
        // An unknown address that is too short to name any sentence is passed over, not malformed.
        QVERIFY(unchanged(Sentence("GPGG"), int(KLT_OK)));
        // "$*00" has no address at all, so it is malformed.
        QVERIFY(unchanged(Sentence(""), Malformed));
        QVERIFY(unchanged(Sentence(QByteArray(60, ',')), Malformed)); // more fields than any sentence has

        KLT_NMEA_Accumulator_t record = before;
        // A null sentence or a null record is refused before anything is read.
        QCOMPARE(KLT_NMEA_Accumulator_ReceiveSentence(&record, nullptr), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_NMEA_Accumulator_ReceiveSentence(nullptr, &good), int(KLT_ERROR_NULL_ARGUMENT));
    }

    // A receiver's epoch in turn: the record then holds one consistent fix.
    void oneEpoch()
    {
        // The sentences of one epoch in the order the receiver sends them. Each writes its own
        // fields and none undoes another's.
        KLT_NMEA_Accumulator_t record;
        KLT_NMEA_Accumulator_Initialize(&record);
        const QByteArrayList epoch{
            "GPGGA,101530.00,4530.1020,N,07334.0380,W,2,09,0.9,35.1,M,-32.4,M,,",
            "GPZDA,101530.00,15,03,2024,00,00",
            "HEHDT,187.6,T",
            "PSAT,ATTSTAT,101530.00,-3.5,12.25,A",
            "GPGSV,1,1,03,01,40,083,46,02,17,308,41,03,07,344,",
            "GLGSV,1,1,01,65,40,083,33",
            "BDGSV,1,1,00",
        };
        QCOMPARE(Feed(&record, epoch), int(KLT_OK));
        QVERIFY(record.latitudeValid && record.longitudeValid && record.altitudeValid && record.geoidSeparationValid);
        // QCOMPARE on doubles allows for rounding, so 45 + 30.102/60 is computed the same way the
        // field is read.
        QCOMPARE(record.latitude, 45.0 + 30.102 / 60.0);
        QCOMPARE(record.longitude, -(73.0 + 34.038 / 60.0));
        QCOMPARE(DateText(record) + " " + TimeText(record), QString("2024-03-15 10:15:30.00"));
        QCOMPARE(record.heading, 187.6f);
        QCOMPARE(record.tilt, -3.5f);
        QCOMPARE(record.roll, 12.25f);
        QCOMPARE(int(record.satellitesInUse), 9);
        // GPS counts 2 because the third satellite has no SNR. GLONASS counts 1. BeiDou's empty
        // listing gives 0 and still marks the count valid.
        QCOMPARE(QList<int>({record.gpsSatellites, record.glonassSatellites, record.beidouSatellites}),
                 QList<int>({2, 1, 0}));
        QVERIFY(record.gpsCountValid && record.glonassCountValid && record.beidouCountValid);
        // No sentence touches the heading passes.
        QCOMPARE(record.headingPasses, 0);
    }
};

TARVELL_TEST_MAIN(TestNmeaAccumulator)
#include "tst_nmeaaccumulator.moc"
