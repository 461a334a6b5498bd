#pragma once

#include "IAccelerometerModel.h"

// An accelerometer for tests of the screens that switch it on and off: it counts the
// starts and stops of the measuring and has no calibration of its own.
class RecordingAccelerometerModel : public IAccelerometerModel
{
public:
    double GetRoll() override { return 0.0; }
    double GetTilt() override { return 0.0; }
    bool HasTiltAndRoll() override { return false; }
    void SetOrientation(MutableOrientation*) override {}
    void StartMeasuring() override
    {
        ++starts;
        measuring = true;
    }
    void StopMeasuring() override
    {
        ++stops;
        measuring = false;
    }
    void StartOffsetCalibration() override {}
    void OffsetCalibrationTick() override {}
    void CompleteOffsetCalibration() override {}
    void CancelOffsetCalibration() override {}
    bool IsOffsetCalibrationRunning() override { return false; }
    bool IsOffsetCalibrationSuccessful() override { return false; }
    float GetOffsetCalibrationProgress() override { return 0.0f; }
    void SetOffsetCalibrationMode(int) override {}
    bool IsAvailable() override { return true; }
    int GetOffsetCalibrationMode() override { return AccelerometerCalibrationModeSampling; }

    int starts = 0;
    int stops = 0;
    bool measuring = false;
};
