/*
 * Simulates the accelerometer bus entirely in memory. All open descriptors share one 256-byte
 * register array, while each descriptor keeps its own selected address and register pointer.
 * Settings control whether the bus is present, whether the device answers, a disconnection after a
 * number of transfers, and the latency of each transfer. Every public method takes the one mutex.
 * Write and Read do their work under the mutex and then release it before sleeping, so the latency
 * never blocks the setters or the inspectors.
 */
#include "SimulatedI2cBus.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{
// The output registers hold x, y and z as low and high byte pairs: x at 0x28 and 0x29, y at 0x2A
// and 0x2B, z at 0x2C and 0x2D.
constexpr int kFirstOutputRegister = 0x28;
constexpr int kLastOutputRegister = 0x2D;
constexpr int kIdentityRegister = 0x0F;
constexpr double kCountsPerG = 1000.0;

// Written bytes aimed at these registers are skipped, but the pointer still moves past them.
bool ReadOnly(int reg)
{
    return reg == kIdentityRegister || (reg >= kFirstOutputRegister && reg <= kLastOutputRegister);
}

// Keeps a count within the signed 12-bit range -2048 to 2047. For example, 3000 becomes 2047 and
// -3000 becomes -2048.
int Clamp12Bit(long count)
{
    return int(std::clamp<long>(count, -2048, 2047));
}
}

SimulatedI2cBus::SimulatedI2cBus()
{
    // Every other register starts at zero, apart from the three output pairs set just below.
    m_registers[kIdentityRegister] = Identity;
    // Lying level: all of gravity on the z axis.
    StoreCounts(0, 0, 1000);
}

int SimulatedI2cBus::Open(const char* /*devicePath*/)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_busPresent) {
        errno = ENOENT;
        return -1;
    }
    // Descriptors start at 1000 and only ever count up, so a closed descriptor is never handed out
    // again.
    const int descriptor = m_nextDescriptor++;
    // A new handle has address 0, so its transfers fail until SelectSlave chooses 0x18.
    m_handles[descriptor] = Handle{};
    return descriptor;
}

int SimulatedI2cBus::Close(int descriptor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Closing an unknown or already closed descriptor fails with EBADF, as close does.
    if (m_handles.erase(descriptor) == 0) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

int SimulatedI2cBus::SelectSlave(int descriptor, int address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto handle = m_handles.find(descriptor);
    if (handle == m_handles.end()) {
        errno = EBADF;
        return -1;
    }
    // Any 7-bit address is accepted. An address with no device behind it shows up only later, as
    // EREMOTEIO on the next transfer.
    if (address < 0 || address > 0x7F) {
        errno = EINVAL;
        return -1;
    }
    handle->second.address = address;
    return 0;
}

// Runs with the mutex already held. An unknown descriptor is refused before anything is counted.
// Every other attempt counts, whatever its address.
bool SimulatedI2cBus::Transfer(int descriptor, Handle** handle)
{
    auto found = m_handles.find(descriptor);
    if (found == m_handles.end()) {
        errno = EBADF;
        return false;
    }
    ++m_transfers;
    // The countdown ticks for transfers to any address. With DisconnectAfter(2), the first two
    // transfers take the count from 2 to 0 and succeed. The third finds 0, turns answering off and
    // fails, and so does every transfer after it until SetDeviceAnswering is called.
    if (m_answersLeft == 0)
        m_answering = false;
    if (m_answersLeft > 0)
        --m_answersLeft;
    // A handle on another address gets the same no-acknowledge error as a silent device.
    if (!m_answering || found->second.address != AccelerometerAddress) {
        errno = EREMOTEIO;
        return false;
    }
    *handle = &found->second;
    return true;
}

// The first byte only moves the pointer. Each later byte is stored at the pointer, and the pointer
// then advances, wrapping from 0xFF to 0x00. For example, {0x20, 0x57, 0x00} stores 0x57 at 0x20
// and 0x00 at 0x21 and leaves the pointer at 0x22. A zero-length write still counts as a transfer
// and returns 0.
ssize_t SimulatedI2cBus::Write(int descriptor, const void* data, size_t length)
{
    ssize_t result = -1;
    int error = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Handle* handle = nullptr;
        if (!Transfer(descriptor, &handle)) {
            error = errno;
        } else {
            const auto* bytes = static_cast<const uint8_t*>(data);
            if (length > 0) {
                handle->pointer = bytes[0];
                for (size_t i = 1; i < length; ++i) {
                    if (!ReadOnly(handle->pointer)) {
                        m_registers[size_t(handle->pointer)] = bytes[i];
                        m_writes.emplace_back(handle->pointer, bytes[i]);
                    }
                    handle->pointer = (handle->pointer + 1) & 0xFF;
                }
            }
            result = ssize_t(length);
        }
    }
    Wait();
    // errno is captured under the lock and set again after the sleep, so the caller sees this
    // transfer's result. Success leaves errno at 0.
    errno = error;
    return result;
}

