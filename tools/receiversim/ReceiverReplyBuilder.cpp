/*
 * Builds the simulated receiver's NMEA sentences, SBF blocks and identification listing from a
 * scenario and an instant, and keeps no state between calls. NMEA bodies get their checksum
 * framing from NmeaSentence. SBF bodies pass through SbfBlock, which adds the header, the GPS time
 * and a CRC computed by SbfCrc. Each satellite's elevation, azimuth and signal-to-noise ratio are
 * fixed functions of its number, so GSV and ChannelStatus agree for the same satellite.
 */
#include "ReceiverReplyBuilder.h"

#include <QtEndian>

#include <cmath>
#include <cstdlib>

namespace {

constexpr quint16 ChannelStatusId = 4013;
constexpr quint16 MeasEpochId = 4027;
constexpr int SatelliteSubBlockBytes = 12;
constexpr int ChannelStateSubBlockBytes = 8;
// GPS time runs ahead of UTC by the leap seconds since 1980.
constexpr qint64 GpsLeapSecondsMs = 18000;
constexpr qint64 WeekMs = 7LL * 24 * 3600 * 1000;

template <typename... Arguments>
QByteArray Printf(const char* format, Arguments... arguments)
{
    // The arguments must match the format's conversions as they would for printf; toLatin1 gives
    // one byte per character.
    return QString::asprintf(format, arguments...).toLatin1();
}

QByteArray Number(double value, int decimals)
{
    return QByteArray::number(value, 'f', decimals);
}

QByteArray TimeField(const QDateTime& utc)
{
    const QTime time = utc.time();
    // Hundredths come from truncated milliseconds: 780 ms prints as 78.
    return Printf("%02d%02d%02d.%02d", time.hour(), time.minute(), time.second(), time.msec() / 10);
}

// Degrees as NMEA degrees and minutes with seven decimals of a minute, rounded
// once so that the minutes never print as 60.
QByteArray DegreesMinutes(double degrees, int degreeDigits)
{
    constexpr qint64 Scale = 10000000;
    // Example: 48.1173 degrees is 2887.038 minutes, or 28870380000000 units. That gives whole 48,
    // rest 70380000, minutes 7 and fraction 0380000, printed as "4807.0380000". The sign is
    // dropped here, and the caller adds the hemisphere letter.
    const qint64 units = std::llround(std::fabs(degrees) * 60.0 * Scale);
    const qint64 whole = units / (60 * Scale);
    const qint64 rest = units % (60 * Scale);
    return Printf("%0*lld%02lld.%07lld", degreeDigits, whole, rest / Scale, rest % Scale);
}

// Where the simulator puts a satellite in the sky; fixed per satellite number.
int Elevation(int svid)
{
    // For positive satellite numbers, elevation falls in 5 to 85 degrees, azimuth in 0 to 359 and
    // signal-to-noise in 30 to 49.
    return 5 + (svid * 37) % 81;
}

int Azimuth(int svid)
{
    return (svid * 53 + 17) % 360;
}

int SignalToNoise(int svid)
{
    return 30 + (svid * 7) % 20;
}

void Put16(QByteArray& block, int offset, quint16 value)
{
    qToLittleEndian(value, block.data() + offset);
}

QByteArray SbfBlock(quint16 id, const QDateTime& utc, const QByteArray& body)
{
    // The 8-byte header and the 6 bytes of time (time of week and week number) come before the
    // body, and the total is rounded up to a multiple of 4. For example, a 6-byte body gives (8 +
    // 6 + 6 + 3) / 4 * 4 = 20 bytes.
    const int length = (8 + 6 + body.size() + 3) / 4 * 4;
    QByteArray block(length, '\0');
    block[0] = '$';
    block[1] = '@';
    Put16(block, 4, id);
    Put16(block, 6, static_cast<quint16>(length));
    static const QDateTime gpsEpoch(QDate(1980, 1, 6), QTime(0, 0), Qt::UTC);
    // GPS milliseconds are measured from the GPS epoch with the leap seconds added; instants
    // before the epoch clamp to week 0, time 0.
    const qint64 gpsMs = std::max<qint64>(0, gpsEpoch.msecsTo(utc) + GpsLeapSecondsMs);
    qToLittleEndian(static_cast<quint32>(gpsMs % WeekMs), block.data() + 8);
    Put16(block, 12, static_cast<quint16>(gpsMs / WeekMs));
    // The zero bytes left after the body are the padding up to the block length.
    block.replace(14, body.size(), body);
    // The CRC covers the ID, length, time, body and padding, so it can only be computed after
    // every other field is in place.
    Put16(block, 2, ReceiverReplyBuilder::SbfCrc(block.constData() + 4, length - 4));
    return block;
}

QByteArray GsvGroup(const QByteArray& talker, const QVector<ReceiverScenario::Satellite>& satellites)
{
    QByteArray sentences;
    // Each sentence holds at most four satellites: 9 satellites give 3 sentences, the last holding
    // one. Every sentence repeats the group's sentence total and satellite total.
    const int total = (satellites.size() + 3) / 4;
    for (int s = 0; s < total; ++s) {
        QByteArray body = talker + "GSV," + QByteArray::number(total) + ',' + QByteArray::number(s + 1) + ','
            + Printf("%02d", satellites.size());
        for (int i = s * 4; i < std::min<int>(satellites.size(), s * 4 + 4); ++i) {
            const auto& satellite = satellites[i];
            body += Printf(
                ",%02d,%02d,%03d,%02d",
                ReceiverReplyBuilder::NmeaSatelliteNumber(satellite.svid, satellite.constellation),
                Elevation(satellite.svid), Azimuth(satellite.svid), SignalToNoise(satellite.svid));
        }
        sentences += ReceiverReplyBuilder::NmeaSentence(body);
    }
    return sentences;
}

}  // namespace

