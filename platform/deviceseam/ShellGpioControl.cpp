/*
 * Turns each GPIO request into an echo-into-sysfs shell command run through ShellCommand. The
 * arguments are checked first, so only pin numbers, the levels 0 and 1, and the known direction
 * words reach the command line.
 */
#include "ShellGpioControl.h"

#include "ShellCommand.h"

namespace
{
constexpr int CommandTimeoutMs = 30000;

QByteArray PinFile(int pin, const char* attribute)
{
    return "/sys/class/gpio/gpio" + QByteArray::number(pin) + '/' + attribute;
}

bool IsDirection(const QByteArray& direction)
{
    // Only the words the kernel knows go into the command line.
    return direction == "out" || direction == "in" || direction == "high" || direction == "low";
}
}

bool ShellGpioControl::Export(int pin)
{
    // A negative pin is refused without running anything.
    return pin >= 0 && Echo(QByteArray::number(pin), "/sys/class/gpio/export");
}

bool ShellGpioControl::SetDirection(int pin, const QByteArray& direction)
{
    return pin >= 0 && IsDirection(direction) && Echo(direction, PinFile(pin, "direction"));
}

bool ShellGpioControl::SetValue(int pin, int value)
{
    return pin >= 0 && (value == 0 || value == 1) && Echo(QByteArray::number(value), PinFile(pin, "value"));
}

bool ShellGpioControl::Echo(const QByteArray& text, const QByteArray& file)
{
    bool finished = false;
    ShellCommand::Run("echo " + text + " > " + file, CommandTimeoutMs, &finished);
    // True means the echo ended within 30 s. The command's output is thrown away and its exit
    // status is never looked at.
    return finished;
}
