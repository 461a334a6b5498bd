#pragma once

#include "EffectSlot.h"
#include "II2cBus.h"

namespace DeviceEffects
{
// The I2C buses: the kernel's i2c-dev devices on the instrument, a bus with a
// simulated accelerometer on every other host.
EffectSlot<II2cBus>& I2c();
}
