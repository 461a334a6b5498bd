#pragma once

#include <QByteArray>

// Drives a GPIO line of the instrument through the kernel's sysfs GPIO interface
// ("/sys/class/gpio/..."): making a pin available, choosing its direction and setting
// its level. Setting a level moves a real control line (the MCU's reset and boot0),
// so it is a device effect.
class IGpioControl
{
public:
    virtual ~IGpioControl() = default;
    // Writes the pin number into "/sys/class/gpio/export". True when the write was made.
    virtual bool Export(int pin) = 0;
    // Writes the direction ("out", "in") into "/sys/class/gpio/gpio<pin>/direction".
    virtual bool SetDirection(int pin, const QByteArray& direction) = 0;
    // Writes the level (0 or 1) into "/sys/class/gpio/gpio<pin>/value".
    virtual bool SetValue(int pin, int value) = 0;
};
