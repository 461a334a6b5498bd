/*
 * Provides the one GPIO effect slot, which pairs the shell-driven control with the simulated
 * control that records its writes.
 */
#include "GpioEffect.h"

#include "ShellGpioControl.h"
#include "SimulatedGpioControl.h"

namespace DeviceEffects
{
EffectSlot<IGpioControl>& Gpio()
{
    // A function-local static, so the slot is built once, on the first call, and every caller gets
    // the same one.
    static EffectSlot<IGpioControl> slot([] { return std::make_unique<ShellGpioControl>(); },
                                         [] { return std::make_unique<SimulatedGpioControl>(); });
    return slot;
}
}
