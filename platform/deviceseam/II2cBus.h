#pragma once

#include <cstddef>
#include <sys/types.h>

// The Linux I2C character device as the instrument's sensors use it: open the bus,
// choose the device that the following transfers address (the I2C_SLAVE request), and
// plain writes and reads, each one bus transaction. Results follow the system calls:
// a descriptor or a byte count, or -1 with errno set.
class II2cBus
{
public:
    virtual ~II2cBus() = default;
    // Opens an instrument bus device such as "/dev/i2c-3" for reading and writing.
    virtual int Open(const char* devicePath) = 0;
    virtual int Close(int descriptor) = 0;
    // Addresses the 7-bit device `address` in the transfers that follow.
    virtual int SelectSlave(int descriptor, int address) = 0;
    virtual ssize_t Write(int descriptor, const void* data, size_t length) = 0;
    virtual ssize_t Read(int descriptor, void* buffer, size_t length) = 0;
};
