#pragma once

#include "IPreferencesModel.h"

#include "AutoShutOffDelaySetting.h"
#include "AzimuthOffsetSetting.h"
#include "BluetoothModeSetting.h"
#include "BooleanSetting.h"
#include "CoordinateFormatSetting.h"
#include "DateFormatSetting.h"
#include "DatumFormatSetting.h"
#include "DistanceUnitsSetting.h"
#include "EnumeratedSetting.h"
#include "GeoidFormatSetting.h"
#include "HeightSourceSetting.h"
#include "IntegerSetting.h"
#include "NumericSetting.h"
#include "TextSetting.h"
#include "TimeZoneSetting.h"
#include "ULongSetting.h"

#include <memory>

// Every user and factory preference of the instrument, each one a setting object that
// the screens edit and the alignment database stores. A job may put its own alignment
// settings (camera, thresholds, tilt inversion, azimuth indicator) in force for a while;
// the technician's own values are kept aside and put back afterwards.
class PreferencesModel : public IPreferencesModel
{
public:
    PreferencesModel();
    PreferencesModel(const PreferencesModel&) = delete;
    PreferencesModel& operator=(const PreferencesModel&) = delete;
    ~PreferencesModel() override;

    IEnumeratedSetting* GetDistanceUnitsSetting() override;
    IEnumeratedSetting* GetAzimuthOffsetSetting() override;
    IEnumeratedSetting* GetDateFormatSetting() override;
    IEnumeratedSetting* GetCoordinateFormatSetting() override;
    IEnumeratedSetting* GetAutoShutOffDelaySetting() override;
    IEnumeratedSetting* GetDatumFormatSetting() override;
    IEnumeratedSetting* GetHeightSourceSetting() override;
    IEnumeratedSetting* GetTimeZoneSetting() override;
    IEnumeratedSetting* GetBluetoothModeSetting() override;
    IBooleanSetting* GetShowCrosshairsSetting() override;
    IBooleanSetting* GetShowTargetBullseyeSetting() override;
    IBooleanSetting* GetCameraEnabledSetting() override;
    IBooleanSetting* GetSoundEnabledSetting() override;
    IBooleanSetting* GetSerialNumberValidSetting() override;
    INumericSetting* GetAzimuthThresholdSetting() override;
    INumericSetting* GetTiltThresholdSetting() override;
    INumericSetting* GetRollThresholdSetting() override;
    INumericSetting* GetAccelerometerXOffsetSetting() override;
    INumericSetting* GetAccelerometerYOffsetSetting() override;
    INumericSetting* GetAccelerometerZOffsetSetting() override;
    INumericSetting* GetAccelerometerXGainSetting() override;
    INumericSetting* GetAccelerometerZGainSetting() override;
    ITextSetting* GetCalibrationDateSetting() override;
    IIntegerSetting* GetSerialNumberSetting() override;
    ITextSetting* GetGnssFirmwareVersionSetting() override;
    ITextSetting* GetCameraDeviceSetting() override;
    IBooleanSetting* GetDaylightSavingsEnabledSetting() override;
    IBooleanSetting* GetAccelerometerCalibrationValidSetting() override;
    IULongSetting* GetGnssFileCrcSetting() override;
    IBooleanSetting* GetTiltIndicatorEnabledSetting() override;
    IBooleanSetting* GetRollIndicatorEnabledSetting() override;
    IBooleanSetting* GetTiltDisplayInvertedSetting() override;
    ITextSetting* GetBluetoothDisplayNameSetting() override;
    IBooleanSetting* GetAzimuthIndicatorEnabledSetting() override;
    IULongSetting* GetRollPrecisionSetting() override;
    IEnumeratedSetting* GetGeoidFormatSetting() override;
    IBooleanSetting* GetJobManagerEnableSetting() override;
    ITextSetting* GetTechIdSetting() override;
    // Keeps the technician's own alignment values aside (unless a job's are already in
    // force, whose values are not the technician's) and puts the job's in force. A null
    // bundle changes no preference but still counts as applied.
    void ApplyAlignmentSettings(AlignmentSettings* settings) override;
    void RestoreAlignmentSettings() override;
    // Resets the user preferences; calibration and factory values, the serial number,
    // the technician's identifier, the job manager switch and logging are kept. Whatever
    // job was applied is forgotten: the defaults are now the technician's values.
    bool RestoreDefaults() override;
    IBooleanSetting* GetLoggingEnabledSetting() override;
    void SetLoggingEnabled(bool enabled) override;
    IBooleanSetting* GetPathLengthThresholdEnabledSetting() override;
    INumericSetting* GetPathLengthThresholdSetting() override;

private:
    // Writes a bundle's six alignment values into the matching preferences, notifying
    // each; nothing when the bundle is null.
    void CopyAlignmentSettings(const AlignmentSettings* settings);

