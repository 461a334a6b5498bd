/*
 * Provides the one I2C effect slot, which pairs the kernel i2c-dev bus with the simulated
 * accelerometer bus.
 */
#include "I2cEffect.h"

#include "LinuxI2cBus.h"
#include "SimulatedI2cBus.h"

namespace DeviceEffects
{
EffectSlot<II2cBus>& I2c()
{
    static EffectSlot<II2cBus> slot([] { return std::make_unique<LinuxI2cBus>(); },
                                    [] { return std::make_unique<SimulatedI2cBus>(); });
    return slot;
}
}
