/*
 * Holds the twelve settings one alignment job runs with, and fills them from two sources: the
 * technician's preferences model, copied member by member, or a job's JSON configuration object,
 * matched by key. The constructor creates each member with its default, and the bundle owns it for
 * its whole life, so the getters hand out stable pointers. Enumerated members are set by key, by
 * offset or by exact metadata name against their shared value lists. Booleans and thresholds are
 * set through SetValue. The two loaders can be called in any order and more than once; the later
 * call wins for each member it sets.
 */
#include "AlignmentSettings.h"

#include "IPreferencesModel.h"

#include <QJsonValue>

#include <cmath>

namespace
{
// How close a job's azimuth offset must be to one of the fixed offsets to select it.
constexpr double kAzimuthOffsetTolerance = 1e-05;

// Makes current the first value of T whose metadata name is exactly the text; nothing
// changes when none is.
template <typename T>
void SelectByAsciiName(EnumeratedSetting<T>* setting, const QString& text)
{
    // The search runs in list order and the comparison is exact and case-sensitive, so "n-s
    // decimal degrees (d.dddd)" would not select the value named "N-S Decimal Degrees (D.dddd)".
    for (T* value : T::AllValues()) {
        if (value->AsciiMetadataName() == text) {
            setting->SetCurrentValue(value);
            return;
        }
    }
}

// A job's threshold counts only when it is a real angle above zero; anything else
// leaves the current threshold in force.
void SetThreshold(NumericSetting* setting, const QJsonValue& value)
{
    const double degrees = value.toDouble(0.0);
    if (std::isfinite(degrees) && degrees > 0.0)
        setting->SetValue(degrees);
}

// A null source, meaning the preferences lack that setting, leaves the destination at its current
// value; CopyNumber below behaves the same way.
void CopyBoolean(BooleanSetting* destination, const IBooleanSetting* source)
{
    if (source)
        destination->SetValue(source->GetValue());
}

void CopyNumber(NumericSetting* destination, const INumericSetting* source)
{
    if (source)
        destination->SetValue(source->GetValue());
}
}

// Defaults before any load: each enumerated member at its type's default value, camera on, all
// three thresholds 1.0, tilt display not inverted, and azimuth required.
AlignmentSettings::AlignmentSettings()
    : m_distanceUnits(std::make_unique<EnumeratedSetting<DistanceUnitsSetting>>(
          DistanceUnitsSetting::DefaultValue(), DistanceUnitsSetting::AllValues()))
    , m_azimuthOffset(std::make_unique<EnumeratedSetting<AzimuthOffsetSetting>>(
          AzimuthOffsetSetting::DefaultSetting(), AzimuthOffsetSetting::AllValues()))
    , m_coordinateFormat(std::make_unique<EnumeratedSetting<CoordinateFormatSetting>>(
          CoordinateFormatSetting::DefaultValue(), CoordinateFormatSetting::AllValues()))
    , m_datumFormat(std::make_unique<EnumeratedSetting<DatumFormatSetting>>(
          DatumFormatSetting::DefaultValue(), DatumFormatSetting::AllValues()))
    , m_heightSource(std::make_unique<EnumeratedSetting<HeightSourceSetting>>(
          HeightSourceSetting::DefaultValue(), HeightSourceSetting::AllValues()))
    , m_cameraEnabled(std::make_unique<BooleanSetting>(QStringLiteral("Camera Enabled"), true))
    , m_azimuthThreshold(
          std::make_unique<NumericSetting>(QStringLiteral("Azimuth Threshold"), 1.0))
    , m_tiltThreshold(std::make_unique<NumericSetting>(QStringLiteral("Tilt Threshold"), 1.0))
    , m_rollThreshold(std::make_unique<NumericSetting>(QStringLiteral("Roll Threshold"), 1.0))
    , m_tiltInversionEnabled(
          std::make_unique<BooleanSetting>(QStringLiteral("Tilt display inverted"), false))
    , m_azimuthRequired(std::make_unique<BooleanSetting>(QStringLiteral("Azimuth Required"), true))
    , m_geoidFormat(std::make_unique<EnumeratedSetting<GeoidFormatSetting>>(
          GeoidFormatSetting::DefaultValue(), GeoidFormatSetting::AllValues()))
{
}

AlignmentSettings::~AlignmentSettings() = default;

// Each getter returns the object held by a const unique_ptr, which the constructor sets and
// nothing can reset, so the pointer is never null and stays the same until the bundle is
// destroyed.
EnumeratedSetting<DistanceUnitsSetting>* AlignmentSettings::DistanceUnitSetting() const
{
    return m_distanceUnits.get();
}

EnumeratedSetting<AzimuthOffsetSetting>* AlignmentSettings::AzimuthOffset() const
{
    return m_azimuthOffset.get();
}

EnumeratedSetting<CoordinateFormatSetting>* AlignmentSettings::CoordinateFormat() const
{
    return m_coordinateFormat.get();
}

EnumeratedSetting<DatumFormatSetting>* AlignmentSettings::DatumFormat() const
{
    return m_datumFormat.get();
}

EnumeratedSetting<HeightSourceSetting>* AlignmentSettings::HeightSoure() const
{
    return m_heightSource.get();
}

BooleanSetting* AlignmentSettings::CameraEnabled() const
{
    return m_cameraEnabled.get();
}

NumericSetting* AlignmentSettings::AzimuthThreshold() const
{
    return m_azimuthThreshold.get();
}

