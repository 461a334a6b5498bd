#pragma once

#include "IBooleanSetting.h"
#include "IEnumeratedSetting.h"
#include "IIntegerSetting.h"
#include "INumericSetting.h"
#include "ITextSetting.h"
#include "IULongSetting.h"
#include "ObservableModel.h"

class AlignmentSettings;

// Every user and factory preference of the instrument, each handed out as its setting
// object. Whoever changes a setting notifies that setting's observers; the model's own
// observers are not told of setting changes.
class IPreferencesModel : public ObservableModel
{
public:
    virtual IEnumeratedSetting* GetDistanceUnitsSetting() = 0;
    virtual IEnumeratedSetting* GetAzimuthOffsetSetting() = 0;
    virtual IEnumeratedSetting* GetDateFormatSetting() = 0;
    virtual IEnumeratedSetting* GetCoordinateFormatSetting() = 0;
    virtual IEnumeratedSetting* GetAutoShutOffDelaySetting() = 0;
    virtual IEnumeratedSetting* GetDatumFormatSetting() = 0;
    virtual IEnumeratedSetting* GetHeightSourceSetting() = 0;
    virtual IEnumeratedSetting* GetTimeZoneSetting() = 0;
    virtual IEnumeratedSetting* GetBluetoothModeSetting() = 0;
    virtual IBooleanSetting* GetShowCrosshairsSetting() = 0;
    virtual IBooleanSetting* GetShowTargetBullseyeSetting() = 0;
    virtual IBooleanSetting* GetCameraEnabledSetting() = 0;
    virtual IBooleanSetting* GetSoundEnabledSetting() = 0;
    virtual IBooleanSetting* GetSerialNumberValidSetting() = 0;
    virtual INumericSetting* GetAzimuthThresholdSetting() = 0;
    virtual INumericSetting* GetTiltThresholdSetting() = 0;
    virtual INumericSetting* GetRollThresholdSetting() = 0;
    virtual INumericSetting* GetAccelerometerXOffsetSetting() = 0;
    virtual INumericSetting* GetAccelerometerYOffsetSetting() = 0;
    virtual INumericSetting* GetAccelerometerZOffsetSetting() = 0;
    virtual INumericSetting* GetAccelerometerXGainSetting() = 0;
    virtual INumericSetting* GetAccelerometerZGainSetting() = 0;
    // Month/day/year.
    virtual ITextSetting* GetCalibrationDateSetting() = 0;
    virtual IIntegerSetting* GetSerialNumberSetting() = 0;
    virtual ITextSetting* GetGnssFirmwareVersionSetting() = 0;
    virtual ITextSetting* GetCameraDeviceSetting() = 0;
    virtual IBooleanSetting* GetDaylightSavingsEnabledSetting() = 0;
    virtual IBooleanSetting* GetAccelerometerCalibrationValidSetting() = 0;
    virtual IULongSetting* GetGnssFileCrcSetting() = 0;
    virtual IBooleanSetting* GetTiltIndicatorEnabledSetting() = 0;
    virtual IBooleanSetting* GetRollIndicatorEnabledSetting() = 0;
    virtual IBooleanSetting* GetTiltDisplayInvertedSetting() = 0;
    virtual ITextSetting* GetBluetoothDisplayNameSetting() = 0;
    virtual IBooleanSetting* GetAzimuthIndicatorEnabledSetting() = 0;
    virtual IULongSetting* GetRollPrecisionSetting() = 0;
    virtual IEnumeratedSetting* GetGeoidFormatSetting() = 0;
    virtual IBooleanSetting* GetJobManagerEnableSetting() = 0;
    virtual ITextSetting* GetTechIdSetting() = 0;
    // Puts a job's alignment settings in force over the user's own, keeping the user's
    // to be put back by RestoreAlignmentSettings.
    virtual void ApplyAlignmentSettings(AlignmentSettings* settings) = 0;
    // Puts the user's alignment settings back after a job; nothing when none is applied.
    virtual void RestoreAlignmentSettings() = 0;
    // Resets the user preferences to their defaults; factory values are kept.
    virtual bool RestoreDefaults() = 0;
    virtual IBooleanSetting* GetLoggingEnabledSetting() = 0;
    virtual void SetLoggingEnabled(bool enabled) = 0;
    virtual IBooleanSetting* GetPathLengthThresholdEnabledSetting() = 0;
    virtual INumericSetting* GetPathLengthThresholdSetting() = 0;

    virtual ~IPreferencesModel() = default;
};
