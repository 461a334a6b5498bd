#pragma once

#include "II2cBus.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

// An I2C bus with the instrument's three-axis accelerometer on it, for development
// hosts and tests. The device answers at 7-bit address 0x18 with a register map: a
// written first byte sets the register pointer, further written bytes fill registers
// from there, and reads return registers from the pointer on, the pointer advancing
// with every byte. The axis output registers 0x28 to 0x2D (x, y, z, low byte first)
// hold 12-bit counts, 1000 to the g, in the upper bits of each 16-bit word; 0x0F holds
// the identity. Every transfer takes a little bus time, as on the instrument, so that a
// reading loop does not spin.
class SimulatedI2cBus : public II2cBus
{
public:
    static constexpr int AccelerometerAddress = 0x18;
    static constexpr uint8_t Identity = 0x33;

    SimulatedI2cBus();

    int Open(const char* devicePath) override;
    int Close(int descriptor) override;
    int SelectSlave(int descriptor, int address) override;
    ssize_t Write(int descriptor, const void* data, size_t length) override;
    ssize_t Read(int descriptor, void* buffer, size_t length) override;

    // Holds the instrument at a roll and tilt in degrees: gravity is spread over the
    // axes so that an uncalibrated reading gives these angles back (roll from the y
    // axis, tilt from the x axis, both with the sign the accelerometer reading has; the
    // alignment screen shows the roll the other way round).
    void SetAngles(double roll, double tilt);
    // Sets the raw counts of the three axes (1000 to the g; kept within 12 bits).
    void SetCounts(int x, int y, int z);

    // Without the bus, opening fails (ENOENT).
    void SetBusPresent(bool present);
    // A device that does not answer fails every transfer (EREMOTEIO, no acknowledge).
    void SetDeviceAnswering(bool answering);
    // The device answers that many more transfers and then stops, as when its cable
    // comes loose in the middle of a reading.
    void DisconnectAfter(int transfers);
    // Bus time of every read and write (1 ms unless set).
    void SetTransferLatency(std::chrono::microseconds latency);

    uint8_t Register(int reg) const;
    // Every register written, with its value, in the order written.
    std::vector<std::pair<int, int>> RegisterWrites() const;
    // Reads and writes attempted so far, answered or not.
    int Transfers() const;
    int OpenDescriptors() const;

private:
    struct Handle
    {
        int address = 0;
        int pointer = 0;
    };

    void StoreCounts(int x, int y, int z);
    // Counts one transfer; false (errno set) when it cannot reach the device.
    bool Transfer(int descriptor, Handle** handle);
    void Wait() const;

    mutable std::mutex m_mutex;
    std::array<uint8_t, 256> m_registers{};
    std::map<int, Handle> m_handles;
    std::vector<std::pair<int, int>> m_writes;
    int m_nextDescriptor = 1000;
    bool m_busPresent = true;
    bool m_answering = true;
    int m_answersLeft = -1; // -1: no limit
    int m_transfers = 0;
    std::chrono::microseconds m_latency{1000};
};
