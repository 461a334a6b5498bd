#pragma once

#include "IAccelerometerModel.h"
#include "IApplicationSubModel.h"
#include "ITiltAndRollListener.h"

#include <QObject>

class IApplicationModel;
class MutableOrientation;

// An accelerometer model that needs no sensor, for running without the hardware: while
// measuring, it sweeps the measured orientation's tilt slowly between -5 and +5 degrees
// (the roll follows the same steps), and a calibration run completes on its own after a
// few ticks.
class AccelerometerTestModel : public QObject,
                               public IAccelerometerModel,
                               public IApplicationSubModel,
                               public ITiltAndRollListener
{
    Q_OBJECT

public:
    AccelerometerTestModel() = default;
    AccelerometerTestModel(const AccelerometerTestModel&) = delete;
    AccelerometerTestModel& operator=(const AccelerometerTestModel&) = delete;

    // The orientation's angles; 0 without one.
    double GetRoll() override;
    double GetTilt() override;
    bool HasTiltAndRoll() override;
    void SetOrientation(MutableOrientation* orientation) override;
    // Starts and stops the 200 ms sweep.
    void StartMeasuring() override;
    void StopMeasuring() override;
    void StartOffsetCalibration() override;
    void OffsetCalibrationTick() override;
    // Sampling: clears the offsets. Verification: sets unit gains and marks the
    // calibration valid. Either way the run ends.
    void CompleteOffsetCalibration() override;
    void CancelOffsetCalibration() override;
    bool IsOffsetCalibrationRunning() override;
    bool IsOffsetCalibrationSuccessful() override;
    float GetOffsetCalibrationProgress() override;
    void SetOffsetCalibrationMode(int mode) override;
    bool IsAvailable() override;
    int GetOffsetCalibrationMode() override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // The sweep makes its own angles; pairs from the GNSS model are ignored.
    void TiltAndRollUpdated(float tilt, float roll) override;

protected:
    // One sweep step, and one calibration step while a run is on.
    void timerEvent(QTimerEvent* event) override;

private:
    bool m_complete = false;
    bool m_running = false;
    IApplicationModel* m_applicationModel = nullptr;
    int m_calibrationMode = AccelerometerCalibrationModeSampling;
    MutableOrientation* m_orientation = nullptr;
    int m_timerId = -1;
    int m_tickCount = 0;
    double m_direction = 1.0;
};
