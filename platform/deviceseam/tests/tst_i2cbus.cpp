/*
 * Tests the simulated I2C bus: the default slot and ScopedEffect swapping, register writes through
 * the register pointer, 12-bit two's-complement axis counts, angles recovered from the counts,
 * kernel-like errno values on failure, and the time each transfer takes. A last test runs the
 * kernel bus on a plain file at the mapped device path. Helpers open the bus, address the
 * accelerometer and decode the three axis counts from six bytes read after setting the pointer to
 * 0x28.
 */
#include "DevicePath.h"
#include "I2cEffect.h"
#include "LinuxI2cBus.h"
#include "SimulatedI2cBus.h"
#include "TarvellTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>

namespace
{
constexpr double kRadiansToDegrees = 180.0 / 3.141592653589793;

// Opens the simulated bus and addresses the accelerometer.
int OpenAccelerometer(SimulatedI2cBus& bus)
{
    const int fd = bus.Open("/dev/i2c-3");
    // A descriptor is only returned once the accelerometer address has been selected.
    if (fd >= 0 && bus.SelectSlave(fd, SimulatedI2cBus::AccelerometerAddress) != 0)
        return -1;
    return fd;
}

// The three axis counts as the device reports them: 16-bit little-endian words with
// the 12-bit count in the upper bits.
bool ReadCounts(SimulatedI2cBus& bus, int fd, int counts[3])
{
    const uint8_t first = 0x28;
    uint8_t bytes[6] = {};
    // The single byte sets the register pointer; the six bytes then read hold x, y and z as
    // low/high pairs.
    if (bus.Write(fd, &first, 1) != 1 || bus.Read(fd, bytes, 6) != 6)
        return false;
    for (int axis = 0; axis < 3; ++axis)
        counts[axis] = int16_t(uint16_t(bytes[2 * axis] | bytes[2 * axis + 1] << 8)) >> 4;
    return true;
}
}

class TestI2cBus : public QObject
{
    Q_OBJECT

private slots:
    void aDevelopmentHostGetsTheSimulatedBus()
    {
        // A development host gets the simulated bus by default.
        QVERIFY(dynamic_cast<SimulatedI2cBus*>(&DeviceEffects::I2c().Get()) != nullptr);
        SimulatedI2cBus mine;
        {
            ScopedEffect<II2cBus> installed(DeviceEffects::I2c(), &mine);
            QCOMPARE(&DeviceEffects::I2c().Get(), static_cast<II2cBus*>(&mine));
        }
        // When the scope ends, the slot no longer hands out the bus that was installed.
        QVERIFY(&DeviceEffects::I2c().Get() != static_cast<II2cBus*>(&mine));
    }

    void registersAreWrittenAndReadThroughThePointer()
    {
        SimulatedI2cBus bus;
        // With zero latency, the many transfers of these tests do not slow the run.
        bus.SetTransferLatency(std::chrono::microseconds(0));
        const int fd = OpenAccelerometer(bus);
        QVERIFY(fd >= 0);

        // The first byte sets the register pointer, and the byte after it is stored there.
        const uint8_t configure[2] = {0x20, 0x3F};
        QCOMPARE(bus.Write(fd, configure, 2), ssize_t(2));
        const uint8_t twoAtOnce[3] = {0x22, 0x02, 0x80};
        // Each further value goes to the next register, so 0x02 lands in 0x22 and 0x80 in 0x23.
        QCOMPARE(bus.Write(fd, twoAtOnce, 3), ssize_t(3));
        QCOMPARE(bus.Register(0x20), uint8_t(0x3F));
        QCOMPARE(bus.Register(0x22), uint8_t(0x02));
        QCOMPARE(bus.Register(0x23), uint8_t(0x80));
        const std::vector<std::pair<int, int>> writes{{0x20, 0x3F}, {0x22, 0x02}, {0x23, 0x80}};
        // RegisterWrites keeps one register/value pair per stored byte, not one entry per Write
        // call.
        QCOMPARE(bus.RegisterWrites(), writes);

        const uint8_t identity = 0x0F;
        uint8_t value = 0;
        QCOMPARE(bus.Write(fd, &identity, 1), ssize_t(1));
        QCOMPARE(bus.Read(fd, &value, 1), ssize_t(1));
        QCOMPARE(value, SimulatedI2cBus::Identity);

        // The identity and the outputs belong to the device.
        const uint8_t overwrite[2] = {0x0F, 0x00};
        QCOMPARE(bus.Write(fd, overwrite, 2), ssize_t(2));
        // The write to 0x0F is accepted but leaves the identity unchanged.
        QCOMPARE(bus.Register(0x0F), SimulatedI2cBus::Identity);

        // Lying level at the start: all of gravity on z.
        int counts[3];
        QVERIFY(ReadCounts(bus, fd, counts));
        QCOMPARE(counts[0], 0);
        QCOMPARE(counts[1], 0);
        // At 1000 counts per g, lying level gives 1000 on z and 0 on the other axes.
        QCOMPARE(counts[2], 1000);
        QCOMPARE(bus.Close(fd), 0);
        QCOMPARE(bus.OpenDescriptors(), 0);
    }

