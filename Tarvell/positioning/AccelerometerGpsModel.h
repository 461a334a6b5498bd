#pragma once

#include "IAccelerometerModel.h"
#include "IApplicationSubModel.h"
#include "ITiltAndRollListener.h"
#include "SinglePoleIIRLowPassFilter.h"

#include <QList>
#include <QObject>

class IApplicationModel;
class MutableOrientation;

// The instrument's tilt and roll as the GNSS model hands them on, corrected by the stored
// accelerometer offsets, filtered, and written into the measured orientation. It also runs
// the offset calibration: a sampling run with the instrument level measures new offsets,
// and a verification run with the handle flat on the 13 degree reference checks them and,
// when it passes, saves them to the preferences.
class AccelerometerGpsModel : public QObject,
                              public IAccelerometerModel,
                              public IApplicationSubModel,
                              public ITiltAndRollListener
{
    Q_OBJECT

public:
    AccelerometerGpsModel();
    AccelerometerGpsModel(const AccelerometerGpsModel&) = delete;
    AccelerometerGpsModel& operator=(const AccelerometerGpsModel&) = delete;

    double GetRoll() override;
    double GetTilt() override;
    bool HasTiltAndRoll() override;
    // A null orientation is refused and logged; the previous one stays.
    void SetOrientation(MutableOrientation* orientation) override;
    // Nothing to do: the values arrive from the GNSS model.
    void StartMeasuring() override;
    void StopMeasuring() override;
    void StartOffsetCalibration() override;
    void OffsetCalibrationTick() override;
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

    void TiltAndRollUpdated(float tilt, float roll) override;

    // Start-up: clears the constants of the older calibration scheme (Z offset, X and Z
    // gains) when any is still set, together with the offsets they went with.
    void CheckAccelerometerOffsets();

protected:
    // The calibration timer: one step while a run is active.
    void timerEvent(QTimerEvent* event) override;

private:
    void StopCalibrationTimer();
    void LogError(const QString& message, const char* sourceFile, int line);

    SinglePoleIIRLowPassFilter m_rollFilter;
    SinglePoleIIRLowPassFilter m_tiltFilter;
    int m_calibrationMode = AccelerometerCalibrationModeSampling;
    bool m_active = false;
    bool m_complete = false;
    int m_tickCount = 0;
    int m_timerId = -1;
    MutableOrientation* m_orientation = nullptr;
    IApplicationModel* m_applicationModel = nullptr;
    bool m_sampleReceived = false;
    QList<float> m_tiltSamples;
    QList<float> m_rollSamples;
    float m_startTilt = 0.0f;
    float m_startRoll = 0.0f;
    float m_tiltOffsetChange = 0.0f;
    float m_rollOffsetChange = 0.0f;
    int m_missCount = 0;
};
