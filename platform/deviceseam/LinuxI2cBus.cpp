/*
 * Hands each bus call straight to the matching system call, so results and errno are the kernel's
 * own. Only the open path is first mapped through DevicePath.
 */
#include "LinuxI2cBus.h"

#include "DevicePath.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <sys/ioctl.h>
#include <unistd.h>

int LinuxI2cBus::Open(const char* devicePath)
{
    return ::open(DevicePath::Map(devicePath).constData(), O_RDWR | O_CLOEXEC);
}

int LinuxI2cBus::Close(int descriptor)
{
    return ::close(descriptor);
}

int LinuxI2cBus::SelectSlave(int descriptor, int address)
{
    // A non-negative ioctl result becomes 0, which fits the interface's 0 or -1 contract.
    return ::ioctl(descriptor, I2C_SLAVE, static_cast<unsigned long>(address)) < 0 ? -1 : 0;
}

ssize_t LinuxI2cBus::Write(int descriptor, const void* data, size_t length)
{
    return ::write(descriptor, data, length);
}

ssize_t LinuxI2cBus::Read(int descriptor, void* buffer, size_t length)
{
    return ::read(descriptor, buffer, length);
}
