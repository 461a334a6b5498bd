#pragma once

#include "IGpioControl.h"

// The instrument's GPIO lines: each write runs "sh -c 'echo <text> > <sysfs file>'"
// through the process effect, waiting at most 30 s for it.
class ShellGpioControl : public IGpioControl
{
public:
    bool Export(int pin) override;
    bool SetDirection(int pin, const QByteArray& direction) override;
    bool SetValue(int pin, int value) override;

private:
    static bool Echo(const QByteArray& text, const QByteArray& file);
};
