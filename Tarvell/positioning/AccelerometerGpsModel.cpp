#include "AccelerometerGpsModel.h"

#include "IApplicationModel.h"
#include "ILogManager.h"
#include "IPreferencesModel.h"
#include "MutableOrientation.h"

#include <QDebug>
#include <QTimerEvent>

#include <cmath>

namespace
{
// The filters pass every sample through unchanged.
constexpr double kFilterCoefficient = 0.0;
constexpr int kCalibrationTickMs = 250;
constexpr int kTicksPerRun = 20;
// How far tilt or roll may wander while the instrument is meant to lie still.
constexpr double kDriftLimitDegrees = 0.5;
// The verification reference: the handle lies flat on a 13 degree wedge.
constexpr double kReferenceTiltDegrees = 13.0;
constexpr double kReferenceToleranceDegrees = 1.0;
// More misses than this fail a verification run.
constexpr int kMaximumMisses = 5;
// Anything above this counts as a left-over constant of the older calibration scheme.
constexpr double kOldConstantThreshold = 0.00001;
// The name under which this model's entries appear in the application log.
constexpr char kLogSource[] = "accelerometergpsmodel";
}

AccelerometerGpsModel::AccelerometerGpsModel()
    : m_rollFilter(kFilterCoefficient), m_tiltFilter(kFilterCoefficient)
{
}

double AccelerometerGpsModel::GetRoll()
{
    return m_rollFilter.FilteredOutput();
}

double AccelerometerGpsModel::GetTilt()
{
    return m_tiltFilter.FilteredOutput();
}

bool AccelerometerGpsModel::HasTiltAndRoll()
{
    return m_sampleReceived;
}

void AccelerometerGpsModel::SetOrientation(MutableOrientation* orientation)
{
    if (!orientation) {
        LogError(QStringLiteral("Null orientation given to gps driver accelerometer"), kLogSource, __LINE__);
        return;
    }
    m_orientation = orientation;
}

void AccelerometerGpsModel::StartMeasuring()
{
}

void AccelerometerGpsModel::StopMeasuring()
{
}

void AccelerometerGpsModel::StartOffsetCalibration()
{
    m_active = true;
    m_complete = false;
    m_tickCount = 0;
    m_tiltSamples.clear();
    m_rollSamples.clear();
    // A run is paced by one timer: one left running by a failed or unfinished run would
    // otherwise keep firing beside the new one, beyond any cancel, and double its pace.
    StopCalibrationTimer();
    m_timerId = startTimer(kCalibrationTickMs, Qt::CoarseTimer);
    m_startTilt = static_cast<float>(m_tiltFilter.FilteredOutput());
    m_startRoll = static_cast<float>(m_rollFilter.FilteredOutput());
    m_missCount = 0;
}

void AccelerometerGpsModel::OffsetCalibrationTick()
{
    if (m_calibrationMode == AccelerometerCalibrationModeSampling) {
        // The instrument must lie still while it is sampled.
        if (std::fabs(m_tiltFilter.FilteredOutput() - m_startTilt) > kDriftLimitDegrees) {
            LogError(QStringLiteral("Calibration failure, unit drifted unexpectedly"), kLogSource, __LINE__);
            m_active = false;
        } else if (std::fabs(m_rollFilter.FilteredOutput() - m_startRoll) > kDriftLimitDegrees) {
            LogError(QStringLiteral("Calibration failure, unit drifted unexpectedly"), kLogSource, __LINE__);
            m_active = false;
        }
        m_tiltSamples.append(static_cast<float>(m_tiltFilter.FilteredOutput()));
        m_rollSamples.append(static_cast<float>(m_rollFilter.FilteredOutput()));
    } else {
        // With the new offsets the reference wedge must read 13 degrees.
        const double adjusted = m_tiltFilter.FilteredOutput() + m_tiltOffsetChange;
        if (std::fabs(kReferenceTiltDegrees - adjusted) > kReferenceToleranceDegrees) {
            qDebug().nospace() << "Out of bounds with adjusted tilt: " << adjusted;
            ++m_missCount;
        }
        if (m_missCount > kMaximumMisses) {
            LogError(QStringLiteral("Calibration failure, expected angle not met"), kLogSource, __LINE__);
            m_active = false;
        }
    }

    if (m_tickCount >= kTicksPerRun) {
        StopCalibrationTimer();
        m_complete = true;
    } else if (!m_complete) {
        ++m_tickCount;
    }
}

