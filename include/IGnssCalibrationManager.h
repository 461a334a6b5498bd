#pragma once

#include "ObservableModel.h"

#include <QDateTime>

// Where the GNSS field calibration stands.
enum GnssCalibrationState : int
{
    GnssCalibrationStateIdle = 0,
    GnssCalibrationStateRunning = 2,
    GnssCalibrationStateSucceeded = 3,
    GnssCalibrationStateFailed = 4,
};

// The short field calibration of the instrument: a timed self-test of the GNSS position
// and heading, the camera and the battery. A pass stores the GNSS date as the
// instrument's calibration date. Observers are told of every change of state.
class IGnssCalibrationManager : public ObservableModel
{
public:
    // A GnssCalibrationState.
    virtual int GetCalibrationState() = 0;
    // Idle: starts a run. Succeeded or failed: back to idle. False while running.
    virtual bool StartCalibration() = 0;
    virtual void CancelCalibration() = 0;
    // The GNSS date and time as last published; an invalid one is ignored.
    virtual void SetReceivedDateTime(const QDateTime& dateTime) = 0;
    virtual bool HasValidDateTime() = 0;
    // A valid GNSS position and a valid measured azimuth.
    virtual bool IsGpsCheckPassed() = 0;
    // The camera device named in the preferences exists.
    virtual bool IsCameraCheckPassed() = 0;
    // The battery state is known.
    virtual bool IsBatteryCheckPassed() = 0;

    virtual ~IGnssCalibrationManager() = default;
};
