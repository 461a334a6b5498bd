#pragma once

#include <cstdint>
#include <unordered_map>

// The constellations the receiver's channel status is counted by; ALL is the sum over
// every satellite of an antenna.
enum ConstellationKey : std::int32_t
{
    ConstellationGlonass = 0,
    ConstellationGalileo = 1,
    ConstellationGps = 2,
    ConstellationBds = 3,
    ConstellationQzss = 4,
    ConstellationOther = 5,
    ConstellationAll = 6,
};

// Tracked signals per constellation, one map for the main antenna (antenna 0) and one
// for the auxiliary antenna (antenna 1). Empty when constructed; every parse of a
// channel status reply leaves all seven keys in both maps.
struct SatelliteChannelCounts
{
    std::unordered_map<std::int32_t, std::int32_t> mainCounts;
    std::unordered_map<std::int32_t, std::int32_t> auxCounts;

    // Both maps with keys 0 to 6, each 0.
    static SatelliteChannelCounts zero()
    {
        SatelliteChannelCounts counts;
        for (std::int32_t key = ConstellationGlonass; key <= ConstellationAll; ++key) {
            counts.mainCounts[key] = 0;
            counts.auxCounts[key] = 0;
        }
        return counts;
    }

    // The constellation of a satellite number (SVID) of the receiver's block output.
    static ConstellationKey constellationOf(int svid)
    {
        if (svid >= 0 && svid <= 37)
            return ConstellationGps;
        if (svid >= 38 && svid <= 68)
            return ConstellationGlonass;
        if (svid >= 71 && svid <= 106)
            return ConstellationGalileo;
        if ((svid >= 141 && svid <= 180) || (svid >= 223 && svid <= 245))
            return ConstellationBds;
        if (svid >= 181 && svid <= 187)
            return ConstellationQzss;
        return ConstellationOther;
    }

    // Look-ups that never add a key; an absent key reads as 0.
    std::int32_t main(std::int32_t key) const { return countIn(mainCounts, key); }
    std::int32_t aux(std::int32_t key) const { return countIn(auxCounts, key); }

private:
    static std::int32_t countIn(const std::unordered_map<std::int32_t, std::int32_t>& counts,
                                std::int32_t key)
    {
        const auto found = counts.find(key);
        return found == counts.end() ? 0 : found->second;
    }
};
