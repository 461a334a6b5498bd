/*
 * Turns the device seam's I2C bus into register transactions. Each public function first selects
 * the slave address, then writes register numbers and moves data bytes. Each returns 1 as soon as
 * any step fails. The three helpers turn the seam's return codes into booleans, and a transfer
 * counts only when every requested byte moved.
 */
#include "I2cRegisters.h"

#include "I2cEffect.h"

#include <cstdio>

namespace
{
II2cBus& Bus()
{
    return DeviceEffects::I2c().Get();
}

bool Address(int descriptor, uint8_t address)
{
    return Bus().SelectSlave(descriptor, address) == 0;
}

bool WriteAll(int descriptor, const uint8_t* data, size_t length)
{
    // A short write and a negative return both differ from the length, so both fail.
    return Bus().Write(descriptor, data, length) == ssize_t(length);
}

bool ReadAll(int descriptor, uint8_t* buffer, size_t length)
{
    return Bus().Read(descriptor, buffer, length) == ssize_t(length);
}
}

int i2cWriteRegister(int descriptor, uint8_t address, uint8_t reg, uint8_t value)
{
    if (!Address(descriptor, address))
        return 1;
    const uint8_t transfer[2] = {reg, value};
    if (!WriteAll(descriptor, transfer, sizeof transfer)) {
        std::printf("Error in writing value 0x%x to register 0x%x in sensor 0x%x\n", value, reg, address);
        return 1;
    }
    return 0;
}

int i2cReadRegisters(int descriptor, uint8_t address, uint8_t firstRegister, uint8_t* buffer,
                     int count)
{
    // A count of zero or less succeeds at once, without addressing the device or touching the
    // buffer.
    if (count < 1)
        return 0;
    if (!Address(descriptor, address))
        return 1;
    for (int i = 0; i < count; ++i) {
        // The register number wraps in eight bits: starting at 0xFE with a count of 3 reads 0xFE,
        // 0xFF and then 0x00. The buffer must hold count bytes.
        const uint8_t reg = uint8_t(firstRegister + i);
        if (!WriteAll(descriptor, &reg, 1) || !ReadAll(descriptor, buffer + i, 1))
            return 1;
    }
    return 0;
}

int i2cReadBlock(int descriptor, uint8_t address, uint8_t reg, uint8_t* buffer, int length)
{
    if (!Address(descriptor, address))
        return 1;
    if (!WriteAll(descriptor, &reg, 1)) {
        std::printf("Error in selecting register 0x%x in sensor 0x%x\n", reg, address);
        return 1;
    }
    // A negative length would read past any buffer.
    if (length < 0 || !ReadAll(descriptor, buffer, size_t(length)))
        return 1;
    return 0;
}

int i2cSelectMuxChannels(int descriptor, uint8_t muxAddress, uint8_t channelMask)
{
    if (!Address(descriptor, muxAddress))
        return 1;
    // The mask goes out as the only byte, with no register number before it.
    if (!WriteAll(descriptor, &channelMask, 1)) {
        std::printf("Error in configuring MUX 0x%x channels to 0x%x\n", muxAddress, channelMask);
        return 1;
    }
    return 0;
}

int i2cReadWordRegisters(int descriptor, uint8_t address, uint16_t firstRegister, uint8_t* buffer,
                         int count)
{
    // With a count of zero or less the loop does not run, so the device is still addressed and 0
    // is returned.
    if (!Address(descriptor, address))
        return 1;
    for (int i = 0; i < count; ++i) {
        const uint16_t reg = uint16_t(firstRegister + i);
        // The 16-bit register is sent high byte first: 0x1234 goes out as 0x12, 0x34. Its two data
        // bytes land at buffer[2i] and buffer[2i+1].
        const uint8_t registerAddress[2] = {uint8_t(reg >> 8), uint8_t(reg & 0xFF)};
        if (!WriteAll(descriptor, registerAddress, sizeof registerAddress)
            || !ReadAll(descriptor, buffer + 2 * i, 2))
            return 1;
    }
    return 0;
}
