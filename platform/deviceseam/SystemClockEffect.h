#pragma once

#include "EffectSlot.h"
#include "ISystemClock.h"

namespace DeviceEffects
{
// The system clock: the kernel's on the instrument, a simulated one on every other host.
EffectSlot<ISystemClock>& Clock();
}
