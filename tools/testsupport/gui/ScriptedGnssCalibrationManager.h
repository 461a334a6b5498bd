#pragma once

#include "IGnssCalibrationManager.h"

#include <QStringList>

// A GNSS calibration manager for tests of the "Calibration Lite" page and the demonstration
// mode: the state and the three check answers are what the test sets (Finish ends a run
// and notifies, as the real manager does at the end of its checks); every request is
// logged ("Start", "Cancel", "ReceivedDateTime <ISO>").
class ScriptedGnssCalibrationManager : public IGnssCalibrationManager
{
public:
    int GetCalibrationState() override { return state; }
    bool StartCalibration() override
    {
        calls.append(QStringLiteral("Start"));
        if (state == GnssCalibrationStateRunning)
            return false;
        state = GnssCalibrationStateRunning;
        NotifyObserversOfChange();
        return true;
    }
    void CancelCalibration() override
    {
        calls.append(QStringLiteral("Cancel"));
        state = GnssCalibrationStateIdle;
        NotifyObserversOfChange();
    }
    void SetReceivedDateTime(const QDateTime& dateTime) override
    {
        calls.append(QStringLiteral("ReceivedDateTime ") + dateTime.toString(Qt::ISODate));
        received = dateTime;
    }
    bool HasValidDateTime() override { return received.isValid(); }
    bool IsGpsCheckPassed() override { return gpsPassed; }
    bool IsCameraCheckPassed() override { return cameraPassed; }
    bool IsBatteryCheckPassed() override { return batteryPassed; }

    // Ends the run with the outcome and tells the observers.
    void Finish(bool succeeded)
    {
        state = succeeded ? GnssCalibrationStateSucceeded : GnssCalibrationStateFailed;
        NotifyObserversOfChange();
    }

    int state = GnssCalibrationStateIdle;
    bool gpsPassed = true;
    bool cameraPassed = true;
    bool batteryPassed = true;
    QDateTime received;
    QStringList calls;
};
