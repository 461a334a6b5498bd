#pragma once

#include <cstdint>

// The instrument's system clock, which the GNSS model sets from the receiver's UTC
// time. Setting it changes the time of the whole machine, so it is a device effect.
class ISystemClock
{
public:
    virtual ~ISystemClock() = default;
    // Seconds since the Unix epoch. False when the clock cannot be read.
    virtual bool Now(std::int64_t* seconds) = 0;
    // Sets the clock to that many seconds and zero microseconds. Returns 0 or an
    // errno value.
    virtual int Set(std::int64_t seconds) = 0;
};
