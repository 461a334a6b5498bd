/*
 * Stands in for the preferences model in database tests: every getter returns the address of a
 * public setting member, so a test can change a value through the interface or on the member
 * itself and see the same result either way. The alignment-settings hooks and RestoreDefaults do
 * nothing, and the members keep whatever values the test leaves in them for the life of the
 * object.
 */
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

// A preferences model for database tests: the real setting objects with the instrument's
// names and defaults, and none of the job bookkeeping.
class FakePreferencesModel : public IPreferencesModel
{
public:
    // Each getter hands out a pointer into this object, valid only while the model lives; callers
    // must not delete it.
    IEnumeratedSetting* GetDistanceUnitsSetting() override { return &distanceUnits; }
    IEnumeratedSetting* GetAzimuthOffsetSetting() override { return &azimuthOffset; }
    IEnumeratedSetting* GetDateFormatSetting() override { return &dateFormat; }
    IEnumeratedSetting* GetCoordinateFormatSetting() override { return &coordinateFormat; }
    IEnumeratedSetting* GetAutoShutOffDelaySetting() override { return &autoShutOffDelay; }
    IEnumeratedSetting* GetDatumFormatSetting() override { return &datumFormat; }
    IEnumeratedSetting* GetHeightSourceSetting() override { return &heightSource; }
    IEnumeratedSetting* GetTimeZoneSetting() override { return &timeZone; }
    IEnumeratedSetting* GetBluetoothModeSetting() override { return &bluetoothMode; }
    IBooleanSetting* GetShowCrosshairsSetting() override { return &showCrosshairs; }
    IBooleanSetting* GetShowTargetBullseyeSetting() override { return &showTargetBullseye; }
    IBooleanSetting* GetCameraEnabledSetting() override { return &cameraEnabled; }
    IBooleanSetting* GetSoundEnabledSetting() override { return &soundEnabled; }
    IBooleanSetting* GetSerialNumberValidSetting() override { return &serialNumberValid; }
    INumericSetting* GetAzimuthThresholdSetting() override { return &azimuthThreshold; }
    INumericSetting* GetTiltThresholdSetting() override { return &tiltThreshold; }
    INumericSetting* GetRollThresholdSetting() override { return &rollThreshold; }
    INumericSetting* GetAccelerometerXOffsetSetting() override { return &accelerometerXOffset; }
    INumericSetting* GetAccelerometerYOffsetSetting() override { return &accelerometerYOffset; }
    INumericSetting* GetAccelerometerZOffsetSetting() override { return &accelerometerZOffset; }
    INumericSetting* GetAccelerometerXGainSetting() override { return &accelerometerXGain; }
    INumericSetting* GetAccelerometerZGainSetting() override { return &accelerometerZGain; }
    ITextSetting* GetCalibrationDateSetting() override { return &calibrationDate; }
    IIntegerSetting* GetSerialNumberSetting() override { return &serialNumber; }
    ITextSetting* GetGnssFirmwareVersionSetting() override { return &gnssFirmwareVersion; }
    ITextSetting* GetCameraDeviceSetting() override { return &cameraDevice; }
    IBooleanSetting* GetDaylightSavingsEnabledSetting() override { return &daylightSavingsEnabled; }
    IBooleanSetting* GetAccelerometerCalibrationValidSetting() override { return &accelerometerCalibrationValid; }
    IULongSetting* GetGnssFileCrcSetting() override { return &gnssFileCrc; }
    IBooleanSetting* GetTiltIndicatorEnabledSetting() override { return &tiltIndicatorEnabled; }
    IBooleanSetting* GetRollIndicatorEnabledSetting() override { return &rollIndicatorEnabled; }
    IBooleanSetting* GetTiltDisplayInvertedSetting() override { return &tiltDisplayInverted; }
    ITextSetting* GetBluetoothDisplayNameSetting() override { return &bluetoothDisplayName; }
    IBooleanSetting* GetAzimuthIndicatorEnabledSetting() override { return &azimuthIndicatorEnabled; }
    IULongSetting* GetRollPrecisionSetting() override { return &rollPrecision; }
    IEnumeratedSetting* GetGeoidFormatSetting() override { return &geoidFormat; }
    IBooleanSetting* GetJobManagerEnableSetting() override { return &jobManagerEnable; }
    ITextSetting* GetTechIdSetting() override { return &techId; }
    // Ignores the settings passed in, so applying alignment settings changes none of the members
    // below.
    void ApplyAlignmentSettings(AlignmentSettings*) override {}
    // Nothing was saved by the call above, so there is nothing to put back.
    void RestoreAlignmentSettings() override {}
    // Reports success without resetting any member: a value a test changed keeps that value after
    // this call.
    bool RestoreDefaults() override { return true; }
    IBooleanSetting* GetLoggingEnabledSetting() override { return &loggingEnabled; }
    // Writes through the same member GetLoggingEnabledSetting returns, so the two views never
    // disagree.
    void SetLoggingEnabled(bool enabled) override { loggingEnabled.SetValue(enabled); }
    IBooleanSetting* GetPathLengthThresholdEnabledSetting() override { return &pathLengthThresholdEnabled; }
    INumericSetting* GetPathLengthThresholdSetting() override { return &pathLengthThreshold; }

