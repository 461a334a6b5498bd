// The data the simulated receiver sends: NMEA sentences with valid checksums and
// the fields of the scenario, SBF blocks as the instrument decodes them, and the
// identification listing.

#include "ReceiverReplyBuilder.h"
#include "ReceiverScenario.h"
#include "ReceiverSimulator.h"
#include "ReceiverTestClient.h"

#include <TarvellTest.h>

#include <QtEndian>

#include <memory>

Q_DECLARE_METATYPE(ReceiverScenario)

namespace {

using Antenna = ReceiverScenario::Antenna;
using Constellation = ReceiverScenario::Constellation;

const QDateTime FixedUtc(QDate(2026, 12, 9), QTime(12, 34, 56, 780), Qt::UTC);

ReceiverScenario TwoGpsSatellites()
{
    return ReceiverScenario().WithUtc(FixedUtc).WithNoSignals().WithTracked(Antenna::Main, Constellation::Gps, 4);
}

// Checks "$" body "*" two upper-case hex digits "\r\n" and the XOR checksum;
// returns the body's fields.
QList<QByteArray> CheckedFields(const QByteArray& sentence, bool* valid)
{
    *valid = false;
    const int star = sentence.indexOf('*');
    // The length test needs exactly two characters and then "\r\n" after the star, so the size
    // must be star + 5. For example, "$A*41\r\n" has its star at index 2 and a size of 7.
    if (!sentence.startsWith('$') || star < 0 || sentence.size() != star + 5 || !sentence.endsWith("\r\n"))
        return {};
    const QByteArray hex = sentence.mid(star + 1, 2);
    // Lower-case hex digits are rejected even when their value would match the checksum.
    if (hex != hex.toUpper())
        return {};
    bool ok = false;
    const uint stated = hex.toUInt(&ok, 16);
    uint computed = 0;
    // The XOR runs over every byte between "$" and "*", neither included. For "$A*41\r\n" the only
    // byte is 'A' (0x41), which matches the stated 41.
    for (char c : sentence.mid(1, star - 1))
        computed ^= static_cast<quint8>(c);
    *valid = ok && stated == computed;
    // Fields are returned whenever the framing passes, even when the checksum fails, so callers
    // must still check *valid.
    return sentence.mid(1, star - 1).split(',');
}

// Splits a reply into pieces that each keep their "\r\n". Trailing bytes with no terminator become
// one last piece, so comparing the count of pieces still notices them.
QList<QByteArray> Sentences(const QByteArray& reply)
{
    QList<QByteArray> sentences;
    int start = 0;
    int end;
    while ((end = reply.indexOf("\r\n", start)) >= 0) {
        sentences.append(reply.mid(start, end + 2 - start));
        start = end + 2;
    }
    if (start < reply.size())
        sentences.append(reply.mid(start));
    return sentences;
}

// Reads a little-endian 16-bit value at offset. The caller must keep offset + 2 within the block.
int Read16(const QByteArray& block, int offset)
{
    return qFromLittleEndian<quint16>(block.constData() + offset);
}

// The constellation of an SBF satellite number as the instrument files it.
int ConstellationKey(int svid)
{
    // Ranges are tested in this order. Any number outside all of them, such as 69 or 200, falls
    // through to key 5, and svid 0 to 37 gives key 2. channelStatus compares each key with the
    // Constellation of the same integer value.
    if (svid >= 38 && svid <= 68)
        return 0;
    if (svid >= 71 && svid <= 106)
        return 1;
    if (svid <= 37)
        return 2;
    if ((svid >= 141 && svid <= 180) || (svid >= 223 && svid <= 245))
        return 3;
    if (svid >= 181 && svid <= 187)
        return 4;
    return 5;
}

// Tracked signals per antenna and constellation key, decoded the way the
// instrument decodes a ChannelStatus block: satellite sub-blocks from offset 20,
// channel-state sub-blocks 12 bytes into each, a 2-bit field of 3 per signal.
struct Counts
{
    // Indexed as [antenna][constellation key]. Row 0 is compared with the main antenna and row 1
    // with the auxiliary one. Every count starts at zero.
    int counts[2][6] = {};
};

Counts DecodeChannelStatus(const QByteArray& block)
{
    Counts result;
    // The length stated in the header bounds the walk. The loop also stops once fewer than 12
    // bytes of the received block remain at the cursor.
    const int length = Read16(block, 6);
    // These are the satellite sub-block size and the channel-state sub-block size, both read from
    // the header. channelStatus expects them to be 12 and 8.
    const int sb1 = static_cast<quint8>(block[15]);
    const int sb2 = static_cast<quint8>(block[16]);
    for (int o = 20; o < length && o + 12 <= block.size();) {
        const int svid = static_cast<quint8>(block[o]);
        // Byte 9 of each satellite sub-block gives the number of channel-state sub-blocks that
        // follow it.
        const int states = static_cast<quint8>(block[o + 9]);
        for (int k = 0; k < states; ++k) {
            // Channel states start 12 bytes into the satellite sub-block whatever sb1 says, then
            // follow one another every sb2 bytes.
            const int p = o + 12 + k * sb2;
            const int antenna = static_cast<quint8>(block[p]);
            const int tracking = Read16(block, p + 2);
            int tracked = 0;
            // Each state holds eight 2-bit fields, and only the value 3 counts as tracked. So a
            // tracking word of 0x000F counts 2 and 0x0007 counts 1.
            for (int field = 0; field < 8; ++field)
                tracked += ((tracking >> (2 * field)) & 3) == 3 ? 1 : 0;
            // States that name any other antenna number are skipped.
            if (antenna == 0 || antenna == 1)
                result.counts[antenna][ConstellationKey(svid)] += tracked;
        }
        // The next satellite sub-block starts after this one's own bytes and all of its channel
        // states. With sb1 12, sb2 8 and 2 states, the step is 12 + 16 = 28 bytes.
        o += sb1 + states * sb2;
    }
    return result;
}

// The value of a key in the identification listing, found the way the
// instrument finds it: the first line holding the key, the text between the
// double quotes after it.
QByteArray QuotedValue(const QByteArray& listing, const QByteArray& key)
{
    // Only the first line containing the key is examined. If that line has no quoted value after
    // the key, the search ends there with an empty result.
    for (const QByteArray& line : listing.split('\n')) {
        if (!line.contains(key))
            continue;
        // Splitting on '"' puts each quoted value in the piece after the text that names it. For
        // example, <firmware version="9.8.7" /> gives "<firmware version=", then "9.8.7", then "
        // />".
        const QList<QByteArray> pieces = line.split('"');
        for (int i = 0; i + 1 < pieces.size(); ++i)
            if (pieces[i].contains(key))
                return pieces[i + 1];
        return QByteArray();
    }
    return QByteArray();
}

}  // namespace