void AccelerometerGpsModel::CompleteOffsetCalibration()
{
    if (m_calibrationMode == AccelerometerCalibrationModeSampling) {
        if (m_tiltSamples.isEmpty() || m_rollSamples.isEmpty()) {
            LogError(QStringLiteral("No measurements collected during offset calibration"), kLogSource, __LINE__);
            return;
        }
        float tiltSum = 0.0f;
        for (float sample : qAsConst(m_tiltSamples))
            tiltSum += sample;
        float rollSum = 0.0f;
        for (float sample : qAsConst(m_rollSamples))
            rollSum += sample;
        // Level means zero: the offsets cancel what the level instrument reads.
        m_tiltOffsetChange = -(tiltSum / static_cast<float>(m_tiltSamples.size()));
        m_rollOffsetChange = -(rollSum / static_cast<float>(m_rollSamples.size()));
        return;
    }

    // Only offsets that the reference wedge confirmed are stored and marked valid.
    if (!IsOffsetCalibrationSuccessful()) {
        LogError(QStringLiteral("Accelerometer offsets not saved, verification did not succeed"), kLogSource,
                 __LINE__);
        return;
    }
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences)
        return;
    LogError(QStringLiteral("Saving new accelerometer offsets..."), kLogSource, __LINE__);
    INumericSetting* xOffset = preferences->GetAccelerometerXOffsetSetting();
    INumericSetting* yOffset = preferences->GetAccelerometerYOffsetSetting();
    xOffset->SetValue(static_cast<float>(xOffset->GetValue()) + m_tiltOffsetChange);
    yOffset->SetValue(static_cast<float>(yOffset->GetValue()) + m_rollOffsetChange);
    preferences->GetAccelerometerCalibrationValidSetting()->SetValue(true);
}

void AccelerometerGpsModel::CancelOffsetCalibration()
{
    StopCalibrationTimer();
    m_complete = false;
    m_active = false;
}

bool AccelerometerGpsModel::IsOffsetCalibrationRunning()
{
    return m_active;
}

bool AccelerometerGpsModel::IsOffsetCalibrationSuccessful()
{
    return m_complete && m_active;
}

float AccelerometerGpsModel::GetOffsetCalibrationProgress()
{
    const float progress = static_cast<float>(m_tickCount * 100) / kTicksPerRun;
    return progress > 100.0f ? 100.0f : progress;
}

void AccelerometerGpsModel::SetOffsetCalibrationMode(int mode)
{
    if (mode == AccelerometerCalibrationModeSampling || mode == AccelerometerCalibrationModeVerification)
        m_calibrationMode = mode;
}

bool AccelerometerGpsModel::IsAvailable()
{
    return true;
}

int AccelerometerGpsModel::GetOffsetCalibrationMode()
{
    return m_calibrationMode;
}

void AccelerometerGpsModel::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void AccelerometerGpsModel::Shutdown()
{
}

void AccelerometerGpsModel::TiltAndRollUpdated(float tilt, float roll)
{
    m_sampleReceived = true;
    // The offsets are read on every pair, so that a new calibration applies at once.
    double xOffset = 0.0;
    double yOffset = 0.0;
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (preferences) {
        xOffset = preferences->GetAccelerometerXOffsetSetting()->GetValue();
        yOffset = preferences->GetAccelerometerYOffsetSetting()->GetValue();
    }
    m_tiltFilter.Filter(tilt + static_cast<float>(xOffset));
    m_rollFilter.Filter(roll + static_cast<float>(yOffset));
    if (m_orientation) {
        m_orientation->UpdateTilt(static_cast<float>(m_tiltFilter.FilteredOutput()));
        m_orientation->UpdateRoll(static_cast<float>(m_rollFilter.FilteredOutput()));
    }
}

void AccelerometerGpsModel::CheckAccelerometerOffsets()
{
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences)
        return;
    INumericSetting* zOffset = preferences->GetAccelerometerZOffsetSetting();
    INumericSetting* xGain = preferences->GetAccelerometerXGainSetting();
    INumericSetting* zGain = preferences->GetAccelerometerZGainSetting();
    if (std::fabs(zOffset->GetValue()) > kOldConstantThreshold || std::fabs(xGain->GetValue()) > kOldConstantThreshold
        || std::fabs(zGain->GetValue()) > kOldConstantThreshold) {
        qDebug() << "Clearing out old offset settings";
        zOffset->SetValue(0.0);
        xGain->SetValue(0.0);
        zGain->SetValue(0.0);
        preferences->GetAccelerometerXOffsetSetting()->SetValue(0.0);
        preferences->GetAccelerometerYOffsetSetting()->SetValue(0.0);
        preferences->GetAccelerometerCalibrationValidSetting()->SetValue(false);
    }
}

void AccelerometerGpsModel::timerEvent(QTimerEvent* /*event*/)
{
    // A failed run leaves its timer running until it is cancelled; its events are ignored.
    if (m_active)
        OffsetCalibrationTick();
}

void AccelerometerGpsModel::StopCalibrationTimer()
{
    if (m_timerId > 0)
        killTimer(m_timerId);
    m_timerId = -1;
}

void AccelerometerGpsModel::LogError(const QString& message, const char* sourceFile, int line)
{
    ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
    if (log)
        log->LogError(message, sourceFile, line);
    else
        qDebug().noquote() << message;
}
