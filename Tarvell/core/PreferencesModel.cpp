/*
 * Builds and owns every preference as a setting object with its starting value, and hands each one
 * out through its getter. It also moves six alignment values between a job's bundle and the
 * preferences. ApplyAlignmentSettings and RestoreAlignmentSettings share the
 * m_alignmentSettingsApplied flag and the saved bundle. The first apply of a run copies the
 * current values aside, and every apply then writes the job's values in. A restore writes the
 * saved values back once and clears the flag. RestoreDefaults resets a subset of the preferences
 * to the same starting values the constructor gives them, and it clears the flag too, so a restore
 * that follows a reset changes nothing.
 */
#include "PreferencesModel.h"

#include "AlignmentSettings.h"

namespace
{
// An enumerated preference starting at its value family's default.
template <typename T>
std::unique_ptr<EnumeratedSetting<T>> MakeEnumerated(T* defaultValue)
{
    // The family's full value list from T::AllValues() goes with the starting value. The default
    // pointer is passed on unchecked, so a null default reaches the setting as null; only
    // ResetToDefault skips a null default.
    return std::make_unique<EnumeratedSetting<T>>(defaultValue, T::AllValues());
}

// Puts an enumerated preference back to its family's default, notifying its observers;
// a family without a default leaves the preference as it is.
template <typename T>
void ResetToDefault(EnumeratedSetting<T>* setting, T* defaultValue)
{
    // A null default means the family has no default to return to, so the current choice stays and
    // no notification is sent.
    if (defaultValue)
        setting->SetCurrentValue(defaultValue);
}
}

// The members are built in their declaration order from the header, not in the order this list
// shows. The starting values here are repeated in RestoreDefaults, so changing one here without
// changing it there gives a reset that no longer returns to the starting value.
// m_savedAlignmentSettings starts as an empty bundle and holds no technician values until the
// first apply.
PreferencesModel::PreferencesModel()
    : m_distanceUnits(MakeEnumerated(DistanceUnitsSetting::DefaultValue()))
    , m_azimuthOffset(MakeEnumerated(AzimuthOffsetSetting::DefaultSetting()))
    , m_dateFormat(MakeEnumerated(DateFormatSetting::DefaultValue()))
    , m_coordinateFormat(MakeEnumerated(CoordinateFormatSetting::DefaultValue()))
    , m_autoShutOffDelay(MakeEnumerated(AutoShutOffDelaySetting::DefaultValue()))
    , m_datumFormat(MakeEnumerated(DatumFormatSetting::DefaultValue()))
    , m_heightSource(MakeEnumerated(HeightSourceSetting::DefaultValue()))
    , m_timeZone(MakeEnumerated(TimeZoneSetting::DefaultValue()))
    , m_bluetoothMode(MakeEnumerated(BluetoothModeSetting::DefaultValue()))
    , m_showCrosshairs(std::make_unique<BooleanSetting>(QStringLiteral("Show Crosshairs"), true))
    , m_showTargetBullseye(
          std::make_unique<BooleanSetting>(QStringLiteral("Show Target Bullseye"), true))
    , m_cameraEnabled(std::make_unique<BooleanSetting>(QStringLiteral("Camera Enabled"), true))
    , m_soundEnabled(std::make_unique<BooleanSetting>(QStringLiteral("Sound Enabled"), true))
    , m_serialNumberValid(
          std::make_unique<BooleanSetting>(QStringLiteral("Serial Number Valid"), false))
    , m_azimuthThreshold(std::make_unique<NumericSetting>(QStringLiteral("Azimuth Threshold"), 1.0))
    , m_tiltThreshold(std::make_unique<NumericSetting>(QStringLiteral("Tilt Threshold"), 1.0))
    , m_rollThreshold(std::make_unique<NumericSetting>(QStringLiteral("Roll Threshold"), 1.0))
    , m_accelerometerXOffset(
          std::make_unique<NumericSetting>(QStringLiteral("Accelerometer X axis offset"), 0.0))
    , m_accelerometerYOffset(
          std::make_unique<NumericSetting>(QStringLiteral("Accelerometer Y axis offset"), 0.0))
    , m_accelerometerZOffset(
          std::make_unique<NumericSetting>(QStringLiteral("Accelerometer Z axis offset"), 0.0))
    , m_accelerometerXGain(
          std::make_unique<NumericSetting>(QStringLiteral("Accelerometer X Gain"), 0.0))
    , m_accelerometerZGain(
          std::make_unique<NumericSetting>(QStringLiteral("Accelerometer Z Gain"), 0.0))
    , m_calibrationDate(
          std::make_unique<TextSetting>(QStringLiteral("Calibration Date"), QStringLiteral("01/01/2017")))
    , m_serialNumber(std::make_unique<IntegerSetting>(QStringLiteral("Serial Number"), 12345678))
    , m_gnssFirmwareVersion(
          std::make_unique<TextSetting>(QStringLiteral("GNSS Firmware Version"), QStringLiteral("0.0.0")))
    , m_cameraDevice(std::make_unique<TextSetting>(QStringLiteral("camera file device string"),
                                                   QStringLiteral("/dev/video0")))
    , m_daylightSavingsEnabled(
          std::make_unique<BooleanSetting>(QStringLiteral("Daylight Savings Enabled"), false))
    , m_accelerometerCalibrationValid(
          std::make_unique<BooleanSetting>(QStringLiteral("Accelerometer Calibration Valid"), false))
    , m_gnssFileCrc(std::make_unique<ULongSetting>(QStringLiteral("GNSS File CRC"), 0UL))
    , m_tiltIndicatorEnabled(
          std::make_unique<BooleanSetting>(QStringLiteral("Tilt indicator enabled"), true))
    , m_rollIndicatorEnabled(
          std::make_unique<BooleanSetting>(QStringLiteral("Roll indicator enabled"), true))
    , m_tiltDisplayInverted(
          std::make_unique<BooleanSetting>(QStringLiteral("Tilt display inverted"), false))
    , m_bluetoothDisplayName(std::make_unique<TextSetting>(QStringLiteral("Bluetotoh Display Name"),
                                                           QStringLiteral("Tarvell")))
    , m_azimuthIndicatorEnabled(
          std::make_unique<BooleanSetting>(QStringLiteral("Azimuth indicator enabled"), true))
    , m_rollPrecision(std::make_unique<ULongSetting>(QStringLiteral("Roll precision"), 0UL))
    , m_geoidFormat(MakeEnumerated(GeoidFormatSetting::DefaultValue()))
    , m_jobManagerEnable(std::make_unique<BooleanSetting>(QStringLiteral("Job Manager Enable"), false))
    , m_techId(std::make_unique<TextSetting>(QStringLiteral("Tech ID"), QStringLiteral("tvl001")))
    , m_loggingEnabled(std::make_unique<BooleanSetting>(QStringLiteral("Logging Enabled"), false))
    , m_pathLengthThresholdEnabled(
          std::make_unique<BooleanSetting>(QStringLiteral("Path Length Threshold Enabled"), false))
    , m_pathLengthThreshold(
          std::make_unique<NumericSetting>(QStringLiteral("Path Length Threshold"), 1000.0))
    , m_savedAlignmentSettings(std::make_unique<AlignmentSettings>())
{
}

