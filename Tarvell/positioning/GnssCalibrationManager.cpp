/*
 * Runs one calibration at a time, timed by a Qt timer on this object. StartCalibration from idle
 * starts a coarse 500 ms timer and marks the run running. Each timerEvent adds 500 ms and tests
 * the GNSS, camera and battery checks together with the received date. It then either succeeds and
 * stores that date in the preferences, or fails once more than 10000 ms have been counted. Every
 * state change goes through SetState, so observers hear of each one. Construct must supply the
 * application model first, or every check fails.
 */
#include "GnssCalibrationManager.h"

#include "DevicePath.h"
#include "IApplicationModel.h"
#include "IBatteryModel.h"
#include "IGpsModel.h"
#include "ILogManager.h"
#include "IOrientationModel.h"
#include "IPreferencesModel.h"

#include <QDebug>
#include <QFileInfo>
#include <QLocale>
#include <QTimerEvent>

namespace
{
// Time is counted per tick, not read from a clock. The 21st tick brings the count to 10500, which
// is the first value above the limit, so a run lasts about 10.5 s.
constexpr int kCheckIntervalMs = 500;
// The run fails at the first check after this time.
constexpr int kTimeLimitMs = 10000;
}

int GnssCalibrationManager::GetCalibrationState()
{
    return m_state;
}

bool GnssCalibrationManager::StartCalibration()
{
    switch (m_state) {
    case GnssCalibrationStateIdle:
        // A new timer restarts the count from zero. A timer id still held keeps its count.
        if (m_timerId <= 0) {
            m_elapsedMs = 0;
            m_timerId = startTimer(kCheckIntervalMs, Qt::CoarseTimer);
        }
        SetState(GnssCalibrationStateRunning);
        return true;
    case GnssCalibrationStateRunning:
        return false;
    // A finished run is only reset here. The caller must call StartCalibration again to start a
    // new run.
    case GnssCalibrationStateSucceeded:
    case GnssCalibrationStateFailed:
        // A finished run goes back to idle; the next start begins a new run.
        StopCheckTimer();
        SetState(GnssCalibrationStateIdle);
        return true;
    // An unknown state is forced back to idle without notifying observers, and nothing is started.
    default:
        m_state = GnssCalibrationStateIdle;
        return false;
    }
}

void GnssCalibrationManager::CancelCalibration()
{
    StopCheckTimer();
    SetState(GnssCalibrationStateIdle);
}

void GnssCalibrationManager::SetReceivedDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return;
    m_receivedDateTime = dateTime;
    // Nothing shown clears this flag, so once a date has arrived it keeps counting for later runs.
    m_dateTimeValid = true;
}

bool GnssCalibrationManager::HasValidDateTime()
{
    return m_dateTimeValid;
}

bool GnssCalibrationManager::IsGpsCheckPassed()
{
    if (!m_applicationModel)
        return false;
    IGpsModel* gps = m_applicationModel->GetGpsModel();
    IMutableGeolocation* geolocation = gps ? gps->GetGeolocation() : nullptr;
    if (!geolocation || !geolocation->IsValid())
        return false;
    IOrientationModel* orientationModel = m_applicationModel->GetOrientationModel();
    MutableOrientation* orientation = orientationModel ? orientationModel->GetOrientation() : nullptr;
    return orientation && orientation->AzimuthIsValid();
}

bool GnssCalibrationManager::IsCameraCheckPassed()
{
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences)
        return false;
    // Passes only for a non-empty device setting whose mapped path exists.
    const QString device = preferences->GetCameraDeviceSetting()->GetValue();
    return !device.isEmpty() && QFileInfo::exists(DevicePath::Map(device));
}

bool GnssCalibrationManager::IsBatteryCheckPassed()
{
    IBatteryModel* battery = m_applicationModel ? m_applicationModel->GetBatteryModel() : nullptr;
    return battery && battery->IsBatteryStateKnown();
}

void GnssCalibrationManager::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void GnssCalibrationManager::Shutdown()
{
}

void GnssCalibrationManager::timerEvent(QTimerEvent* /*event*/)
{
    // Checks belong to a running calibration only; a finished or cancelled one has
    // already stopped its timer.
    if (m_state != GnssCalibrationStateRunning)
        return;
    m_elapsedMs += kCheckIntervalMs;

    // The calibration date is the GNSS date, so a pass also needs a GNSS date and time;
    // without one the run keeps waiting for it until the time limit.
    if (IsGpsCheckPassed() && IsCameraCheckPassed() && IsBatteryCheckPassed() && m_dateTimeValid) {
        SetState(GnssCalibrationStateSucceeded);
        // A false result means no timer id was held.
        if (!StopCheckTimer()) {
            ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
            if (log)
                log->LogError(QStringLiteral("Failed to kill GNSS calibration timer"), __FILE__, __LINE__);
        }
        // The C locale keeps the digits and order fixed: month 3, day 9 gives "03/09/" followed by
        // the four-digit year.
        const QString date = QLocale::c().toString(m_receivedDateTime.date(), QStringLiteral("MM/dd/yyyy"));
        qDebug() << "Calibration successful";
        qDebug().noquote() << "Date string is " + date;
        // The model is not null-checked here because IsGpsCheckPassed already returned false
        // without it.
        IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
        if (preferences)
            preferences->GetCalibrationDateSetting()->SetValue(date);
        return;
    }

    // Because the test is strict, a count of exactly 10000 still allows one more check.
    if (m_elapsedMs > kTimeLimitMs) {
        SetState(GnssCalibrationStateFailed);
        if (!StopCheckTimer())
            qDebug() << "Failed to kill GNSS calibration timer";
    }
}

bool GnssCalibrationManager::StopCheckTimer()
{
    if (m_timerId <= 0)
        return false;
    // Setting the id to -1 afterwards makes a second stop return false.
    killTimer(m_timerId);
    m_timerId = -1;
    return true;
}

void GnssCalibrationManager::SetState(int state)
{
    m_state = state;
    // Observers are notified even when the state does not change.
    NotifyObserversOfChange();
}
