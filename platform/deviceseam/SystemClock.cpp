/*
 * Reads and sets the clock in one of two ways. The real way uses gettimeofday and settimeofday.
 * The simulated way adds a stored offset in seconds to the host's time, and its Set only moves
 * that offset, so the host clock is never changed.
 */
#include "SystemClock.h"
#include "SystemClockEffect.h"

#include <cerrno>

#include <sys/time.h>
#include <time.h>

namespace
{
bool hostNow(std::int64_t* seconds)
{
    timeval now{};
    if (gettimeofday(&now, nullptr) != 0)
        return false;
    *seconds = now.tv_sec;
    return true;
}
}

bool HostSystemClock::Now(std::int64_t* seconds)
{
    // A null pointer gives false without reading the clock.
    return seconds && hostNow(seconds);
}

int HostSystemClock::Set(std::int64_t seconds)
{
    timeval value{};
    value.tv_sec = time_t(seconds);
    value.tv_usec = 0;
    // Microseconds are set to zero, and a failure returns errno instead of leaving it for the
    // caller.
    return settimeofday(&value, nullptr) == 0 ? 0 : errno;
}

bool SimulatedSystemClock::Now(std::int64_t* seconds)
{
    if (!seconds || !hostNow(seconds))
        return false;
    *seconds += m_offset.load();
    return true;
}

int SimulatedSystemClock::Set(std::int64_t seconds)
{
    std::int64_t host = 0;
    if (!hostNow(&host))
        return EIO;
    // For example, with the host at 1000, Set(1600) stores 600. Later Now calls then run 600 s
    // ahead while still ticking with the host.
    m_offset.store(seconds - host);
    // Counts every successful Set, including one that sets the same time again.
    ++m_setCount;
    return 0;
}

namespace DeviceEffects
{
EffectSlot<ISystemClock>& Clock()
{
    static EffectSlot<ISystemClock> slot([] { return std::make_unique<HostSystemClock>(); },
                                         [] { return std::make_unique<SimulatedSystemClock>(); });
    return slot;
}
}