class TestReceiverReplies : public QObject
{
    Q_OBJECT

private:
    // The scenario is set before the command goes out, so the reply is built from it. The complete
    // predicate decides when Exchange has read enough.
    QByteArray Ask(const ReceiverScenario& scenario, const QByteArray& command, const ReceiverTestClient::Complete& complete)
    {
        m_simulator->SetScenario(scenario);
        return m_client->Exchange(command, complete);
    }

    // init creates both of these afresh for every test function, and cleanup destroys them.
    std::unique_ptr<ReceiverSimulator> m_simulator;
    std::unique_ptr<ReceiverTestClient> m_client;

private slots:
    void init()
    {
        m_simulator = std::make_unique<ReceiverSimulator>();
        QVERIFY(m_simulator->Start());
        m_client = std::make_unique<ReceiverTestClient>(m_simulator->Port());
        QVERIFY(m_client->WaitConnected());
        // Before any test command is sent, an empty command line must be answered with the bare
        // prompt and nothing else.
        QCOMPARE(m_client->Exchange("\r\n", ReceiverTestClient::EndsWithPrompt), QByteArray("IP10>"));
    }

    void cleanup()
    {
        // The client is destroyed first, so its connection closes while the simulator still
        // exists.
        m_client.reset();
        m_simulator.reset();
    }

