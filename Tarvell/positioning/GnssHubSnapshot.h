#pragma once

#include "KLT_NMEA.h"

#include <chrono>
#include <cstdint>

// What the GNSS model's 200 ms tick takes from the sensor hub in one hold of the hub
// lock: the whole fix record of the dual-antenna receiver, the tracking quality and
// whether both antennas track satellites. Publishing then works on this copy alone.
struct GnssHubSnapshot
{
    KLT_NMEA_Accumulator_t fix{};
    double signalQuality = 0.0;
    bool twoAntennaTracking = false;
    // How many times the receiver threads have stored a heading or a position so far;
    // a count that stands still means the receiver has stopped answering.
    std::uint64_t receiverStores = 0;
    // When the receiver's answer that the record's time and date come from arrived, on
    // the monotonic clock; the clock's epoch while no answer has told the time. The
    // receiver is asked for the time once per pass of its conversations, some 8.5 s
    // apart: the time now is the record's time plus the time since then.
    std::chrono::steady_clock::time_point timeAnsweredAt{};
};
