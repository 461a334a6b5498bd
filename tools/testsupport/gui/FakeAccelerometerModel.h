#pragma once

#include "IAccelerometerModel.h"

#include <QStringList>

// An accelerometer for tests of the calibration wizard and of the screens that switch the
// measuring on and off: the state of the offset calibration run is what the test sets;
// every request is logged ("SetMode 0", "Start", "Complete", "Cancel", "StartMeasuring",
// "StopMeasuring") and the starts and stops of the measuring are counted. A start sets the
// run going, unsuccessful and at 0 percent, as the real model does.
class FakeAccelerometerModel : public IAccelerometerModel
{
public:
    double GetRoll() override { return roll; }
    double GetTilt() override { return tilt; }
    bool HasTiltAndRoll() override { return true; }
    void SetOrientation(MutableOrientation*) override {}
    void StartMeasuring() override
    {
        calls.append(QStringLiteral("StartMeasuring"));
        ++starts;
        measuring = true;
    }
    void StopMeasuring() override
    {
        calls.append(QStringLiteral("StopMeasuring"));
        ++stops;
        measuring = false;
    }
    void StartOffsetCalibration() override
    {
        calls.append(QStringLiteral("Start"));
        running = true;
        successful = false;
        progress = 0.0f;
    }
    void OffsetCalibrationTick() override {}
    void CompleteOffsetCalibration() override { calls.append(QStringLiteral("Complete")); }
    void CancelOffsetCalibration() override
    {
        calls.append(QStringLiteral("Cancel"));
        running = false;
        successful = false;
    }
    bool IsOffsetCalibrationRunning() override { return running; }
    bool IsOffsetCalibrationSuccessful() override { return successful; }
    float GetOffsetCalibrationProgress() override { return progress; }
    void SetOffsetCalibrationMode(int newMode) override
    {
        calls.append(QStringLiteral("SetMode %1").arg(newMode));
        if (newMode == 0 || newMode == 1)
            mode = newMode;
    }
    bool IsAvailable() override { return available; }
    int GetOffsetCalibrationMode() override { return mode; }

    double roll = 0.0;
    double tilt = 0.0;
    bool running = false;
    bool successful = false;
    float progress = 0.0f;
    bool available = true;
    int mode = 0;
    QStringList calls;
    int starts = 0;
    int stops = 0;
    bool measuring = false;
};
