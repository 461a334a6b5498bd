// Tracked-signal counts from the receiver's channel status block, the raw measurement
// block as hexadecimal text, and the tracking quality.
#include "GnssReceiverSession.h"

#include <algorithm>

namespace
{
constexpr int ChannelStatusBlockId = 4013;
constexpr int HeaderLength = 20;
constexpr int ChannelStateFieldsLength = 4; // antenna, reserved, tracking status

unsigned byteAt(const QByteArray& bytes, int offset)
{
    return static_cast<unsigned char>(bytes.at(offset));
}

unsigned littleEndian16(const QByteArray& bytes, int offset)
{
    return byteAt(bytes, offset) | (byteAt(bytes, offset + 1) << 8);
}

// The number of the eight 2-bit fields of a tracking status that say "tracking" (3).
int trackedSignals(unsigned status)
{
    int tracked = 0;
    for (int shift = 0; shift < 16; shift += 2) {
        if (((status >> shift) & 0x3u) == 0x3u)
            ++tracked;
    }
    return tracked;
}
}

SatelliteChannelCounts GnssReceiverSession::extractSBF(const QByteArray& reply)
{
    SatelliteChannelCounts counts = SatelliteChannelCounts::zero();
    // The reply comes from outside: every byte read lies inside both the bytes received
    // and the length the block announces.
    if (reply.size() < HeaderLength)
        return counts;
    if (littleEndian16(reply, 4) != ChannelStatusBlockId)
        return counts;
    if ((byteAt(reply, 6) & 0x3u) != 0)
        return counts;
    const int length = int(littleEndian16(reply, 6));
    const int satellites = int(byteAt(reply, 14));
    if (satellites == 0)
        return counts;
    const int satelliteLength = int(byteAt(reply, 15));
    const int stateLength = int(byteAt(reply, 16));
    if (length <= HeaderLength)
        return counts;
    const int end = std::min(length, reply.size());

    // Each satellite sub-block: SVID at 0, the number of channel-state sub-blocks at 9,
    // and those sub-blocks from byte 12 on (antenna at 0, tracking status at 2).
    int o = HeaderLength;
    while (o < end) {
        if (o + 9 >= end)
            break;
        const int svid = int(byteAt(reply, o));
        const int stateCount = int(byteAt(reply, o + 9));
        const ConstellationKey key = SatelliteChannelCounts::constellationOf(svid);
        const int stateSpan = std::max(stateLength, ChannelStateFieldsLength);
        for (int k = 0; k < stateCount; ++k) {
            const int p = o + 12 + k * stateLength;
            if (p + stateSpan > end)
                break;
            const unsigned antenna = byteAt(reply, p);
            const int tracked = trackedSignals(littleEndian16(reply, p + 2));
            if (antenna == 0) {
                counts.mainCounts[key] += tracked;
                counts.mainCounts[ConstellationAll] += tracked;
            } else if (antenna == 1) {
                counts.auxCounts[key] += tracked;
                counts.auxCounts[ConstellationAll] += tracked;
            }
        }
        const int advance = satelliteLength + stateCount * stateLength;
        if (advance == 0)
            break;
        o += advance;
    }
    return counts;
}

QByteArray GnssReceiverSession::getRawSatelliteInfo()
{
    return query(esocCommand("measurements")).toHex();
}

SatelliteChannelCounts GnssReceiverSession::getSatelliteInfo()
{
    const SatelliteChannelCounts counts = extractSBF(query(esocCommand("channelstatus")));
    if (counts.main(ConstellationAll) + counts.aux(ConstellationAll) == 0)
        recoverAfterUnusableReply();
    return counts;
}

double GnssReceiverSession::qualityFromCounts(std::int32_t mainTracked, std::int32_t auxTracked)
{
    const double m = mainTracked;
    const double a = auxTracked;
    const double qMain = 0.0008 * m + 0.0005 * m * m;
    const double qAux = 0.0012 * a + 0.0005 * a * a;
    return qAux < qMain ? qAux : qMain;
}

double GnssReceiverSession::getQuality()
{
    if (!checkAzimuthValid().isEmpty())
        return 1.0;
    const SatelliteChannelCounts counts = getSatelliteInfo();
    return qualityFromCounts(counts.main(ConstellationAll), counts.aux(ConstellationAll));
}
