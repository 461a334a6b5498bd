#pragma once

#include "IApplicationSubModel.h"
#include "IGnssCalibrationManager.h"

#include <QDateTime>
#include <QObject>

class IApplicationModel;

// The short field calibration: for up to 10.5 seconds, every 500 ms, it checks that the
// GNSS position and heading are valid, the camera device exists and the battery state is
// known. When all hold and a GNSS date and time has been received, the run passes and
// that date becomes the instrument's "Calibration Date"; otherwise the run fails and
// nothing is stored.
class GnssCalibrationManager : public QObject, public IGnssCalibrationManager, public IApplicationSubModel
{
    Q_OBJECT

public:
    GnssCalibrationManager() = default;
    GnssCalibrationManager(const GnssCalibrationManager&) = delete;
    GnssCalibrationManager& operator=(const GnssCalibrationManager&) = delete;

    int GetCalibrationState() override;
    bool StartCalibration() override;
    void CancelCalibration() override;
    void SetReceivedDateTime(const QDateTime& dateTime) override;
    bool HasValidDateTime() override;
    bool IsGpsCheckPassed() override;
    bool IsCameraCheckPassed() override;
    bool IsBatteryCheckPassed() override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

protected:
    // One check of a running calibration.
    void timerEvent(QTimerEvent* event) override;

private:
    // Stops the check timer; false when none was running.
    bool StopCheckTimer();
    void SetState(int state);

    IApplicationModel* m_applicationModel = nullptr;
    QDateTime m_receivedDateTime;
    bool m_dateTimeValid = false;
    int m_state = GnssCalibrationStateIdle;
    int m_elapsedMs = 0;
    int m_timerId = -1;
};