    void countsAreTwelveBitTwosComplement_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::newRow("one") << 1 << 1 << 0x10 << 0x00;
        QTest::newRow("minus one") << -1 << -1 << 0xF0 << 0xFF;
        QTest::newRow("largest") << 2047 << 2047 << 0xF0 << 0x7F;
        QTest::newRow("smallest") << -2048 << -2048 << 0x00 << 0x80;
        // Counts beyond the 12-bit range saturate at 2047 or -2048.
        QTest::newRow("beyond the range") << 5000 << 2047 << 0xF0 << 0x7F;
        QTest::newRow("below the range") << -5000 << -2048 << 0x00 << 0x80;
    }
    void countsAreTwelveBitTwosComplement()
    {
        QFETCH(int, count);
        QFETCH(int, stored);
        QFETCH(int, low);
        QFETCH(int, high);
        SimulatedI2cBus bus;
        bus.SetTransferLatency(std::chrono::microseconds(0));
        // z gets the negated count, which saturates in the same way: a count of 5000 stores -2048,
        // which equals -clamp(5000, -2047, 2048).
        bus.SetCounts(count, 0, -count);
        // The register bytes hold the count shifted left by 4: a count of 1 becomes 0x0010, with
        // low byte 0x10 and high byte 0x00.
        QCOMPARE(int(bus.Register(0x28)), low);
        QCOMPARE(int(bus.Register(0x29)), high);
        const int fd = OpenAccelerometer(bus);
        int counts[3];
        QVERIFY(ReadCounts(bus, fd, counts));
        QCOMPARE(counts[0], stored);
        QCOMPARE(counts[1], 0);
        QCOMPARE(counts[2], -std::clamp(count, -2047, 2048));
        bus.Close(fd);
    }

    void anglesComeBackFromTheCounts_data()
    {
        QTest::addColumn<double>("roll");
        QTest::addColumn<double>("tilt");
        QTest::newRow("level") << 0.0 << 0.0;
        QTest::newRow("rolled 30") << 30.0 << 0.0;
        QTest::newRow("tilted -30") << 0.0 << -30.0;
        QTest::newRow("both") << 12.5 << -20.0;
        QTest::newRow("steep") << -45.0 << 40.0;
    }
    void anglesComeBackFromTheCounts()
    {
        QFETCH(double, roll);
        QFETCH(double, tilt);
        SimulatedI2cBus bus;
        bus.SetTransferLatency(std::chrono::microseconds(0));
        // The angles are turned into counts, and the counts are expected to give the same angles
        // back within 0.1 degrees.
        bus.SetAngles(roll, tilt);
        const int fd = OpenAccelerometer(bus);
        int c[3];
        QVERIFY(ReadCounts(bus, fd, c));
        bus.Close(fd);
        // Dividing by 1000 turns counts into g.
        const double x = c[0] / 1000.0;
        const double y = c[1] / 1000.0;
        const double z = c[2] / 1000.0;
        // The instrument's uncalibrated formulas (the x axis enters roll negated).
        const double measuredRoll = -std::atan(y / std::sqrt(x * x + z * z)) * kRadiansToDegrees;
        const double measuredTilt = -std::atan(x / std::sqrt(y * y + z * z)) * kRadiansToDegrees;
        // One count in a thousand is about 0.06°.
        QVERIFY2(std::fabs(measuredRoll - roll) < 0.1, qPrintable(QString::number(measuredRoll)));
        QVERIFY2(std::fabs(measuredTilt - tilt) < 0.1, qPrintable(QString::number(measuredTilt)));
        // Gravity stays one g.
        QVERIFY(std::fabs(std::sqrt(x * x + y * y + z * z) - 1.0) < 0.002);
    }

    void failuresLookLikeTheKernels()
    {
        SimulatedI2cBus bus;
        bus.SetTransferLatency(std::chrono::microseconds(0));
        uint8_t byte = 0x28;

        bus.SetBusPresent(false);
        errno = 0;
        // Without the bus, Open fails with ENOENT, as it would for a missing device node.
        QCOMPARE(bus.Open("/dev/i2c-3"), -1);
        QCOMPARE(errno, ENOENT);
        bus.SetBusPresent(true);

        errno = 0;
        // A descriptor that was never opened gives EBADF for both addressing and transfers.
        QCOMPARE(bus.SelectSlave(-1, 0x18), -1);
        QCOMPARE(errno, EBADF);
        QCOMPARE(bus.Write(12345, &byte, 1), ssize_t(-1));
        QCOMPARE(errno, EBADF);

        const int fd = bus.Open("/dev/i2c-3");
        QVERIFY(fd >= 0);
        // 0x80 lies beyond the 7-bit address range and gives EINVAL.
        QCOMPARE(bus.SelectSlave(fd, 0x80), -1);
        QCOMPARE(errno, EINVAL);
        // Nothing answers at another address.
        QCOMPARE(bus.SelectSlave(fd, 0x19), 0);
        QCOMPARE(bus.Write(fd, &byte, 1), ssize_t(-1));
        // A transfer that no device answers gives EREMOTEIO.
        QCOMPARE(errno, EREMOTEIO);
        QCOMPARE(bus.SelectSlave(fd, 0x18), 0);
        QCOMPARE(bus.Write(fd, &byte, 1), ssize_t(1));

        bus.SetDeviceAnswering(false);
        // With the device not answering, reads fail with EREMOTEIO; answering again makes them
        // succeed.
        QCOMPARE(bus.Read(fd, &byte, 1), ssize_t(-1));
        QCOMPARE(errno, EREMOTEIO);
        bus.SetDeviceAnswering(true);
        QCOMPARE(bus.Read(fd, &byte, 1), ssize_t(1));

        // A cable that comes loose after two more transfers.
        bus.DisconnectAfter(2);
        QCOMPARE(bus.Write(fd, &byte, 1), ssize_t(1));
        QCOMPARE(bus.Read(fd, &byte, 1), ssize_t(1));
        // The third transfer after DisconnectAfter(2) fails, and the one after it fails too.
        QCOMPARE(bus.Write(fd, &byte, 1), ssize_t(-1));
        QCOMPARE(bus.Read(fd, &byte, 1), ssize_t(-1));
        // Setting the device answering again brings transfers back after the disconnect.
        bus.SetDeviceAnswering(true);
        QCOMPARE(bus.Read(fd, &byte, 1), ssize_t(1));

        QCOMPARE(bus.Close(fd), 0);
        // A second Close of the same descriptor gives EBADF.
        QCOMPARE(bus.Close(fd), -1);
        QCOMPARE(errno, EBADF);
    }

    void everyTransferTakesBusTime()
    {
        SimulatedI2cBus bus;
        // Five writes, five reads and one unanswered read make 11 transfers, so at 2 ms each at
        // least 22 ms must pass.
        bus.SetTransferLatency(std::chrono::microseconds(2000));
        const int fd = OpenAccelerometer(bus);
        const int before = bus.Transfers();
        QElapsedTimer timer;
        timer.start();
        uint8_t byte = 0x28;
        for (int i = 0; i < 5; ++i) {
            bus.Write(fd, &byte, 1);
            bus.Read(fd, &byte, 1);
        }
        // Unanswered transfers take their time too.
        bus.SetDeviceAnswering(false);
        bus.Read(fd, &byte, 1);
        QVERIFY2(timer.elapsed() >= 22, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(bus.Transfers() - before, 11);
        bus.Close(fd);
    }

    // The kernel implementation works on the device path under the stand-in root; a
    // plain file there is no I2C adapter, so addressing a device is refused.
    void theKernelBusUsesTheMappedPath()
    {
        const QString hostPath = DevicePath::Map(QStringLiteral("/dev/i2c-3"));
        // Tests run under a temporary root, so the mapped path differs from the instrument path.
        QVERIFY(hostPath != QStringLiteral("/dev/i2c-3"));
        LinuxI2cBus bus;
        errno = 0;
        QCOMPARE(bus.Open("/dev/i2c-3"), -1);
        // No file exists at the mapped path yet, so Open fails with ENOENT.
        QCOMPARE(errno, ENOENT);

        QVERIFY(QDir().mkpath(QFileInfo(hostPath).path()));
        QFile file(hostPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const int fd = bus.Open("/dev/i2c-3");
        QVERIFY(fd >= 0);
        QCOMPARE(bus.SelectSlave(fd, 0x18), -1);
        // The addressing ioctl on a plain file fails with ENOTTY.
        QCOMPARE(errno, ENOTTY);
        const uint8_t bytes[2] = {0x20, 0x3F};
        QCOMPARE(bus.Write(fd, bytes, 2), ssize_t(2));
        QCOMPARE(bus.Close(fd), 0);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The two bytes written went straight into the file.
        QCOMPARE(file.readAll(), QByteArray("\x20\x3F"));
    }
};

TARVELL_TEST_MAIN(TestI2cBus)
#include "tst_i2cbus.moc"