PreferencesModel::~PreferencesModel() = default;

// Each getter returns the owned object without giving up ownership. Each pointer is non-null for
// the model's whole life, because every member is made by make_unique in the constructor and a
// const unique_ptr cannot be reset or reseated.
IEnumeratedSetting* PreferencesModel::GetDistanceUnitsSetting()
{
    return m_distanceUnits.get();
}

IEnumeratedSetting* PreferencesModel::GetAzimuthOffsetSetting()
{
    return m_azimuthOffset.get();
}

IEnumeratedSetting* PreferencesModel::GetDateFormatSetting()
{
    return m_dateFormat.get();
}

IEnumeratedSetting* PreferencesModel::GetCoordinateFormatSetting()
{
    return m_coordinateFormat.get();
}

IEnumeratedSetting* PreferencesModel::GetAutoShutOffDelaySetting()
{
    return m_autoShutOffDelay.get();
}

IEnumeratedSetting* PreferencesModel::GetDatumFormatSetting()
{
    return m_datumFormat.get();
}

IEnumeratedSetting* PreferencesModel::GetHeightSourceSetting()
{
    return m_heightSource.get();
}

IEnumeratedSetting* PreferencesModel::GetTimeZoneSetting()
{
    return m_timeZone.get();
}

IEnumeratedSetting* PreferencesModel::GetBluetoothModeSetting()
{
    return m_bluetoothMode.get();
}

IBooleanSetting* PreferencesModel::GetShowCrosshairsSetting()
{
    return m_showCrosshairs.get();
}

IBooleanSetting* PreferencesModel::GetShowTargetBullseyeSetting()
{
    return m_showTargetBullseye.get();
}

IBooleanSetting* PreferencesModel::GetCameraEnabledSetting()
{
    return m_cameraEnabled.get();
}

IBooleanSetting* PreferencesModel::GetSoundEnabledSetting()
{
    return m_soundEnabled.get();
}

IBooleanSetting* PreferencesModel::GetSerialNumberValidSetting()
{
    return m_serialNumberValid.get();
}