    // Each enumerated setting starts at its type's default and accepts the values its type lists;
    // no name string is passed here, unlike the boolean, numeric and text settings below.
    EnumeratedSetting<DistanceUnitsSetting> distanceUnits{DistanceUnitsSetting::DefaultValue(),
                                                          DistanceUnitsSetting::AllValues()};
    // Azimuth offset takes its starting value from DefaultSetting(), not DefaultValue() as its
    // neighbours do.
    EnumeratedSetting<AzimuthOffsetSetting> azimuthOffset{AzimuthOffsetSetting::DefaultSetting(),
                                                          AzimuthOffsetSetting::AllValues()};
    EnumeratedSetting<DateFormatSetting> dateFormat{DateFormatSetting::DefaultValue(), DateFormatSetting::AllValues()};
    EnumeratedSetting<CoordinateFormatSetting> coordinateFormat{CoordinateFormatSetting::DefaultValue(),
                                                                CoordinateFormatSetting::AllValues()};
    EnumeratedSetting<AutoShutOffDelaySetting> autoShutOffDelay{AutoShutOffDelaySetting::DefaultValue(),
                                                                AutoShutOffDelaySetting::AllValues()};
    EnumeratedSetting<DatumFormatSetting> datumFormat{DatumFormatSetting::DefaultValue(),
                                                      DatumFormatSetting::AllValues()};
    EnumeratedSetting<HeightSourceSetting> heightSource{HeightSourceSetting::DefaultValue(),
                                                        HeightSourceSetting::AllValues()};
    EnumeratedSetting<TimeZoneSetting> timeZone{TimeZoneSetting::DefaultValue(), TimeZoneSetting::AllValues()};
    EnumeratedSetting<BluetoothModeSetting> bluetoothMode{BluetoothModeSetting::DefaultValue(),
                                                          BluetoothModeSetting::AllValues()};
    // From here on each setting is built from a name string and a starting value; the strings are
    // passed as written, spelling included, so anything matching on them must use the same text.
    BooleanSetting showCrosshairs{QStringLiteral("Show Crosshairs"), true};
    BooleanSetting showTargetBullseye{QStringLiteral("Show Target Bullseye"), true};
    BooleanSetting cameraEnabled{QStringLiteral("Camera Enabled"), true};
    BooleanSetting soundEnabled{QStringLiteral("Sound Enabled"), true};
    // Serial number validity starts false even though serialNumber below has a non-zero default.
    BooleanSetting serialNumberValid{QStringLiteral("Serial Number Valid"), false};
    // The three orientation thresholds all start at 1.0.
    NumericSetting azimuthThreshold{QStringLiteral("Azimuth Threshold"), 1.0};
    NumericSetting tiltThreshold{QStringLiteral("Tilt Threshold"), 1.0};
    NumericSetting rollThreshold{QStringLiteral("Roll Threshold"), 1.0};
    // Accelerometer offsets and gains all start at 0.0; only the X and Z axes have a gain setting.
    NumericSetting accelerometerXOffset{QStringLiteral("Accelerometer X axis offset"), 0.0};
    NumericSetting accelerometerYOffset{QStringLiteral("Accelerometer Y axis offset"), 0.0};
    NumericSetting accelerometerZOffset{QStringLiteral("Accelerometer Z axis offset"), 0.0};
    NumericSetting accelerometerXGain{QStringLiteral("Accelerometer X Gain"), 0.0};
    NumericSetting accelerometerZGain{QStringLiteral("Accelerometer Z Gain"), 0.0};
    // The calibration date is held as plain text, so its format is whatever string is stored.
    TextSetting calibrationDate{QStringLiteral("Calibration Date"), QStringLiteral("01/01/2017")};
    // A fixed serial number, so a test that reads it back gets a known value.
    IntegerSetting serialNumber{QStringLiteral("Serial Number"), 12345678};
    TextSetting gnssFirmwareVersion{QStringLiteral("GNSS Firmware Version"), QStringLiteral("0.0.0")};
    // Camera device is a text setting holding a device path, not a number.
    TextSetting cameraDevice{QStringLiteral("camera file device string"), QStringLiteral("/dev/video0")};
    BooleanSetting daylightSavingsEnabled{QStringLiteral("Daylight Savings Enabled"), false};
    BooleanSetting accelerometerCalibrationValid{QStringLiteral("Accelerometer Calibration Valid"), false};
    // The CRC and the roll precision are unsigned long settings that start at zero.
    ULongSetting gnssFileCrc{QStringLiteral("GNSS File CRC"), 0};
    BooleanSetting tiltIndicatorEnabled{QStringLiteral("Tilt indicator enabled"), true};
    BooleanSetting rollIndicatorEnabled{QStringLiteral("Roll indicator enabled"), true};
    BooleanSetting tiltDisplayInverted{QStringLiteral("Tilt display inverted"), false};
    TextSetting bluetoothDisplayName{QStringLiteral("Bluetotoh Display Name"), QStringLiteral("Tarvell")};
    BooleanSetting azimuthIndicatorEnabled{QStringLiteral("Azimuth indicator enabled"), true};
    ULongSetting rollPrecision{QStringLiteral("Roll precision"), 0};
    EnumeratedSetting<GeoidFormatSetting> geoidFormat{GeoidFormatSetting::DefaultValue(),
                                                      GeoidFormatSetting::AllValues()};
    // Job manager starts disabled, and the tech ID starts at a fixed text value.
    BooleanSetting jobManagerEnable{QStringLiteral("Job Manager Enable"), false};
    TextSetting techId{QStringLiteral("Tech ID"), QStringLiteral("tvl001")};
    // Logging starts off until a test calls SetLoggingEnabled or sets the member.
    BooleanSetting loggingEnabled{QStringLiteral("Logging Enabled"), false};
    // The path length flag and its threshold are separate settings: enabling one does not change
    // the other, which starts at 1000.0.
    BooleanSetting pathLengthThresholdEnabled{QStringLiteral("Path Length Threshold Enabled"), false};
    NumericSetting pathLengthThreshold{QStringLiteral("Path Length Threshold"), 1000.0};
};
