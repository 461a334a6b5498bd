#pragma once

// Receives the instrument's tilt and roll as the GNSS model publishes them on its tick:
// from the accelerometer with the dual-antenna receiver, from the receiver's own attitude
// with the serial receiver. Angles in degrees.
class ITiltAndRollListener
{
public:
    virtual void TiltAndRollUpdated(float tilt, float roll) = 0;

    virtual ~ITiltAndRollListener() = default;
};