INumericSetting* PreferencesModel::GetAzimuthThresholdSetting()
{
    return m_azimuthThreshold.get();
}

INumericSetting* PreferencesModel::GetTiltThresholdSetting()
{
    return m_tiltThreshold.get();
}

INumericSetting* PreferencesModel::GetRollThresholdSetting()
{
    return m_rollThreshold.get();
}

INumericSetting* PreferencesModel::GetAccelerometerXOffsetSetting()
{
    return m_accelerometerXOffset.get();
}

INumericSetting* PreferencesModel::GetAccelerometerYOffsetSetting()
{
    return m_accelerometerYOffset.get();
}

INumericSetting* PreferencesModel::GetAccelerometerZOffsetSetting()
{
    return m_accelerometerZOffset.get();
}

INumericSetting* PreferencesModel::GetAccelerometerXGainSetting()
{
    return m_accelerometerXGain.get();
}

INumericSetting* PreferencesModel::GetAccelerometerZGainSetting()
{
    return m_accelerometerZGain.get();
}

ITextSetting* PreferencesModel::GetCalibrationDateSetting()
{
    return m_calibrationDate.get();
}

IIntegerSetting* PreferencesModel::GetSerialNumberSetting()
{
    return m_serialNumber.get();
}

ITextSetting* PreferencesModel::GetGnssFirmwareVersionSetting()
{
    return m_gnssFirmwareVersion.get();
}

ITextSetting* PreferencesModel::GetCameraDeviceSetting()
{
    return m_cameraDevice.get();
}

IBooleanSetting* PreferencesModel::GetDaylightSavingsEnabledSetting()
{
    return m_daylightSavingsEnabled.get();
}

IBooleanSetting* PreferencesModel::GetAccelerometerCalibrationValidSetting()
{
    return m_accelerometerCalibrationValid.get();
}

IULongSetting* PreferencesModel::GetGnssFileCrcSetting()
{
    return m_gnssFileCrc.get();
}

IBooleanSetting* PreferencesModel::GetTiltIndicatorEnabledSetting()
{
    return m_tiltIndicatorEnabled.get();
}

IBooleanSetting* PreferencesModel::GetRollIndicatorEnabledSetting()
{
    return m_rollIndicatorEnabled.get();
}

IBooleanSetting* PreferencesModel::GetTiltDisplayInvertedSetting()
{
    return m_tiltDisplayInverted.get();
}

ITextSetting* PreferencesModel::GetBluetoothDisplayNameSetting()
{
    return m_bluetoothDisplayName.get();
}

IBooleanSetting* PreferencesModel::GetAzimuthIndicatorEnabledSetting()
{
    return m_azimuthIndicatorEnabled.get();
}

IULongSetting* PreferencesModel::GetRollPrecisionSetting()
{
    return m_rollPrecision.get();
}

IEnumeratedSetting* PreferencesModel::GetGeoidFormatSetting()
{
    return m_geoidFormat.get();
}

IBooleanSetting* PreferencesModel::GetJobManagerEnableSetting()
{
    return m_jobManagerEnable.get();
}

ITextSetting* PreferencesModel::GetTechIdSetting()
{
    return m_techId.get();
}

void PreferencesModel::ApplyAlignmentSettings(AlignmentSettings* settings)
{
    // While a job's values are in force the preferences no longer hold the technician's
    // own; keeping them aside again would lose the technician's values for good (they
    // would be what is put back and saved at shutdown). So only the first job of a run of
    // jobs takes the copy.
    if (!m_alignmentSettingsApplied)
        m_savedAlignmentSettings->LoadFromPreferencesModel(this);
    // The flag is set only after the check above, so that check sees whether a job was already in
    // force. It is set even when settings is null, so a later restore still writes the saved
    // values back. For example, apply A, then apply B, then restore: the saved bundle holds the
    // technician's values from before A, B's values replace A's, and the restore brings back the
    // technician's values rather than A's.
    m_alignmentSettingsApplied = true;
    // Copying comes after the save, so the saved bundle captures the values as they stood before
    // any job changed them.
    CopyAlignmentSettings(settings);
}

void PreferencesModel::RestoreAlignmentSettings()
{
    // A restore with no job in force, or a second restore in a row, leaves every preference
    // untouched. The saved bundle may still hold values from an earlier run, and writing them back
    // would undo later edits.
    if (!m_alignmentSettingsApplied)
        return;
    // Writing the saved values back goes through CopyAlignmentSettings, so every observer of the
    // six preferences is notified just as it was when the job's values went in.
    CopyAlignmentSettings(m_savedAlignmentSettings.get());
    // The flag is cleared only after the copy, so the next apply takes a fresh snapshot of
    // whatever the technician has set since.
    m_alignmentSettingsApplied = false;
}

