#pragma once

#include <QtGlobal>

// Reads a hardware register of the instrument's processor through "/dev/mem": one page
// of physical memory is mapped, one byte read and the page unmapped again. Mapping
// physical memory on any other machine would read (or, shared read-write, disturb) that
// machine's hardware, so it is a device effect.
class IPhysicalMemory
{
public:
    enum class Result
    {
        Read,            // *value holds the byte
        DeviceNotOpened, // "/dev/mem" could not be opened
        PageNotMapped,   // the page could not be mapped; nothing was read
    };

    virtual ~IPhysicalMemory() = default;
    // pageAddress is page aligned; offset lies inside that page.
    virtual Result ReadByte(quint64 pageAddress, quint32 offset, quint8* value) = 0;
};