QByteArray ReceiverReplyBuilder::NmeaSentence(const QByteArray& body)
{
    quint8 checksum = 0;
    for (char c : body)
        checksum ^= static_cast<quint8>(c);
    return '$' + body + Printf("*%02X\r\n", checksum);
}

QByteArray ReceiverReplyBuilder::Hrp(const ReceiverScenario& scenario, const QDateTime& utc)
{
    const QDate date = utc.date();
    QByteArray body = "PSIM,HRP," + TimeField(utc) + ','
        + Printf("%02d%02d%02d", date.day(), date.month(), date.year() % 100) + ',';
    if (scenario.AttitudeFix()) {
        body += Number(scenario.Heading(), 3) + ',' + Number(scenario.Roll(), 3) + ','
            + Number(scenario.Pitch(), 3) + ",0.050,0.100,0.100,";
    } else {
        body += ",,,,,,";
    }
    // Counts every tracked satellite on either antenna, capped at 99 to fit two digits.
    body += Printf("%02d", static_cast<int>(std::min(99, scenario.TrackedSatellites().size())));
    body += scenario.AttitudeFix() ? ",4," : ",0,";
    // Prints the magnitude with a side letter: -2.5 gives "2.50,W".
    body += Number(std::fabs(scenario.Declination()), 2) + (scenario.Declination() < 0.0 ? ",W" : ",E");
    return NmeaSentence(body);
}

QByteArray ReceiverReplyBuilder::Gga(const ReceiverScenario& scenario, const QDateTime& utc)
{
    // Only satellites with main-antenna signals count toward GGA.
    int mainSatellites = 0;
    for (const auto& satellite : scenario.TrackedSatellites())
        if (satellite.mainSignals > 0)
            ++mainSatellites;
    const QByteArray satellites = Printf("%02d", std::min(99, mainSatellites));
    QByteArray body = "GNGGA," + TimeField(utc) + ',';
    if (scenario.PositionFix()) {
        body += DegreesMinutes(scenario.Latitude(), 2) + (scenario.Latitude() < 0.0 ? ",S," : ",N,")
            + DegreesMinutes(scenario.Longitude(), 3) + (scenario.Longitude() < 0.0 ? ",W," : ",E,") + "1,"
            + satellites + ",0.8," + Number(scenario.Altitude(), 3) + ",M," + Number(scenario.GeoidSeparation(), 3)
            + ",M,,";
    } else {
        // Without a fix the four position fields are empty and the quality is 0, but the satellite
        // count is still reported.
        body += ",,,,0," + satellites + ",,,M,,M,,";
    }
    return NmeaSentence(body);
}

QByteArray ReceiverReplyBuilder::Zda(const QDateTime& utc)
{
    const QDate date = utc.date();
    return NmeaSentence("GNZDA," + TimeField(utc)
                        + Printf(",%02d,%02d,%04d,00,00", date.day(), date.month(), date.year()));
}

QByteArray ReceiverReplyBuilder::Gsv(const ReceiverScenario& scenario)
{
    using Constellation = ReceiverScenario::Constellation;
    const QVector<ReceiverScenario::Satellite> all = scenario.TrackedSatellites();
    // Collects satellites in the order the constellations are listed, so in the GP group GPS
    // satellites come before SBAS ("Other") ones.
    const auto of = [&all](std::initializer_list<Constellation> constellations) {
        QVector<ReceiverScenario::Satellite> selected;
        for (Constellation constellation : constellations)
            for (const auto& satellite : all)
                if (satellite.constellation == constellation)
                    selected.append(satellite);
        return selected;
    };
    if (all.isEmpty())
        return NmeaSentence("GPGSV,1,1,00");
    const struct {
        const char* talker;
        std::initializer_list<Constellation> constellations;
    } groups[] = {{"GP", {Constellation::Gps, Constellation::Other}},
                  {"GL", {Constellation::Glonass}},
                  {"GA", {Constellation::Galileo}},
                  {"GB", {Constellation::Beidou}},
                  {"GQ", {Constellation::Qzss}}};
    QByteArray sentences;
    for (const auto& group : groups) {
        const auto satellites = of(group.constellations);
        if (!satellites.isEmpty())
            sentences += GsvGroup(group.talker, satellites);
    }
    return sentences;
}

