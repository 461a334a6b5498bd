#pragma once

#include "ObservableModel.h"

class MutableOrientation;

// Which run of the two-step tilt and roll offset calibration comes next.
enum AccelerometerCalibrationMode : int
{
    // The instrument lies level; the run measures new offsets.
    AccelerometerCalibrationModeSampling = 0,
    // The handle lies flat on the 13 degree reference; the run checks the new offsets.
    AccelerometerCalibrationModeVerification = 1,
};

// The instrument's tilt and roll, filtered and corrected by the stored offsets, written
// into the measured orientation; and the offset calibration that the calibration screen
// drives: a sampling run, then a verification run that saves the new offsets.
class IAccelerometerModel : public ObservableModel
{
public:
    // Degrees, filtered, offsets applied.
    virtual double GetRoll() = 0;
    virtual double GetTilt() = 0;
    // True once a tilt and roll pair has arrived.
    virtual bool HasTiltAndRoll() = 0;
    // The measured orientation that receives tilt and roll; not owned.
    virtual void SetOrientation(MutableOrientation* orientation) = 0;
    virtual void StartMeasuring() = 0;
    virtual void StopMeasuring() = 0;
    // Starts a run of the current mode.
    virtual void StartOffsetCalibration() = 0;
    // One step of the run; the model's own timer calls it.
    virtual void OffsetCalibrationTick() = 0;
    // Sampling: works out the new offsets. Verification: saves them, only when the run
    // succeeded.
    virtual void CompleteOffsetCalibration() = 0;
    virtual void CancelOffsetCalibration() = 0;
    // True from the start of a run until it fails or is cancelled; stays true after success.
    virtual bool IsOffsetCalibrationRunning() = 0;
    virtual bool IsOffsetCalibrationSuccessful() = 0;
    // Percent of the run done, 0 to 100.
    virtual float GetOffsetCalibrationProgress() = 0;
    // An AccelerometerCalibrationMode; other values are ignored.
    virtual void SetOffsetCalibrationMode(int mode) = 0;
    virtual bool IsAvailable() = 0;
    virtual int GetOffsetCalibrationMode() = 0;

    virtual ~IAccelerometerModel() = default;
};
