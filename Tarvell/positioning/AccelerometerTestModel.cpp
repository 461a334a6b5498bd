/*
 * Stands in for the accelerometer by writing angles straight into the shared MutableOrientation. A
 * single 200 ms timer, started by StartMeasuring and killed by StopMeasuring, steps the tilt and
 * the roll on each event. While a calibration run is on, the same event also advances that run, so
 * a run makes progress only while measuring. The getters read back whatever the orientation holds,
 * and CompleteOffsetCalibration writes neutral values to the preferences.
 */
#include "AccelerometerTestModel.h"

#include "IApplicationModel.h"
#include "IPreferencesModel.h"
#include "MutableOrientation.h"

#include <QTimerEvent>

namespace
{
// At 0.1 degree per 200 ms event, the tilt crosses its 10 degree span in 100 steps, about 20 s.
constexpr int kSweepStepMs = 200;
constexpr double kSweepStepDegrees = 0.1;
constexpr double kSweepLimitDegrees = 5.0;
// A run is done once this many steps are counted.
constexpr int kTicksPerRun = 5;
}

double AccelerometerTestModel::GetRoll()
{
    return m_orientation ? static_cast<double>(m_orientation->RollInDegrees()) : 0.0;
}

double AccelerometerTestModel::GetTilt()
{
    return m_orientation ? static_cast<double>(m_orientation->TiltInDegrees()) : 0.0;
}

bool AccelerometerTestModel::HasTiltAndRoll()
{
    return m_orientation != nullptr;
}

void AccelerometerTestModel::SetOrientation(MutableOrientation* orientation)
{
    m_orientation = orientation;
}

void AccelerometerTestModel::StartMeasuring()
{
    // One sweep timer at a time: a second one could never be stopped again.
    if (m_timerId > 0)
        return;
    m_timerId = startTimer(kSweepStepMs, Qt::CoarseTimer);
}

void AccelerometerTestModel::StopMeasuring()
{
    // Timer ids are positive, so -1 marks that no timer runs, and resetting it lets StartMeasuring
    // start a new one.
    if (m_timerId > 0)
        killTimer(m_timerId);
    m_timerId = -1;
}

void AccelerometerTestModel::StartOffsetCalibration()
{
    if (m_calibrationMode != AccelerometerCalibrationModeSampling
        && m_calibrationMode != AccelerometerCalibrationModeVerification)
        return;
    m_complete = false;
    m_running = true;
    m_tickCount = 0;
}

void AccelerometerTestModel::OffsetCalibrationTick()
{
    // For example, five ticks raise the count from 0 to 5, which is 100 %, and a sixth tick sets
    // m_complete. While measuring, success therefore shows about 1.2 s after the start.
    if (m_tickCount >= kTicksPerRun)
        m_complete = true;
    else if (!m_complete)
        ++m_tickCount;
}

void AccelerometerTestModel::CompleteOffsetCalibration()
{
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (preferences) {
        if (m_calibrationMode == AccelerometerCalibrationModeSampling) {
            preferences->GetAccelerometerXOffsetSetting()->SetValue(0.0);
            preferences->GetAccelerometerYOffsetSetting()->SetValue(0.0);
            preferences->GetAccelerometerZOffsetSetting()->SetValue(0.0);
        } else if (m_calibrationMode == AccelerometerCalibrationModeVerification) {
            preferences->GetAccelerometerXGainSetting()->SetValue(1.0);
            preferences->GetAccelerometerZGainSetting()->SetValue(1.0);
            preferences->GetAccelerometerCalibrationValidSetting()->SetValue(true);
        }
    }
    // Clearing m_running ends the run, and from here IsOffsetCalibrationSuccessful reads false.
    // Success is only seen between the completing tick and this call or a cancel.
    m_running = false;
}

void AccelerometerTestModel::CancelOffsetCalibration()
{
    m_complete = false;
    m_running = false;
}

bool AccelerometerTestModel::IsOffsetCalibrationRunning()
{
    return m_running;
}

bool AccelerometerTestModel::IsOffsetCalibrationSuccessful()
{
    return m_complete && m_running;
}

float AccelerometerTestModel::GetOffsetCalibrationProgress()
{
    // For example, three ticks give 3 * 100 / 5 = 60 %, and the clamp keeps the value at 100 or
    // below.
    const float progress = static_cast<float>(m_tickCount * 100) / kTicksPerRun;
    return progress > 100.0f ? 100.0f : progress;
}

void AccelerometerTestModel::SetOffsetCalibrationMode(int mode)
{
    if (mode == AccelerometerCalibrationModeSampling || mode == AccelerometerCalibrationModeVerification)
        m_calibrationMode = mode;
}

bool AccelerometerTestModel::IsAvailable()
{
    return true;
}

int AccelerometerTestModel::GetOffsetCalibrationMode()
{
    return m_calibrationMode;
}

void AccelerometerTestModel::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void AccelerometerTestModel::Shutdown()
{
}

void AccelerometerTestModel::TiltAndRollUpdated(float /*tilt*/, float /*roll*/)
{
}

void AccelerometerTestModel::timerEvent(QTimerEvent* /*event*/)
{
    if (m_orientation) {
        const float tilt = m_orientation->TiltInDegrees();
        // Turn round at either end of the sweep.
        if (tilt >= kSweepLimitDegrees)
            m_direction = -1.0;
        else if (tilt <= -kSweepLimitDegrees)
            m_direction = 1.0;
        m_orientation->UpdateTilt(static_cast<float>(tilt + m_direction * kSweepStepDegrees));
        // The roll is never bounded: it takes the same signed step as the tilt, so the gap between
        // the two stays as it was.
        m_orientation->UpdateRoll(static_cast<float>(m_orientation->RollInDegrees() + m_direction * kSweepStepDegrees));
    }
    // Calibration ticks ride on the sweep timer, so a run never advances without StartMeasuring.
    if (m_running)
        OffsetCalibrationTick();
}