    void nmeaSentence_data()
    {
        QTest::addColumn<ReceiverScenario>("scenario");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("expected");

        // Declination is written as a magnitude followed by E or W, so -3.25 becomes "3.25,W".
        // Heading, roll and pitch each take three decimals.
        QTest::newRow("HRP with attitude, west declination")
            << TwoGpsSatellites().WithHeading(90.0).WithRoll(-1.5).WithPitch(2.25).WithDeclination(-3.25)
            << QByteArray("HRP") << QByteArray("PSIM,HRP,123456.78,091226,90.000,-1.500,2.250,0.050,0.100,0.100,02,4,3.25,W");
        // Without an attitude fix the angle fields are empty, and the field after the satellite
        // count reads 0.
        QTest::newRow("HRP without attitude")
            << TwoGpsSatellites().WithAttitudeFix(false) << QByteArray("HRP")
            << QByteArray("PSIM,HRP,123456.78,091226,,,,,,,02,0,2.50,E");
        // A heading of -0.5 is reported as 359.500.
        QTest::newRow("HRP heading wraps into 0 to 360")
            << TwoGpsSatellites().WithHeading(-0.5).WithRoll(0.0).WithPitch(0.0).WithDeclination(0.0)
            << QByteArray("HRP") << QByteArray("PSIM,HRP,123456.78,091226,359.500,0.000,0.000,0.050,0.100,0.100,02,4,0.00,E");
        // Position is given in degrees and decimal minutes with seven decimals. 48.1173 gives 48
        // and 0.1173 × 60 = 7.038 minutes, written 4807.0380000. 11.5167 gives 011 and 31.002
        // minutes.
        QTest::newRow("GGA north east")
            << TwoGpsSatellites().WithPosition(48.1173, 11.5167, 545.4, 46.9) << QByteArray("GGA")
            << QByteArray("GNGGA,123456.78,4807.0380000,N,01131.0020000,E,1,02,0.8,545.400,M,46.900,M,,");
        // The hemisphere letters carry the sign. -5.20576 becomes 05 and 12.3456 minutes, S, and
        // -123.76 becomes 123 and 45.6 minutes, W. Both heights keep their minus sign.
        QTest::newRow("GGA south west, negative heights")
            << TwoGpsSatellites().WithPosition(-5.20576, -123.76, -12.5, -30.25) << QByteArray("GGA")
            << QByteArray("GNGGA,123456.78,0512.3456000,S,12345.6000000,W,1,02,0.8,-12.500,M,-30.250,M,,");
        // 0.99999999999 degrees is 59.9999999994 minutes, which would round to 60.0000000 at seven
        // decimals. The expected text carries into the degrees instead, giving 1100.0000000.
        QTest::newRow("GGA minutes never round up to 60")
            << TwoGpsSatellites().WithPosition(10.99999999999, 0.0, 0.0, 0.0) << QByteArray("GGA")
            << QByteArray("GNGGA,123456.78,1100.0000000,N,00000.0000000,E,1,02,0.8,0.000,M,0.000,M,,");
        // Without a position fix the quality is 0 and the position, HDOP and height fields are
        // empty, but the satellite count stays at 02.
        QTest::newRow("GGA without fix")
            << TwoGpsSatellites().WithPositionFix(false) << QByteArray("GGA")
            << QByteArray("GNGGA,123456.78,,,,,0,02,,,M,,M,,");
        // Six Galileo signals on the auxiliary antenna leave the GGA satellite count at 02.
        QTest::newRow("GGA counts main-antenna satellites only")
            << TwoGpsSatellites().WithTracked(Antenna::Aux, Constellation::Galileo, 6) << QByteArray("GGA")
            << QByteArray("GNGGA,123456.78,4807.0380000,N,01131.0020000,E,1,02,0.8,545.400,M,46.900,M,,");
        QTest::newRow("ZDA") << TwoGpsSatellites() << QByteArray("ZDA")
                             << QByteArray("GNZDA,123456.78,09,12,2026,00,00");
        QTest::newRow("ZDA whole seconds")
            << TwoGpsSatellites().WithUtc(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5), Qt::UTC)) << QByteArray("ZDA")
            << QByteArray("GNZDA,030405.00,02,01,2027,00,00");
        // An instant given at UTC+1 is reported in UTC, so 03:04:05 local time becomes 020405.00.
        QTest::newRow("ZDA from a local time")
            << TwoGpsSatellites().WithUtc(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, 3600))
            << QByteArray("ZDA") << QByteArray("GNZDA,020405.00,02,01,2027,00,00");
    }

    void nmeaSentence()
    {
        QFETCH(ReceiverScenario, scenario);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, expected);
        // Exactly one sentence is expected, and the whole reply, terminator included, must pass
        // the framing and checksum checks.
        const QByteArray reply = Ask(scenario, "enoc, IP10, " + command + "\r\n", ReceiverTestClient::EndsWithLine);
        QCOMPARE(Sentences(reply).size(), 1);
        bool valid = false;
        const QList<QByteArray> fields = CheckedFields(reply, &valid);
        QVERIFY2(valid, reply.constData());
        QCOMPARE(fields, expected.split(','));
    }

    void headingFollowsScenarioChanges()
    {
        // A test may turn the antenna between queries on the same connection.
        for (double heading : {10.0, 20.0, 30.0}) {
            const QByteArray reply =
                Ask(TwoGpsSatellites().WithHeading(heading), "enoc, IP10, HRP\r\n", ReceiverTestClient::EndsWithLine);
            bool valid = false;
            // Field 4 is the heading, written with three decimals.
            QCOMPARE(CheckedFields(reply, &valid).value(4), QByteArray::number(heading, 'f', 3));
            QVERIFY(valid);
        }
    }

    void hostClockTime()
    {
        // The accepted window spans the request, with 10 ms added on each side.
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-10);
        const QByteArray reply =
            Ask(TwoGpsSatellites().WithUtcNow(), "enoc, IP10, ZDA\r\n", ReceiverTestClient::EndsWithLine);
        const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(10);
        bool valid = false;
        const QList<QByteArray> fields = CheckedFields(reply, &valid);
        QVERIFY(valid);
        QCOMPARE(fields.size(), 7);
        // The fields are joined as year, month, day, then time. The appended "0" turns hundredths
        // into the three digits that "zzz" needs, so 123456.78 becomes 123456.780.
        const QDateTime stated =
            QDateTime::fromString(QString::fromLatin1(fields[4] + fields[3] + fields[2] + fields[1] + "0"),
                                  QStringLiteral("yyyyMMddhhmmss.zzz"));
        QVERIFY(stated.isValid());
        // fromString gives a local time. setTimeSpec relabels the same clock reading as UTC
        // without shifting it.
        QDateTime utc = stated;
        utc.setTimeSpec(Qt::UTC);
        // The sentence cuts the time to hundredths of a second.
        QVERIFY2(utc >= before.addMSecs(-10) && utc <= after, reply.constData());
    }

    void satellitesInView_data()
    {
        QTest::addColumn<ReceiverScenario>("scenario");
        // Per sentence: talker and GSV, sentence count, number, satellites in
        // view, then the satellite numbers.
        QTest::addColumn<QList<QByteArray>>("expected");

        const ReceiverScenario none = ReceiverScenario().WithUtc(FixedUtc).WithNoSignals();
        // With nothing tracked, a single GPGSV sentence still reports 00 satellites.
        QTest::newRow("none tracked") << none << QList<QByteArray>{"GPGSV,1,1,00"};
        // Three main-antenna GPS signals give satellites 01 and 02, and one auxiliary GLONASS
        // signal gives 65. Each constellation gets its own talker.
        QTest::newRow("GPS and GLONASS on different antennas")
            << ReceiverScenario(none)
                   .WithTracked(Antenna::Main, Constellation::Gps, 3)
                   .WithTracked(Antenna::Aux, Constellation::Glonass, 1)
            << QList<QByteArray>{"GPGSV,1,1,02,01,02", "GLGSV,1,1,01,65"};
        // Ten signals give five satellites. At four satellites per sentence that takes two
        // sentences, the second holding only 05.
        QTest::newRow("five Galileo satellites take two sentences")
            << ReceiverScenario(none).WithTracked(Antenna::Main, Constellation::Galileo, 10)
            << QList<QByteArray>{"GAGSV,2,1,05,01,02,03,04", "GAGSV,2,2,05,05"};
        // The single Other signal is listed with GPS as satellite 33. QZSS on the auxiliary
        // antenna is still listed here, unlike in the GGA count.
        QTest::newRow("SBAS with GPS, QZSS")
            << ReceiverScenario(none)
                   .WithTracked(Antenna::Main, Constellation::Other, 1)
                   .WithTracked(Antenna::Main, Constellation::Gps, 1)
                   .WithTracked(Antenna::Aux, Constellation::Qzss, 2)
            << QList<QByteArray>{"GPGSV,1,1,02,01,33", "GQGSV,1,1,01,01"};
        QList<QByteArray> beidou;
        // 82 signals give 41 satellites, four per sentence, so 11 sentences. The last sentence
        // holds only 41, hence the min.
        for (int s = 0; s < 11; ++s) {
            QByteArray sentence = "GBGSV,11," + QByteArray::number(s + 1) + ",41";
            for (int prn = s * 4 + 1; prn <= std::min(41, s * 4 + 4); ++prn)
                sentence += QString::asprintf(",%02d", prn).toLatin1();
            beidou.append(sentence);
        }
        QTest::newRow("BeiDou into its upper satellite numbers")
            << ReceiverScenario(none).WithTracked(Antenna::Main, Constellation::Beidou, 82) << beidou;
    }

    void satellitesInView()
    {
        QFETCH(ReceiverScenario, scenario);
        QFETCH(QList<QByteArray>, expected);
        m_simulator->SetScenario(scenario);
        // The predicate keeps reading until at least as many line ends have arrived as sentences
        // are expected.
        const QByteArray reply = m_client->Exchange("enoc, IP10, GSV\r\n", [&expected](const QByteArray& bytes) {
            return bytes.count("\r\n") >= expected.size();
        });
        const QList<QByteArray> sentences = Sentences(reply);
        QCOMPARE(sentences.size(), expected.size());
        for (int i = 0; i < sentences.size(); ++i) {
            bool valid = false;
            const QList<QByteArray> fields = CheckedFields(sentences[i], &valid);
            QVERIFY2(valid, sentences[i].constData());
            // The summary keeps the four header fields and only the satellite number from each
            // group of four. Elevation, azimuth and SNR are checked against ranges instead of
            // exact values.
            QList<QByteArray> summary = fields.mid(0, 4);
            for (int f = 4; f + 3 < fields.size(); f += 4) {
                summary.append(fields[f]);
                const int elevation = fields[f + 1].toInt();
                const int azimuth = fields[f + 2].toInt();
                const int snr = fields[f + 3].toInt();
                QVERIFY(elevation >= 0 && elevation <= 90);
                QVERIFY(azimuth >= 0 && azimuth < 360);
                QVERIFY(snr > 0 && snr < 100);
            }
            QCOMPARE(summary.join(','), expected[i]);
            // A remainder here would mean the last satellite group was cut short.
            QCOMPARE((fields.size() - 4) % 4, 0);
        }
    }

    void sbfCrcCheckValue()
    {
        // CRC-16 with polynomial 0x1021 and initial value 0 over "123456789".
        QCOMPARE(ReceiverReplyBuilder::SbfCrc("123456789", 9), quint16(0x31C3));
    }

    void channelStatus_data()
    {
        QTest::addColumn<ReceiverScenario>("scenario");
        QTest::addColumn<int>("satellites");

        const ReceiverScenario none = ReceiverScenario().WithUtc(FixedUtc).WithNoSignals();
        QTest::newRow("default scenario") << ReceiverScenario().WithUtc(FixedUtc) << 33;
        QTest::newRow("no signals") << none << 0;
        QTest::newRow("main antenna only") << ReceiverScenario(none).WithTracked(Antenna::Main, Constellation::Gps, 5) << 3;
        QTest::newRow("auxiliary antenna only")
            << ReceiverScenario(none).WithTracked(Antenna::Aux, Constellation::Galileo, 7) << 4;
        // One main and six auxiliary GLONASS signals fit in 3 satellites, so signals from both
        // antennas are counted on the same satellites rather than on separate ones.
        QTest::newRow("uneven antennas share satellites")
            << ReceiverScenario(none)
                   .WithTracked(Antenna::Main, Constellation::Glonass, 1)
                   .WithTracked(Antenna::Aux, Constellation::Glonass, 6)
            << 3;
        // 56 signals fit in 7 satellites at eight signals each (7 × 8 = 56), and the auxiliary
        // antenna's 55 fit in the same 7.
        QTest::newRow("QZSS full: eight signals per satellite")
            << ReceiverScenario(none)
                   .WithTracked(Antenna::Main, Constellation::Qzss, 56)
                   .WithTracked(Antenna::Aux, Constellation::Qzss, 55)
            << 7;
        QTest::newRow("BeiDou upper satellite numbers")
            << ReceiverScenario(none).WithTracked(Antenna::Main, Constellation::Beidou, 120) << 60;
        QTest::newRow("one signal each")
            << ReceiverScenario(none)
                   .WithTracked(Antenna::Main, Constellation::Glonass, 1)
                   .WithTracked(Antenna::Main, Constellation::Galileo, 1)
                   .WithTracked(Antenna::Main, Constellation::Gps, 1)
                   .WithTracked(Antenna::Main, Constellation::Beidou, 1)
                   .WithTracked(Antenna::Main, Constellation::Qzss, 1)
                   .WithTracked(Antenna::Main, Constellation::Other, 1)
            << 6;
        // Each 1000 is clamped to its constellation's limit, and the satellites then total 195.
        QTest::newRow("every constellation at its most")
            << ReceiverScenario(none)
                   .WithTracked(Antenna::Main, Constellation::Glonass, 1000)
                   .WithTracked(Antenna::Main, Constellation::Galileo, 1000)
                   .WithTracked(Antenna::Main, Constellation::Gps, 1000)
                   .WithTracked(Antenna::Main, Constellation::Beidou, 1000)
                   .WithTracked(Antenna::Aux, Constellation::Qzss, 1000)
                   .WithTracked(Antenna::Aux, Constellation::Other, 1000)
            << 195;
    }

    void channelStatus()
    {
        QFETCH(ReceiverScenario, scenario);
        QFETCH(int, satellites);
        const QByteArray block =
            Ask(scenario, "esoc, IP10,channelstatus\r\n", ReceiverTestClient::WholeSbfBlock);
        QVERIFY(block.size() >= 20);
        // As checked here, the header holds the sync "$@" at offset 0, the CRC at 2, the block ID
        // at 4 and the length at 6. Offsets 8 and 12 hold values the tests expect for FixedUtc.
        QCOMPARE(block.left(2), QByteArray("$@"));
        QCOMPARE(Read16(block, 4), 4013);
        QCOMPARE(Read16(block, 6), block.size());
        QCOMPARE(block.size() % 4, 0);
        // The CRC covers everything from byte 4 to the end, so it includes the ID and the length.
        QCOMPARE(Read16(block, 2), int(ReceiverReplyBuilder::SbfCrc(block.constData() + 4, block.size() - 4)));
        QCOMPARE(qFromLittleEndian<quint32>(block.constData() + 8), quint32(304514780));
        QCOMPARE(Read16(block, 12), 2448);
        // Byte 14 gives the number of satellite sub-blocks. DecodeChannelStatus relies on bytes 15
        // and 16 checked next.
        QCOMPARE(int(quint8(block[14])), satellites);
        QCOMPARE(int(quint8(block[15])), 12);
        QCOMPARE(int(quint8(block[16])), 8);

        // Decoding the block as the instrument does must give back exactly the signals the
        // scenario tracks, for every constellation on both antennas.
        const Counts decoded = DecodeChannelStatus(block);
        for (int key = 0; key < ReceiverScenario::ConstellationCount; ++key) {
            const auto constellation = static_cast<Constellation>(key);
            QCOMPARE(decoded.counts[0][key], scenario.Tracked(Antenna::Main, constellation));
            QCOMPARE(decoded.counts[1][key], scenario.Tracked(Antenna::Aux, constellation));
        }
    }

    void scenarioClampsTrackedSignals()
    {
        // 57 exceeds the QZSS limit of 56 and -3 is below 0. The scenario clamps both, whereas the
        // scenario file rejects such values.
        const ReceiverScenario scenario = ReceiverScenario()
                                              .WithTracked(Antenna::Main, Constellation::Qzss, 57)
                                              .WithTracked(Antenna::Aux, Constellation::Gps, -3);
        QCOMPARE(scenario.Tracked(Antenna::Main, Constellation::Qzss), 56);
        QCOMPARE(scenario.Tracked(Antenna::Aux, Constellation::Gps), 0);
    }

    void measurements()
    {
        const QByteArray block =
            Ask(ReceiverScenario().WithUtc(FixedUtc), "esoc, IP10,measurements\r\n", ReceiverTestClient::WholeSbfBlock);
        // The measurements block is a bare 20-byte header with no body. Its CRC covers the 16
        // bytes after the CRC field.
        QCOMPARE(block.size(), 20);
        QCOMPARE(block.left(2), QByteArray("$@"));
        QCOMPARE(Read16(block, 4), 4027);
        QCOMPARE(Read16(block, 6), 20);
        QCOMPARE(Read16(block, 2), int(ReceiverReplyBuilder::SbfCrc(block.constData() + 4, 16)));
        QCOMPARE(qFromLittleEndian<quint32>(block.constData() + 8), quint32(304514780));
        QCOMPARE(Read16(block, 12), 2448);
    }

    void identification()
    {
        const QByteArray reply = Ask(ReceiverScenario().WithFirmwareVersion("9.8.7").WithSerialNumber("SN-3221-0042"),
                                     "lif,  Identification\r\n", ReceiverTestClient::EndsWithPrompt);
        // The reply echoes the command after "$R: " and ends with the prompt.
        QVERIFY(reply.startsWith("$R: lif,  Identification\r\n"));
        QVERIFY(reply.endsWith("\r\nIP10>"));
        QCOMPARE(QuotedValue(reply, "firmware version"), QByteArray("9.8.7"));
        QCOMPARE(QuotedValue(reply, "serialnr"), QByteArray("SN-3221-0042"));
    }

    void identificationWithEmptyTexts()
    {
        const QByteArray reply = Ask(ReceiverScenario().WithFirmwareVersion("").WithSerialNumber(""),
                                     "lif,  Identification\r\n", ReceiverTestClient::EndsWithPrompt);
        // Empty texts still appear as empty quoted attributes, so both keys can still be found in
        // the listing.
        QVERIFY(reply.contains("<firmware version=\"\" />"));
        QVERIFY(reply.contains("serialnr=\"\""));
    }
};

TARVELL_TEST_MAIN(TestReceiverReplies)
#include "tst_receiverreplies.moc"
