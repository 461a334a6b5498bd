#pragma once

#include "ISystemClock.h"

#include <atomic>

// The kernel's clock of the instrument (gettimeofday and settimeofday).
class HostSystemClock : public ISystemClock
{
public:
    bool Now(std::int64_t* seconds) override;
    int Set(std::int64_t seconds) override;
};

// Every other host: the host's time is read, a setting is only remembered and moves
// what Now reports, so the host's own clock is never touched.
class SimulatedSystemClock : public ISystemClock
{
public:
    bool Now(std::int64_t* seconds) override;
    int Set(std::int64_t seconds) override;
    // How often the clock was set.
    int SetCount() const { return m_setCount.load(); }

private:
    std::atomic<std::int64_t> m_offset{0};
    std::atomic<int> m_setCount{0};
};
