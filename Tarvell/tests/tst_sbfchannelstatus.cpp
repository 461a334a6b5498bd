#include "GnssReceiverSession.h"
#include "TarvellTest.h"

#include <QtEndian>

namespace
{
struct ChannelState
{
    int antenna;
    quint16 trackingStatus;
};

struct Satellite
{
    int svid;
    QList<ChannelState> states;
};

void appendLittleEndian16(QByteArray& bytes, quint16 value)
{
    bytes.append(char(value & 0xff));
    bytes.append(char(value >> 8));
}

// A channel status block as the receiver sends it: header, then per satellite a
// sub-block of satelliteLength bytes (SVID at 0, state count at 9) followed by its
// channel-state sub-blocks of stateLength bytes (antenna at 0, tracking status at 2).
// The length is padded to a multiple of four unless one is given.
QByteArray channelStatus(const QList<Satellite>& satellites, int satelliteLength = 12, int stateLength = 8,
                         quint16 id = 4013, int announcedLength = -1)
{
    QByteArray body;
    for (const Satellite& satellite : satellites) {
        QByteArray sub(satelliteLength, '\0');
        sub[0] = char(satellite.svid);
        if (satelliteLength > 9)
            sub[9] = char(satellite.states.size());
        for (const ChannelState& state : satellite.states) {
            QByteArray block(qMax(stateLength, 4), '\0');
            block[0] = char(state.antenna);
            block[2] = char(state.trackingStatus & 0xff);
            block[3] = char(state.trackingStatus >> 8);
            sub += block.left(stateLength);
        }
        body += sub;
    }
    QByteArray block;
    block.append("$@");
    appendLittleEndian16(block, 0xBEEF); // CRC, never checked
    appendLittleEndian16(block, id);
    int length = 20 + body.size();
    while (length % 4 != 0) {
        body.append('\0');
        ++length;
    }
    appendLittleEndian16(block, quint16(announcedLength >= 0 ? announcedLength : length));
    block.append(QByteArray(6, '\x11')); // time of week and week number
    block.append(char(satellites.size()));
    block.append(char(satelliteLength));
    block.append(char(stateLength));
    block.append(QByteArray(3, '\0'));
    return block + body;
}

// Satellites of several constellations on both antennas.
const QList<Satellite> MixedSky = {
    {5, {{0, 0xFFFF}, {1, 0x0003}}},  // GPS: 8 main, 1 auxiliary
    {40, {{0, 0x0002}, {2, 0xFFFF}}}, // GLONASS: nothing on main, antenna 2 ignored
    {71, {{1, 0x000F}}},              // Galileo: 2 auxiliary
    {200, {{0, 0x00C0}}},             // other: 1 main
};

bool allZero(const SatelliteChannelCounts& counts)
{
    if (counts.mainCounts.size() != 7 || counts.auxCounts.size() != 7)
        return false;
    for (int key = 0; key <= 6; ++key) {
        if (counts.main(key) != 0 || counts.aux(key) != 0)
            return false;
    }
    return true;
}
}

class TestSbfChannelStatus : public QObject
{
    Q_OBJECT

private slots:
    void signalsAreCountedPerAntennaAndConstellation()
    {
        const SatelliteChannelCounts counts = GnssReceiverSession::extractSBF(channelStatus(MixedSky));
        QCOMPARE(int(counts.mainCounts.size()), 7);
        QCOMPARE(int(counts.auxCounts.size()), 7);
        QCOMPARE(counts.main(ConstellationGps), 8);
        QCOMPARE(counts.main(ConstellationGlonass), 0);
        QCOMPARE(counts.main(ConstellationOther), 1);
        QCOMPARE(counts.main(ConstellationAll), 9);
        QCOMPARE(counts.aux(ConstellationGps), 1);
        QCOMPARE(counts.aux(ConstellationGalileo), 2);
        QCOMPARE(counts.aux(ConstellationAll), 3);
        QCOMPARE(counts.main(ConstellationBds) + counts.main(ConstellationQzss) + counts.main(ConstellationGalileo), 0);
    }

