// A channel status reply is a binary block from outside the program: its lengths,
// counts and strides may say anything. Counting must stay inside the bytes received
// and give consistent, non-negative counts.
#include "GnssReceiverSession.h"
#include "GnssSensorHub.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the received bytes, so that a read past them is caught.
    const QByteArray reply(reinterpret_cast<const char*>(data), int(size));
    const SatelliteChannelCounts counts = GnssReceiverSession::extractSBF(reply);
    if (counts.mainCounts.size() != 7 || counts.auxCounts.size() != 7)
        abort();
    for (const auto* antenna : {&counts.mainCounts, &counts.auxCounts}) {
        std::int64_t sum = 0;
        for (std::int32_t key = ConstellationGlonass; key < ConstellationAll; ++key) {
            const std::int32_t count = antenna->at(key);
            if (count < 0)
                abort();
            sum += count;
        }
        if (sum != antenna->at(ConstellationAll))
            abort();
    }
    // Nothing is counted from a reply too short to hold one channel state.
    if (size < 36 && counts.main(ConstellationAll) + counts.aux(ConstellationAll) != 0)
        abort();

    // What the sensor hub keeps of them: counts with their valid bytes, a tracking quality
    // and the diagnostic text.
    KLT_NMEA_Accumulator_t record{};
    GnssSensorHub::storeSatelliteCounts(counts, record);
    for (const uint8_t valid : {record.satellitesInUseValid, record.gpsCountValid, record.glonassCountValid,
                                record.beidouCountValid}) {
        if (valid > 1)
            abort();
    }
    const double quality = GnssReceiverSession::qualityFromCounts(counts.main(ConstellationAll),
                                                                  counts.aux(ConstellationAll));
    if (!std::isfinite(quality) || quality < 0.0)
        abort();
    if (!GnssSensorHub::satelliteSummaryText(counts).startsWith(QLatin1String("Satellites-")))
        abort();
    return 0;
}