bool PreferencesModel::RestoreDefaults()
{
    // The enumerated preferences go through ResetToDefault, so a family whose DefaultValue() is
    // null keeps its current choice instead of being set to null.
    ResetToDefault(m_distanceUnits.get(), DistanceUnitsSetting::DefaultValue());
    ResetToDefault(m_azimuthOffset.get(), AzimuthOffsetSetting::DefaultSetting());
    ResetToDefault(m_dateFormat.get(), DateFormatSetting::DefaultValue());
    ResetToDefault(m_coordinateFormat.get(), CoordinateFormatSetting::DefaultValue());
    ResetToDefault(m_autoShutOffDelay.get(), AutoShutOffDelaySetting::DefaultValue());
    ResetToDefault(m_datumFormat.get(), DatumFormatSetting::DefaultValue());
    ResetToDefault(m_heightSource.get(), HeightSourceSetting::DefaultValue());
    ResetToDefault(m_timeZone.get(), TimeZoneSetting::DefaultValue());
    ResetToDefault(m_bluetoothMode.get(), BluetoothModeSetting::DefaultValue());
    ResetToDefault(m_geoidFormat.get(), GeoidFormatSetting::DefaultValue());

    // These literals must match the constructor's starting values, or a reset will land somewhere
    // other than where a fresh model starts. The accelerometer and calibration values, serial
    // number, firmware version, camera device, calibration-valid flag, job manager switch, tech ID
    // and logging are not touched here.
    m_showCrosshairs->SetValue(true);
    m_showTargetBullseye->SetValue(true);
    m_cameraEnabled->SetValue(true);
    m_soundEnabled->SetValue(true);
    m_serialNumberValid->SetValue(false);
    m_azimuthThreshold->SetValue(1.0);
    m_tiltThreshold->SetValue(1.0);
    m_rollThreshold->SetValue(1.0);
    m_pathLengthThresholdEnabled->SetValue(false);
    m_pathLengthThreshold->SetValue(1000.0);
    m_daylightSavingsEnabled->SetValue(false);
    m_gnssFileCrc->SetValue(0UL);
    m_rollIndicatorEnabled->SetValue(true);
    m_tiltIndicatorEnabled->SetValue(true);
    m_azimuthIndicatorEnabled->SetValue(true);
    m_rollPrecision->SetValue(0UL);
    m_tiltDisplayInverted->SetValue(false);
    m_bluetoothDisplayName->SetValue(QStringLiteral("Tarvell"));

    // After a reset the defaults are the technician's values; nothing is put back.
    m_alignmentSettingsApplied = false;
    // This always returns true, because no step above reports a failure.
    return true;
}

IBooleanSetting* PreferencesModel::GetLoggingEnabledSetting()
{
    return m_loggingEnabled.get();
}

void PreferencesModel::SetLoggingEnabled(bool enabled)
{
    // This writes through the same setting object that GetLoggingEnabledSetting returns, so anyone
    // holding that pointer sees the new value.
    m_loggingEnabled->SetValue(enabled);
}

IBooleanSetting* PreferencesModel::GetPathLengthThresholdEnabledSetting()
{
    return m_pathLengthThresholdEnabled.get();
}

INumericSetting* PreferencesModel::GetPathLengthThresholdSetting()
{
    return m_pathLengthThreshold.get();
}

void PreferencesModel::CopyAlignmentSettings(const AlignmentSettings* settings)
{
    // When settings is null nothing is written, but ApplyAlignmentSettings has already saved the
    // current values and set the flag, so the pair still behaves as an applied job.
    if (!settings)
        return;
    // Only these six values move, and the names differ between the two sides: TiltInversionEnabled
    // feeds the tilt-display-inverted preference, and AzimuthRequired feeds the azimuth indicator.
    // For example, a job whose AzimuthRequired is false turns the azimuth indicator off until
    // RestoreAlignmentSettings runs. Every other preference keeps the technician's value while a
    // job is in force.
    m_cameraEnabled->SetValue(settings->CameraEnabled()->GetValue());
    m_azimuthThreshold->SetValue(settings->AzimuthThreshold()->GetValue());
    m_tiltThreshold->SetValue(settings->TiltThreshold()->GetValue());
    m_rollThreshold->SetValue(settings->RollThreshold()->GetValue());
    m_tiltDisplayInverted->SetValue(settings->TiltInversionEnabled()->GetValue());
    m_azimuthIndicatorEnabled->SetValue(settings->AzimuthRequired()->GetValue());
}