    void theSatelliteNumberNamesTheConstellation_data()
    {
        QTest::addColumn<int>("svid");
        QTest::addColumn<int>("key");
        const QList<QPair<int, int>> table = {
            {0, ConstellationGps},      {37, ConstellationGps},     {38, ConstellationGlonass},
            {68, ConstellationGlonass}, {69, ConstellationOther},   {70, ConstellationOther},
            {71, ConstellationGalileo}, {106, ConstellationGalileo}, {107, ConstellationOther},
            {140, ConstellationOther},  {141, ConstellationBds},    {180, ConstellationBds},
            {181, ConstellationQzss},   {187, ConstellationQzss},   {188, ConstellationOther},
            {222, ConstellationOther},  {223, ConstellationBds},    {245, ConstellationBds},
            {246, ConstellationOther},  {255, ConstellationOther},
        };
        for (const auto& row : table)
            QTest::newRow(qPrintable(QString("SVID %1").arg(row.first))) << row.first << row.second;
    }

    void theSatelliteNumberNamesTheConstellation()
    {
        QFETCH(int, svid);
        QFETCH(int, key);
        const SatelliteChannelCounts counts =
            GnssReceiverSession::extractSBF(channelStatus({{svid, {{0, 0x0003}, {1, 0x000F}}}}));
        QCOMPARE(counts.main(key), 1);
        QCOMPARE(counts.aux(key), 2);
        QCOMPARE(counts.main(ConstellationAll), 1);
        QCOMPARE(counts.aux(ConstellationAll), 2);
    }