NumericSetting* AlignmentSettings::TiltThreshold() const
{
    return m_tiltThreshold.get();
}

NumericSetting* AlignmentSettings::RollThreshold() const
{
    return m_rollThreshold.get();
}

BooleanSetting* AlignmentSettings::TiltInversionEnabled() const
{
    return m_tiltInversionEnabled.get();
}

BooleanSetting* AlignmentSettings::AzimuthRequired() const
{
    return m_azimuthRequired.get();
}

EnumeratedSetting<GeoidFormatSetting>* AlignmentSettings::GeoidFormat() const
{
    return m_geoidFormat.get();
}

void AlignmentSettings::CopyEnumeratedSetting(IEnumeratedSetting* destination,
                                              IEnumeratedSetting* source)
{
    if (!destination || !source)
        return;
    // A source with no current value is skipped rather than mapped to any key.
    const IEnumeratedSettingValue* const value = source->GetCurrentValue();
    if (!value)
        return;
    // Matching by key instead of handing over the value object keeps destination choosing from its
    // own value list; a source at key 3 puts destination on its value with key 3.
    destination->AssignValueWithKey(value->KeyValue());
}

void AlignmentSettings::LoadFromPreferencesModel(IPreferencesModel* preferences)
{
    if (!preferences)
        return;
    // Members are copied one at a time, and a null setting from the preferences skips only that
    // member, so a partial model still updates the rest.
    CopyEnumeratedSetting(m_distanceUnits.get(), preferences->GetDistanceUnitsSetting());
    CopyEnumeratedSetting(m_azimuthOffset.get(), preferences->GetAzimuthOffsetSetting());
    CopyEnumeratedSetting(m_coordinateFormat.get(), preferences->GetCoordinateFormatSetting());
    CopyEnumeratedSetting(m_datumFormat.get(), preferences->GetDatumFormatSetting());
    CopyEnumeratedSetting(m_heightSource.get(), preferences->GetHeightSourceSetting());
    CopyBoolean(m_cameraEnabled.get(), preferences->GetCameraEnabledSetting());
    CopyNumber(m_azimuthThreshold.get(), preferences->GetAzimuthThresholdSetting());
    CopyNumber(m_tiltThreshold.get(), preferences->GetTiltThresholdSetting());
    CopyNumber(m_rollThreshold.get(), preferences->GetRollThresholdSetting());
    CopyBoolean(m_tiltInversionEnabled.get(), preferences->GetTiltDisplayInvertedSetting());
    // The preferences' azimuth-indicator setting is what feeds the azimuth-required member.
    CopyBoolean(m_azimuthRequired.get(), preferences->GetAzimuthIndicatorEnabledSetting());
    CopyEnumeratedSetting(m_geoidFormat.get(), preferences->GetGeoidFormatSetting());
}

void AlignmentSettings::ParseFromJson(QJsonObject configuration)
{
    // Both the short and the long spelling are accepted, so "ft" and "Feet (ft)" both assign key
    // 1. Any other text, including a missing key, leaves the units as they were.
    const QString units = configuration.value(QStringLiteral("units")).toString();
    if (units == QLatin1String("m") || units == QLatin1String("Meters (m)"))
        m_distanceUnits->AssignValueWithKey(0);
    else if (units == QLatin1String("ft") || units == QLatin1String("Feet (ft)"))
        m_distanceUnits->AssignValueWithKey(1);

    // An absent offset reads as 0 and so selects "None".
    const double azimuthOffset = configuration.value(QStringLiteral("azimuthOffset")).toDouble(0.0);
    // The offset is compared as a double against each fixed offset, and the first one within the
    // tolerance wins. For example, 90 selects the +90 value, while 30 matches none and leaves the
    // offset unchanged.
    for (AzimuthOffsetSetting* value : AzimuthOffsetSetting::AllValues()) {
        if (std::fabs(static_cast<double>(value->OffsetInDegrees()) - azimuthOffset)
            < kAzimuthOffsetTolerance) {
            m_azimuthOffset->SetCurrentValue(value);
            break;
        }
    }

    SelectByAsciiName(m_coordinateFormat.get(),
                      configuration.value(QStringLiteral("position")).toString());
    SelectByAsciiName(m_datumFormat.get(), configuration.value(QStringLiteral("DATUM")).toString());
    SelectByAsciiName(m_heightSource.get(),
                      configuration.value(QStringLiteral("heightType")).toString());

    // Only the exact lowercase "on" enables the camera; "On", "off" or a missing key all switch it
    // off, overriding the constructor's default of on. SetValue runs, and notifies, even when the
    // value is the same.
    m_cameraEnabled->SetValue(configuration.value(QStringLiteral("camera")).toString()
                              == QLatin1String("on"));

    SetThreshold(m_azimuthThreshold.get(), configuration.value(QStringLiteral("azimuthThreshold")));
    SetThreshold(m_tiltThreshold.get(), configuration.value(QStringLiteral("tiltThreshold")));
    SetThreshold(m_rollThreshold.get(), configuration.value(QStringLiteral("rollThreshold")));

    SelectByAsciiName(m_geoidFormat.get(), configuration.value(QStringLiteral("geoid")).toString());

    // Unlike the camera check, this comparison ignores case, so "Yes" and "YES" both require an
    // azimuth; any other text, or none, clears the requirement.
    m_azimuthRequired->SetValue(
        configuration.value(QStringLiteral("azimuthRequired")).toString().toLower()
        == QLatin1String("yes"));
}