QByteArray ReceiverReplyBuilder::ChannelStatus(const ReceiverScenario& scenario, const QDateTime& utc)
{
    const QVector<ReceiverScenario::Satellite> satellites = scenario.TrackedSatellites();
    // N, SB1 length, SB2 length, three reserved bytes.
    QByteArray body(6, '\0');
    body[0] = static_cast<char>(satellites.size());
    body[1] = static_cast<char>(SatelliteSubBlockBytes);
    body[2] = static_cast<char>(ChannelStateSubBlockBytes);
    int receiverChannel = 0;
    for (const auto& satellite : satellites) {
        QByteArray info(SatelliteSubBlockBytes, '\0');
        info[0] = static_cast<char>(satellite.svid);
        Put16(info, 4, static_cast<quint16>(Azimuth(satellite.svid)));
        info[8] = static_cast<char>(Elevation(satellite.svid));
        // Byte 9 counts the antennas (0 to 2) that track this satellite, and byte 10 numbers the
        // channels from 1 in list order.
        info[9] = static_cast<char>((satellite.mainSignals > 0 ? 1 : 0) + (satellite.auxSignals > 0 ? 1 : 0));
        info[10] = static_cast<char>(++receiverChannel);
        body += info;
        const int countPerAntenna[2] = {satellite.mainSignals, satellite.auxSignals};
        // A channel-state sub-block follows only for an antenna with signals, so each satellite is
        // followed by zero, one or two of them, while N counts satellites only.
        for (int antenna = 0; antenna < 2; ++antenna) {
            const int signalCount = countPerAntenna[antenna];
            if (signalCount == 0)
                continue;
            QByteArray state(ChannelStateSubBlockBytes, '\0');
            state[0] = static_cast<char>(antenna);
            quint16 tracking = 0;
            // Each signal sets a 2-bit field to 3: two signals give 0x000F. The scenario's clamp
            // keeps this to at most eight signals per satellite, which fills the 16 bits.
            for (int s = 0; s < signalCount; ++s)
                tracking |= static_cast<quint16>(3u << (2 * s));
            Put16(state, 2, tracking);
            body += state;
        }
    }
    return SbfBlock(ChannelStatusId, utc, body);
}

QByteArray ReceiverReplyBuilder::MeasEpoch(const QDateTime& utc)
{
    // N1 0, SB1 length 20, SB2 length 12, common flags, clock jumps, reserved.
    QByteArray body(6, '\0');
    body[1] = 20;
    body[2] = 12;
    return SbfBlock(MeasEpochId, utc, body);
}

QByteArray ReceiverReplyBuilder::Identification(const ReceiverScenario& scenario)
{
    // Each line ends in "\r\n", and the serial number and firmware version are inserted as stored
    // in the scenario.
    return "  <?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
           "  <ReceiverIdentification>\r\n"
           "    <receiver model=\"SIM-RX2\" serialnr=\""
        + scenario.SerialNumber()
        + "\" />\r\n"
          "    <firmware version=\""
        + scenario.FirmwareVersion()
        + "\" />\r\n"
          "  </ReceiverIdentification>\r\n";
}

int ReceiverReplyBuilder::NmeaSatelliteNumber(int svid, ReceiverScenario::Constellation constellation)
{
    using Constellation = ReceiverScenario::Constellation;
    switch (constellation) {
    case Constellation::Gps:
        return svid;
    case Constellation::Glonass:
        return svid + 27;  // slot 1 is SVID 38 and NMEA 65
    case Constellation::Galileo:
        // Galileo 71 to 106 becomes 1 to 36.
        return svid - 70;
    case Constellation::Beidou:
        // BeiDou 141 to 180 becomes 1 to 40, and 223 to 245 becomes 41 to 63.
        return svid <= 180 ? svid - 140 : svid - 182;
    case Constellation::Qzss:
        // QZSS 181 to 187 becomes 1 to 7.
        return svid - 180;
    case Constellation::Other:
        return svid - 87;  // SBAS PRN 120 is NMEA 33
    }
    return svid;
}

quint16 ReceiverReplyBuilder::SbfCrc(const char* data, int size)
{
    quint16 crc = 0;
    for (int i = 0; i < size; ++i) {
        // Bit-by-bit, most significant bit first: each byte enters the high half, then eight
        // shifts follow, each XORing in the polynomial whenever a set top bit is shifted out.
        crc ^= static_cast<quint16>(static_cast<quint8>(data[i]) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    return crc;
}
