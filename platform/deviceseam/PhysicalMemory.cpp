/*
 * Reads one byte of physical memory in one of two ways. The real way maps a page of the mapped
 * "/dev/mem" path. The other way is a recorder that logs each request under a mutex and answers
 * with a preset byte and outcome. The effect slot pairs the two.
 */
#include "PhysicalMemory.h"

#include "DevicePath.h"

#include <QMutexLocker>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

IPhysicalMemory::Result DevicePhysicalMemory::ReadByte(quint64 pageAddress, quint32 offset, quint8* value)
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    // Bad arguments give PageNotMapped before the device is opened. For example, with 4096-byte
    // pages, offset 4096 is refused, and so is page address 0x1800, which is not aligned.
    if (!value || pageSize <= 0 || offset >= quint64(pageSize) || pageAddress % quint64(pageSize) != 0)
        return Result::PageNotMapped;

    const QByteArray device = DevicePath::Map("/dev/mem");
    int fd;
    // open is tried again only when a signal interrupts it (EINTR). Any other failure gives
    // DeviceNotOpened.
    do {
        fd = open(device.constData(), O_RDWR | O_SYNC | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Result::DeviceNotOpened;

    // A plain file standing in for the device must reach past the page: touching a
    // mapped page beyond the end of a file kills the process.
    struct stat status;
    if (fstat(fd, &status) != 0
        || (S_ISREG(status.st_mode) && quint64(status.st_size) < pageAddress + quint64(pageSize))) {
        close(fd);
        return Result::PageNotMapped;
    }

    // If the mapping fails, the descriptor is closed before returning, so every path out of this
    // method closes it.
    void* page = mmap(nullptr, size_t(pageSize), PROT_READ | PROT_WRITE, MAP_SHARED, fd, off_t(pageAddress));
    if (page == MAP_FAILED) {
        close(fd);
        return Result::PageNotMapped;
    }
    *value = *(static_cast<volatile const quint8*>(page) + offset);
    // The page is unmapped only after the byte has been copied out, because the pointer is invalid
    // once the page is unmapped.
    munmap(page, size_t(pageSize));
    close(fd);
    return Result::Read;
}

IPhysicalMemory::Result RecordingPhysicalMemory::ReadByte(quint64 pageAddress, quint32 offset, quint8* value)
{
    QMutexLocker lock(&m_mutex);
    // Each call is logged, even when the preset result is a failure. The byte is written only for
    // Read and only when the pointer is not null.
    m_accesses.append({pageAddress, offset});
    if (m_result == Result::Read && value)
        *value = m_value;
    return m_result;
}

void RecordingPhysicalMemory::SetValue(quint8 value)
{
    QMutexLocker lock(&m_mutex);
    m_value = value;
}

void RecordingPhysicalMemory::SetResult(Result result)
{
    QMutexLocker lock(&m_mutex);
    m_result = result;
}

QList<RecordingPhysicalMemory::Access> RecordingPhysicalMemory::Accesses() const
{
    QMutexLocker lock(&m_mutex);
    return m_accesses;
}

namespace DeviceEffects
{
// A function-local static, so the slot is built once, on the first call, and then shared.
EffectSlot<IPhysicalMemory>& PhysicalMemory()
{
    static EffectSlot<IPhysicalMemory> slot([] { return std::make_unique<DevicePhysicalMemory>(); },
                                            [] { return std::make_unique<RecordingPhysicalMemory>(); });
    return slot;
}
}
