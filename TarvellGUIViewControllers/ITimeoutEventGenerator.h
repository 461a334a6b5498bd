#pragma once

// A popup that shows for a fixed time, as the subscribers of commands and the screens ask
// for it: ScheduleTimeout shows it with the success (true) or failure (false) look.
class ITimeoutEventGenerator
{
public:
    virtual void ScheduleTimeout(bool result) = 0;
    // The popup is showing.
    virtual bool TimeoutInProgress() = 0;
    // Hides the popup at once.
    virtual void AbortTimeout() = 0;

    virtual ~ITimeoutEventGenerator() = default;
};