ssize_t SimulatedI2cBus::Read(int descriptor, void* buffer, size_t length)
{
    ssize_t result = -1;
    int error = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Handle* handle = nullptr;
        if (!Transfer(descriptor, &handle)) {
            error = errno;
        } else {
            auto* bytes = static_cast<uint8_t*>(buffer);
            // Reading copies registers from the pointer on. For example, a six-byte read after the
            // one-byte write {0x28} returns x, y and z, each low byte first.
            for (size_t i = 0; i < length; ++i) {
                bytes[i] = m_registers[size_t(handle->pointer)];
                handle->pointer = (handle->pointer + 1) & 0xFF;
            }
            result = ssize_t(length);
        }
    }
    Wait();
    errno = error;
    return result;
}

void SimulatedI2cBus::SetAngles(double roll, double tilt)
{
    constexpr double kDegreesToRadians = 3.141592653589793 / 180.0;
    // Tilt = -atan(x / sqrt(y² + z²)) and roll = -atan(y / sqrt(x² + z²)) for a unit
    // gravity vector give x = -sin(tilt), y = -sin(roll).
    const double x = -std::sin(tilt * kDegreesToRadians);
    const double y = -std::sin(roll * kDegreesToRadians);
    // Clamping at zero keeps z real when both angles are large. For example, 60 and 60 give x² +
    // y² = 1.5, so z = 0. Tilt 30 with roll 0 gives -500, 0 and 866 counts.
    const double z = std::sqrt(std::max(0.0, 1.0 - x * x - y * y));
    std::lock_guard<std::mutex> lock(m_mutex);
    StoreCounts(int(std::lround(x * kCountsPerG)), int(std::lround(y * kCountsPerG)),
                int(std::lround(z * kCountsPerG)));
}

void SimulatedI2cBus::SetCounts(int x, int y, int z)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    StoreCounts(x, y, z);
}

// Callers hold the mutex, except the constructor. For example, -500 is 0xFE0C as a 16-bit word.
// Shifted left 4 bits it becomes 0xE0C0, stored as 0xC0 and then 0xE0.
void SimulatedI2cBus::StoreCounts(int x, int y, int z)
{
    const int counts[3] = {Clamp12Bit(x), Clamp12Bit(y), Clamp12Bit(z)};
    for (int axis = 0; axis < 3; ++axis) {
        // The 12-bit count sits left-aligned in a 16-bit two's-complement word.
        const auto word = static_cast<uint16_t>(static_cast<uint16_t>(counts[axis]) << 4);
        m_registers[size_t(kFirstOutputRegister + 2 * axis)] = uint8_t(word & 0xFF);
        m_registers[size_t(kFirstOutputRegister + 2 * axis + 1)] = uint8_t(word >> 8);
    }
}

void SimulatedI2cBus::SetBusPresent(bool present)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_busPresent = present;
}

void SimulatedI2cBus::SetDeviceAnswering(bool answering)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answering = answering;
    // Setting answering also cancels any pending disconnection countdown.
    m_answersLeft = -1;
}

void SimulatedI2cBus::DisconnectAfter(int transfers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A negative count becomes 0, so the very next transfer already fails.
    m_answersLeft = std::max(0, transfers);
}

void SimulatedI2cBus::SetTransferLatency(std::chrono::microseconds latency)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_latency = latency;
}

void SimulatedI2cBus::Wait() const
{
    std::chrono::microseconds latency;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        latency = m_latency;
    }
    // A zero or negative latency skips the sleep entirely.
    if (latency.count() > 0)
        std::this_thread::sleep_for(latency);
}

uint8_t SimulatedI2cBus::Register(int reg) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the low 8 bits of reg are used, so Register(0x128) reads register 0x28.
    return m_registers[size_t(reg & 0xFF)];
}

std::vector<std::pair<int, int>> SimulatedI2cBus::RegisterWrites() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy, so the caller's list does not change with later writes.
    return m_writes;
}

int SimulatedI2cBus::Transfers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_transfers;
}

int SimulatedI2cBus::OpenDescriptors() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts the descriptors that are open and not yet closed.
    return int(m_handles.size());
}