    const std::unique_ptr<EnumeratedSetting<DistanceUnitsSetting>> m_distanceUnits;
    const std::unique_ptr<EnumeratedSetting<AzimuthOffsetSetting>> m_azimuthOffset;
    const std::unique_ptr<EnumeratedSetting<DateFormatSetting>> m_dateFormat;
    const std::unique_ptr<EnumeratedSetting<CoordinateFormatSetting>> m_coordinateFormat;
    const std::unique_ptr<EnumeratedSetting<AutoShutOffDelaySetting>> m_autoShutOffDelay;
    const std::unique_ptr<EnumeratedSetting<DatumFormatSetting>> m_datumFormat;
    const std::unique_ptr<EnumeratedSetting<HeightSourceSetting>> m_heightSource;
    const std::unique_ptr<EnumeratedSetting<TimeZoneSetting>> m_timeZone;
    const std::unique_ptr<EnumeratedSetting<BluetoothModeSetting>> m_bluetoothMode;
    const std::unique_ptr<BooleanSetting> m_showCrosshairs;
    const std::unique_ptr<BooleanSetting> m_showTargetBullseye;
    const std::unique_ptr<BooleanSetting> m_cameraEnabled;
    const std::unique_ptr<BooleanSetting> m_soundEnabled;
    const std::unique_ptr<BooleanSetting> m_serialNumberValid;
    const std::unique_ptr<NumericSetting> m_azimuthThreshold;
    const std::unique_ptr<NumericSetting> m_tiltThreshold;
    const std::unique_ptr<NumericSetting> m_rollThreshold;
    const std::unique_ptr<NumericSetting> m_accelerometerXOffset;
    const std::unique_ptr<NumericSetting> m_accelerometerYOffset;
    const std::unique_ptr<NumericSetting> m_accelerometerZOffset;
    const std::unique_ptr<NumericSetting> m_accelerometerXGain;
    const std::unique_ptr<NumericSetting> m_accelerometerZGain;
    const std::unique_ptr<TextSetting> m_calibrationDate;
    const std::unique_ptr<IntegerSetting> m_serialNumber;
    const std::unique_ptr<TextSetting> m_gnssFirmwareVersion;
    const std::unique_ptr<TextSetting> m_cameraDevice;
    const std::unique_ptr<BooleanSetting> m_daylightSavingsEnabled;
    const std::unique_ptr<BooleanSetting> m_accelerometerCalibrationValid;
    const std::unique_ptr<ULongSetting> m_gnssFileCrc;
    const std::unique_ptr<BooleanSetting> m_tiltIndicatorEnabled;
    const std::unique_ptr<BooleanSetting> m_rollIndicatorEnabled;
    const std::unique_ptr<BooleanSetting> m_tiltDisplayInverted;
    const std::unique_ptr<TextSetting> m_bluetoothDisplayName;
    const std::unique_ptr<BooleanSetting> m_azimuthIndicatorEnabled;
    const std::unique_ptr<ULongSetting> m_rollPrecision;
    const std::unique_ptr<EnumeratedSetting<GeoidFormatSetting>> m_geoidFormat;
    const std::unique_ptr<BooleanSetting> m_jobManagerEnable;
    const std::unique_ptr<TextSetting> m_techId;
    const std::unique_ptr<BooleanSetting> m_loggingEnabled;
    const std::unique_ptr<BooleanSetting> m_pathLengthThresholdEnabled;
    const std::unique_ptr<NumericSetting> m_pathLengthThreshold;

    // A job's alignment settings are in force over the technician's own.
    bool m_alignmentSettingsApplied = false;
    // The technician's own alignment values while a job's are in force.
    const std::unique_ptr<AlignmentSettings> m_savedAlignmentSettings;
};
