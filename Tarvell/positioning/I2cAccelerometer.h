#pragma once

#include "DebugFileLogger.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

// The instrument's three-axis accelerometer on I2C bus "/dev/i2c-3" (device 0x18): its
// readings become the roll and tilt of the instrument in degrees, corrected by the
// factory calibration file and smoothed over the last ten readings of each angle. The
// sensor hub's accelerometer thread is its only user after construction.
class I2cAccelerometer
{
public:
    // The no-value marker of an angle: the device did not give a reading.
    static constexpr double NoAngle = -500.0;

    // Opens the bus, configures the device and loads "tvln_cal.cal" from the working
    // directory. A missing bus, a silent device or a bad file never stop construction.
    I2cAccelerometer();
    ~I2cAccelerometer();
    I2cAccelerometer(const I2cAccelerometer&) = delete;
    I2cAccelerometer& operator=(const I2cAccelerometer&) = delete;

    // One reading each, smoothed over the angle's own last ten readings. A reading the
    // device does not give, or one without any direction (all corrected components
    // zero, so no angle can be worked out), yields NoAngle and leaves the average as
    // it was.
    double getAccRoll();
    double getAccTilt();

    // Axis counts x, y, z (12-bit, 1000 to the g). On failure: zeros, and *ok false.
    std::array<int16_t, 3> readRawAcceleration(bool* ok = nullptr);
    // The device's identity register. On failure: 0, and *ok false.
    uint8_t readIdentity(bool* ok = nullptr);
    // Writes one reading in g as "x, y, z" and a line end; 1 and nothing written when
    // the device gives no reading.
    int printRawAcceleration(std::ostream& out);

    // Reads the axis offsets and the optional 3 × 3 correction matrix. Returns 0 when
    // the offsets were loaded, 1 when not (missing offsets are then 0.0).
    int loadCalibrationFile(const QByteArray& path);

private:
    double offset(int axis) const;
    bool hasMatrix() const;
    static double average(double value, std::vector<double>& window, int32_t& count, int32_t& index);

    int m_bus = -1;
    std::vector<double> m_hardCalibration;
    std::vector<double> m_softCalibration;
    int32_t m_rollCount = 0;
    int32_t m_tiltCount = 0;
    std::vector<double> m_rollWindow;
    std::vector<double> m_tiltWindow;
    int32_t m_rollIndex = 0;
    int32_t m_tiltIndex = 0;
    DebugFileLogger m_logger;
};
