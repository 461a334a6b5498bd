#pragma once

#include "EffectSlot.h"
#include "IGpioControl.h"

namespace DeviceEffects
{
// The GPIO lines: the instrument writes them through the shell as its scripts do,
// every other host writes the values into the stand-in sysfs files under the root.
EffectSlot<IGpioControl>& Gpio();
}
