#pragma once

#include <cstdint>

// Register transactions with devices on an I2C bus opened through the device seam.
// Each function first addresses the device (7-bit address) and returns 0 on success,
// 1 on failure; failures of the transfers themselves are reported on standard output
// where noted.

// Writes one register: the register number and the value in one transfer. Reports
// "Error in writing value 0x.. to register 0x.. in sensor 0x..".
int i2cWriteRegister(int descriptor, uint8_t address, uint8_t reg, uint8_t value);

// Reads `count` consecutive registers one at a time (register number, then one byte).
int i2cReadRegisters(int descriptor, uint8_t address, uint8_t firstRegister, uint8_t* buffer,
                     int count);

// Reads `length` bytes in one transfer after selecting the register. Reports "Error in
// selecting register 0x.. in sensor 0x.." when the register cannot be selected; fewer
// bytes than asked for is a failure.
int i2cReadBlock(int descriptor, uint8_t address, uint8_t reg, uint8_t* buffer, int length);

// Connects the channels in `channelMask` through the I2C multiplexer at `muxAddress`.
// Reports "Error in configuring MUX 0x.. channels to 0x..".
int i2cSelectMuxChannels(int descriptor, uint8_t muxAddress, uint8_t channelMask);

// Reads `count` consecutive 16-bit-addressed registers (address sent high byte first),
// two bytes each; the buffer holds 2 × count bytes, register after register.
int i2cReadWordRegisters(int descriptor, uint8_t address, uint16_t firstRegister, uint8_t* buffer,
                         int count);