    void eachTwoBitFieldAtThreeIsOneSignal_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("signalCount");
        QTest::newRow("all eight") << 0xFFFF << 8;
        QTest::newRow("lowest only") << 0x0003 << 1;
        QTest::newRow("searching, not tracking") << 0x0002 << 0;
        QTest::newRow("highest only") << 0xC000 << 1;
        QTest::newRow("all at one") << 0x5555 << 0;
        QTest::newRow("alternate pairs") << 0xF0F0 << 4;
        QTest::newRow("none") << 0x0000 << 0;
    }

    void eachTwoBitFieldAtThreeIsOneSignal()
    {
        QFETCH(int, status);
        QFETCH(int, signalCount);
        const SatelliteChannelCounts counts =
            GnssReceiverSession::extractSBF(channelStatus({{12, {{0, quint16(status)}}}}));
        QCOMPARE(counts.main(ConstellationGps), signalCount);
        QCOMPARE(counts.main(ConstellationAll), signalCount);
        QCOMPARE(counts.aux(ConstellationAll), 0);
    }

    // Anything that is not a whole channel status block counts nothing, and every key
    // is still there with 0.
    void otherRepliesCountNothing_data()
    {
        QTest::addColumn<QByteArray>("reply");
        const QByteArray good = channelStatus(MixedSky);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a text reply") << QByteArray("$R? esoc, IP10,channelstatus: Invalid command!\r\nIP10>");
        QTest::newRow("next block ID") << channelStatus(MixedSky, 12, 8, 4014);
        QTest::newRow("revision bits set") << channelStatus(MixedSky, 12, 8, quint16(4013 | 0x2000));
        QTest::newRow("top bit set") << channelStatus(MixedSky, 12, 8, quint16(4013 | 0x8000));
        QTest::newRow("length not a multiple of four") << channelStatus(MixedSky, 12, 8, 4013, 86);
        QTest::newRow("length of the header alone") << channelStatus(MixedSky, 12, 8, 4013, 20);
        QTest::newRow("length zero") << channelStatus(MixedSky, 12, 8, 4013, 0);
        QTest::newRow("no satellites") << channelStatus({});
        QTest::newRow("header cut short") << good.left(15);
        QTest::newRow("header only") << good.left(20);
        QTest::newRow("block not at the start") << QByteArray("\r\n") + good;
        QTest::newRow("all zero counts") << channelStatus({{5, {{0, 0}, {1, 0}}}, {40, {}}});
    }

    void otherRepliesCountNothing()
    {
        QFETCH(QByteArray, reply);
        QVERIFY(allZero(GnssReceiverSession::extractSBF(reply)));
    }

    // Bytes that did not arrive, or lie past the length the block announces, are never
    // read: the counts are those of the whole sub-blocks before the cut.
    void aBlockCutShortCountsWhatArrived()
    {
        const QList<Satellite> sky = {{5, {{0, 0xFFFF}}}, {6, {{0, 0x000F}, {1, 0x0003}}}};
        const QByteArray block = channelStatus(sky);
        QCOMPARE(block.size(), 20 + 20 + 28);

        SatelliteChannelCounts counts = GnssReceiverSession::extractSBF(block);
        QCOMPARE(counts.main(ConstellationAll), 10);
        QCOMPARE(counts.aux(ConstellationAll), 1);

        counts = GnssReceiverSession::extractSBF(block.left(40 + 20));
        QCOMPARE(counts.main(ConstellationAll), 10);
        QCOMPARE(counts.aux(ConstellationAll), 0);

        counts = GnssReceiverSession::extractSBF(block.left(40 + 19));
        QCOMPARE(counts.main(ConstellationAll), 8);
        QCOMPARE(counts.aux(ConstellationAll), 0);

        // Every cut, of a copy without spare capacity so that a read past the end is
        // caught, gives no more than the whole block.
        for (int size = 0; size <= block.size(); ++size) {
            const QByteArray cut(block.constData(), size);
            counts = GnssReceiverSession::extractSBF(cut);
            QVERIFY(counts.main(ConstellationAll) <= 10);
            QVERIFY(counts.aux(ConstellationAll) <= 1);
        }

        // A block announcing only its first satellite ignores the bytes after it.
        QByteArray shortened = block;
        shortened[6] = char(40);
        counts = GnssReceiverSession::extractSBF(shortened);
        QCOMPARE(counts.main(ConstellationAll), 8);
        QCOMPARE(counts.aux(ConstellationAll), 0);
    }

    void oddSubBlockSizesEndTheParse()
    {
        // Sub-blocks that do not advance: the parse ends instead of looping.
        QByteArray stuck = channelStatus({{5, {}}}, 12, 8);
        stuck[15] = 0;
        stuck[16] = 0;
        QVERIFY(allZero(GnssReceiverSession::extractSBF(stuck)));

        // A state count far beyond the block: only the states inside it are counted.
        QByteArray overlong = channelStatus({{5, {{0, 0x0003}}}});
        overlong[20 + 9] = char(255);
        const SatelliteChannelCounts counts = GnssReceiverSession::extractSBF(overlong);
        QCOMPARE(counts.main(ConstellationGps), 1);

        // Channel-state sub-blocks too short to hold a tracking status are not read
        // past the block.
        const QByteArray tiny = channelStatus({{5, {{0, 0xFFFF}, {0, 0xFFFF}}}}, 12, 1);
        QVERIFY(GnssReceiverSession::extractSBF(tiny).main(ConstellationAll) <= 16);
    }

    void qualityIsTheWeakerAntennaOfTheTwo_data()
    {
        QTest::addColumn<int>("mainTracked");
        QTest::addColumn<int>("auxTracked");
        QTest::addColumn<double>("quality");
        QTest::newRow("thirty each: main is weaker") << 30 << 30 << 0.474;
        QTest::newRow("nothing tracked") << 0 << 0 << 0.0;
        QTest::newRow("auxiliary weaker") << 40 << 10 << 0.062;
        QTest::newRow("main weaker") << 10 << 40 << 0.058;
        QTest::newRow("beyond one from 44 each") << 44 << 44 << 1.0032;
    }

    void qualityIsTheWeakerAntennaOfTheTwo()
    {
        QFETCH(int, mainTracked);
        QFETCH(int, auxTracked);
        QFETCH(double, quality);
        QVERIFY(qAbs(GnssReceiverSession::qualityFromCounts(mainTracked, auxTracked) - quality) < 1e-12);
    }
};

TARVELL_TEST_MAIN(TestSbfChannelStatus)
#include "tst_sbfchannelstatus.moc"
