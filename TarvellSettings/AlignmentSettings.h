#pragma once

#include "AzimuthOffsetSetting.h"
#include "BooleanSetting.h"
#include "CoordinateFormatSetting.h"
#include "DatumFormatSetting.h"
#include "DistanceUnitsSetting.h"
#include "EnumeratedSetting.h"
#include "GeoidFormatSetting.h"
#include "HeightSourceSetting.h"
#include "NumericSetting.h"

#include <QJsonObject>

#include <memory>

class IPreferencesModel;

// The bundle of settings that a work order prescribes for one alignment test: units,
// azimuth offset, coordinate format, datum, height source, geoid, camera, the three
// angle thresholds (degrees), tilt display inversion and whether an azimuth is
// required. An alignment task owns its bundle and deletes it with itself; the
// preferences model keeps one more to hold the technician's own values while a job's
// are in force. The settings handed out live as long as the bundle.
class AlignmentSettings
{
public:
    AlignmentSettings();
    ~AlignmentSettings();
    AlignmentSettings(const AlignmentSettings&) = delete;
    AlignmentSettings& operator=(const AlignmentSettings&) = delete;

    EnumeratedSetting<DistanceUnitsSetting>* DistanceUnitSetting() const;
    EnumeratedSetting<AzimuthOffsetSetting>* AzimuthOffset() const;
    EnumeratedSetting<CoordinateFormatSetting>* CoordinateFormat() const;
    EnumeratedSetting<DatumFormatSetting>* DatumFormat() const;
    EnumeratedSetting<HeightSourceSetting>* HeightSoure() const;
    BooleanSetting* CameraEnabled() const;
    NumericSetting* AzimuthThreshold() const;
    NumericSetting* TiltThreshold() const;
    NumericSetting* RollThreshold() const;
    BooleanSetting* TiltInversionEnabled() const;
    BooleanSetting* AzimuthRequired() const;
    EnumeratedSetting<GeoidFormatSetting>* GeoidFormat() const;

    // Gives destination the value with source's current key; nothing when either is
    // null, or when destination has no value with that key (another value class).
    static void CopyEnumeratedSetting(IEnumeratedSetting* destination, IEnumeratedSetting* source);

    // Takes the technician's current values from the preferences; every member's
    // observers are told.
    void LoadFromPreferencesModel(IPreferencesModel* preferences);

    // Takes the values a test's "configuration" object prescribes. Unknown keys are
    // ignored and unmatched values leave a member as it was, except that the camera and
    // the azimuth requirement are off unless the object turns them on, and an absent
    // azimuth offset means none.
    void ParseFromJson(QJsonObject configuration);

private:
    // Created with the bundle and deleted with it.
    const std::unique_ptr<EnumeratedSetting<DistanceUnitsSetting>> m_distanceUnits;
    const std::unique_ptr<EnumeratedSetting<AzimuthOffsetSetting>> m_azimuthOffset;
    const std::unique_ptr<EnumeratedSetting<CoordinateFormatSetting>> m_coordinateFormat;
    const std::unique_ptr<EnumeratedSetting<DatumFormatSetting>> m_datumFormat;
    const std::unique_ptr<EnumeratedSetting<HeightSourceSetting>> m_heightSource;
    const std::unique_ptr<BooleanSetting> m_cameraEnabled;
    const std::unique_ptr<NumericSetting> m_azimuthThreshold;
    const std::unique_ptr<NumericSetting> m_tiltThreshold;
    const std::unique_ptr<NumericSetting> m_rollThreshold;
    const std::unique_ptr<BooleanSetting> m_tiltInversionEnabled;
    const std::unique_ptr<BooleanSetting> m_azimuthRequired;
    const std::unique_ptr<EnumeratedSetting<GeoidFormatSetting>> m_geoidFormat;
};
