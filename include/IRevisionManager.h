#pragma once

#include <QString>

// The board revision of the instrument as read from the device tree at start-up.
enum HardwareRevision_t : int
{
    // The revision file exists but cannot be read or holds an unknown value.
    HardwareRevisionUnrecognised = 0,
    // No revision file: a development host, never the instrument.
    HardwareRevisionDevelopmentHost = 1,
    HardwareRevision8 = 8,
    HardwareRevision9 = 9,
    // Known to the revision questions, but no board reports it.
    HardwareRevisionCode10 = 10,
    // Board revision 10.
    HardwareRevision10 = 11,
};

// The revision-dependent facts of the board: which revision it is, whether a
// power-management MCU is fitted, where its link and control lines are, and which GPIO
// carries the power button. The device services gate their hardware access on it.
class IRevisionManager
{
public:
    virtual HardwareRevision_t GetHardwareRevision() = 0;
    virtual bool IsMcuPresent() = 0;
    // The serial device of the MCU link; *valid tells whether the link may run.
    virtual QString MCULinkPort(bool* valid) = 0;
    // The GPIO numbers of the MCU's reset and boot lines; false when there are none.
    virtual bool GetMcuResetPins(int* resetPin, int* boot0Pin) = 0;
    // The GPIO number of the power button; false when the board has none to watch.
    virtual bool GetPowerButtonPin(int* pin) = 0;
    virtual bool QueryGpioPins(int* first, int* second, int* third) = 0;
};
