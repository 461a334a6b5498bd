// The accelerometer's calibration file is whatever was written onto the instrument:
// any bytes at all. Loading it must never crash, and the angles it corrects must stay
// angles (within ±90°; a reading without a direction may give no number).
#include "I2cAccelerometer.h"
#include "I2cEffect.h"
#include "SimulatedI2cBus.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace
{
SimulatedI2cBus* bus = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // A stand-in root and working directory of our own: nothing of the host is touched.
    static QTemporaryDir root;
    if (!root.isValid())
        abort();
    qputenv("TARVELL_ROOT", root.path().toLocal8Bit());
    if (chdir(root.path().toLocal8Bit().constData()) != 0)
        abort();
    static SimulatedI2cBus simulated;
    simulated.SetTransferLatency(std::chrono::microseconds(0));
    simulated.SetCounts(120, -340, 910);
    DeviceEffects::I2c().Install(&simulated);
    bus = &simulated;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile file(QStringLiteral("tvln_cal.cal"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    I2cAccelerometer accelerometer;
    const double roll = accelerometer.getAccRoll();
    const double tilt = accelerometer.getAccTilt();
    if (std::fabs(roll) > 90.0 || std::fabs(tilt) > 90.0)
        abort();
    const int loaded = accelerometer.loadCalibrationFile("tvln_cal.cal");
    if (loaded != 0 && loaded != 1)
        abort();
    return 0;
}
