#pragma once

#include "EffectSlot.h"
#include "INetworkInterfaces.h"
#include "IProcessLauncher.h"

// The device effects of the instrument, one slot each. Code reaches an effect only
// through its slot; the instrument gets the real implementation, every other host
// the simulated one.
namespace DeviceEffects
{
EffectSlot<IProcessLauncher>& Processes();
EffectSlot<INetworkInterfaces>& NetworkInterfaces();
}
