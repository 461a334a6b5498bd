#pragma once

#include "II2cBus.h"

// The instrument's I2C buses through the kernel's i2c-dev interface. The device path
// is mapped under the stand-in root, so this never reaches a host's own buses.
class LinuxI2cBus : public II2cBus
{
public:
    int Open(const char* devicePath) override;
    int Close(int descriptor) override;
    int SelectSlave(int descriptor, int address) override;
    ssize_t Write(int descriptor, const void* data, size_t length) override;
    ssize_t Read(int descriptor, void* buffer, size_t length) override;
};
