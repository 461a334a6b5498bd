/*
 * Builds the text cells of one report row from a saved site (antenna) or path measurement. Each
 * FormatSiteRow or FormatPathRow call first reads the current preferences into a RowPreferences,
 * then fills the cells in a fixed order. Target values go through the RepeatedTexts cache,
 * positions are converted to the current datum by FormatPosition, and the screenshot name is
 * checked by ImageName. Out-of-threshold flags become "true" or "false". The formatter keeps state
 * across rows: the application model from Construct, the last time zone setting value with its
 * zone, and the text cache.
 */
#include "ReportRowFormatter.h"

#include "AlignmentCalculator.h"
#include "CoordinateFormatSetting.h"
#include "ExceptionCodes.h"
#include "Geolocation.h"
#include "IAlignerModel.h"
#include "IAntennaAlignmentReportData.h"
#include "IApplicationModel.h"
#include "IDatumFormatSetting.h"
#include "IDistanceUnitsSetting.h"
#include "IGeoidFormatSetting.h"
#include "IPathAlignmentReportData.h"
#include "IPathManager.h"
#include "IPreferencesModel.h"
#include "ITimeZoneSetting.h"
#include "ScreenshotFiles.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>

#include <cmath>
#include <climits>
#include <cstring>

namespace
{
// The text of any cell whose source object, setting or conversion is absent.
const QString kMissing = QStringLiteral("---");
const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");
// Marks a measured azimuth that had a nonzero offset added. kInvertedMarker marks a tilt printed
// negated.
const QString kOffsetMarker = QStringLiteral("*");
const QString kInvertedMarker = QStringLiteral("**");

// Null when the setting is null or its current value is not a T.
template <typename T>
const T* CurrentValue(const IEnumeratedSetting* setting)
{
    return setting ? dynamic_cast<const T*>(setting->GetCurrentValue()) : nullptr;
}

// The setting's value, or the fallback when the setting is null. The fallback has exactly
// GetValue's type.
template <typename Setting>
auto ValueOf(const Setting* setting, decltype(setting->GetValue()) fallback) -> decltype(setting->GetValue())
{
    return setting ? setting->GetValue() : fallback;
}

using Repeated = ReportRowFormatter::RepeatedTexts::Kind;

const QString& Flag(bool raised)
{
    return raised ? kTrue : kFalse;
}

// The current preferences as one row needs them, read once per row. The time zone of the
// setting's value is made once per value.
struct RowPreferences
{
    // zoneValueSeen and zoneOfValueSeen point at the formatter's own m_zoneValue and m_zone, so a
    // zone made for one setting value is reused by later rows. A different value object, compared
    // by address, makes the zone again.
    RowPreferences(IApplicationModel* application, const void** zoneValueSeen, QTimeZone* zoneOfValueSeen)
    {
        IPreferencesModel* preferences = application ? application->GetPreferencesModel() : nullptr;
        IAlignerModel* aligner = application ? application->GetAlignerModel() : nullptr;
        // Read before the preferences check, so it is set even when there are no preferences.
        alignerInPathMode = aligner && aligner->GetMode() == AlignmentInformationType::Path;
        // Without preferences every other field keeps its default: "---" serial and firmware, zero
        // thresholds, indicators off, no units and an invalid zone.
        if (!preferences)
            return;
        units = CurrentValue<IDistanceUnitsSetting>(preferences->GetDistanceUnitsSetting());
        if (const ITimeZoneSetting* zoneValue = CurrentValue<ITimeZoneSetting>(preferences->GetTimeZoneSetting())) {
            if (*zoneValueSeen != zoneValue) {
                *zoneOfValueSeen = zoneValue->GetCurrentTimeZone();
                *zoneValueSeen = zoneValue;
            }
            // With no time zone value the zone stays invalid, and FormatTime shows UTC.
            zone = *zoneOfValueSeen;
        }
        // When preferences exist but a setting is missing, this gives "0" and an empty firmware,
        // not "---".
        serialNumber = QString::number(ValueOf(preferences->GetSerialNumberSetting(), 0));
        firmware = ValueOf(preferences->GetGnssFirmwareVersionSetting(), QString());
        azimuthThreshold = ValueOf(preferences->GetAzimuthThresholdSetting(), 0.0);
        tiltThreshold = ValueOf(preferences->GetTiltThresholdSetting(), 0.0);
        rollThreshold = ValueOf(preferences->GetRollThresholdSetting(), 0.0);
        tiltIndicatorEnabled = ValueOf(preferences->GetTiltIndicatorEnabledSetting(), false);
        rollIndicatorEnabled = ValueOf(preferences->GetRollIndicatorEnabledSetting(), false);
        rollPrecision = ValueOf(preferences->GetRollPrecisionSetting(), 0ul);
    }

    const IDistanceUnitsSetting* units = nullptr;
    QTimeZone zone;
    QString serialNumber = kMissing;
    QString firmware = kMissing;
    double azimuthThreshold = 0.0;
    double tiltThreshold = 0.0;
    double rollThreshold = 0.0;
    bool tiltIndicatorEnabled = false;
    bool rollIndicatorEnabled = false;
    unsigned long rollPrecision = 0;
    bool alignerInPathMode = false;
};

// The measurement time in the technician's time zone. The month is always the English
// abbreviation and the day half "AM" or "PM", whatever language the device runs in: the
// office reads these files with fixed column formats.
void FormatTime(const QDateTime& time, const RowPreferences& preferences, QString* date, QString* clock)
{
    // An invalid zone, from missing preferences or no time zone value, shows the time in UTC.
    const QDateTime local = preferences.zone.isValid() ? time.toTimeZone(preferences.zone) : time.toUTC();
    // Both in one pass; nothing either part prints is a "|".
    const QString both = QLocale::c().toString(local, QStringLiteral("MMM dd yyyy|h:mm:ss AP"));
    // The date is the text before the "|" (month, two-digit day, year). The clock is the text
    // after it, with an unpadded hour.
    const int separator = both.indexOf(QLatin1Char('|'));
    *date = both.left(separator);
    *clock = both.mid(separator + 1);
}

QString ThresholdText(float threshold)
{
    // Six significant digits with trailing zeros dropped: 2.5f gives "2.5" and 10.0f gives "10".
    return QString::number(static_cast<double>(threshold), 'g', 6);
}

QString TiltText(float tilt, bool inverted)
{
    // An inverted tilt is negated before formatting and prefixed with "**": a tilt of 3 prints as
    // "**" followed by the text for -3.
    return inverted ? kInvertedMarker + IOrientation::FormatTiltString(-tilt) : IOrientation::FormatTiltString(tilt);
}

QString MeasuredAzimuthText(float azimuth, float offset)
{
    // The offset is added before formatting, so the corrected value is printed: azimuth 120 with
    // offset 5 prints as "*" followed by the text for 125.
    const QString text = IOrientation::FormatAzimuthString(offset + azimuth);
    return offset != 0.0f ? kOffsetMarker + text : text;
}

int RollDecimals(unsigned long precision)
{
    // Clamped to INT_MAX so that the cast to int never yields a negative count.
    return static_cast<int>(qMin<unsigned long>(precision, INT_MAX));
}

bool AzimuthOutOfThreshold(const IOrientation* measured, const IOrientation* target, float offset,
                           const RowPreferences& preferences)
{
    if (!measured || !target)
        return false;
    // The offset is added just as in the printed text, and only the size of the difference counts.
    // Unlike tilt and roll, no indicator setting can turn this warning off.
    const float difference = IOrientation::AngleDifference(offset + measured->AzimuthInDegrees(),
                                                           target->AzimuthInDegrees());
    // Strictly greater, so a difference equal to the threshold raises no warning. The threshold is
    // the current preference read into RowPreferences.
    return std::fabs(difference) > preferences.azimuthThreshold;
}

bool TiltOutOfThreshold(const IOrientation* measured, const IOrientation* target, const RowPreferences& preferences)
{
    if (!measured || !target || !preferences.tiltIndicatorEnabled)
        return false;
    // Both tilts are taken raw; inversion changes only the printed texts.
    const float difference = IOrientation::AngleDifference(measured->TiltInDegrees(), target->TiltInDegrees());
    return std::fabs(difference) > preferences.tiltThreshold;
}

// With a roll precision of whole degrees the technician saw both rolls rounded, so the
// warning judges the rounded values (halves away from zero, as the display rounds). The
// roll indicator means nothing for a path.
bool RollOutOfThreshold(const IOrientation* measured, const IOrientation* target, const RowPreferences& preferences)
{
    if (!measured || !target || preferences.alignerInPathMode || !preferences.rollIndicatorEnabled)
        return false;
    float measuredRoll = measured->RollInDegrees();
    float targetRoll = target->RollInDegrees();
    // Measured 2.4 and target 1.6 both round to 2, which gives a difference of 0 and no warning at
    // threshold 0.5, though the raw difference is 0.8.
    if (preferences.rollPrecision == 0) {
        measuredRoll = std::round(measuredRoll);
        targetRoll = std::round(targetRoll);
    }
    return std::fabs(IOrientation::AngleDifference(measuredRoll, targetRoll)) > preferences.rollThreshold;
}

KLT_CoordinateSystem_t GeodeticRecord(double latitude, double longitude, double height)
{
    KLT_CoordinateSystem_t record;
    // Zero-filled first, so every field besides the three set below is 0.
    std::memset(&record, 0, sizeof record);
    record.geodetic.latitude = latitude;
    record.geodetic.longitude = longitude;
    // The height is narrowed from double to float.
    record.geodetic.height = static_cast<float>(height);
    return record;
}
}

QString ReportRowFormatter::RepeatedTexts::Text(Kind kind, float value, int decimals)
{
    // Builds the text afresh. Roll, and any kind not listed, reach FormatRollString after the
    // switch.
    auto make = [kind, value, decimals] {
        switch (kind) {
        case Kind::Threshold:
            return ThresholdText(value);
        case Kind::Azimuth:
            return IOrientation::FormatAzimuthString(value);
        case Kind::Tilt:
            return TiltText(value, false);
        case Kind::InvertedTilt:
            return TiltText(value, true);
        case Kind::Roll:
            break;
        }
        return IOrientation::FormatRollString(value, decimals);
    };
    // decimals has only 8 bits in the key, so outside 0 to 255 the text is made without the cache.
    if (decimals < 0 || decimals > 255)
        return make();
    quint32 bits = 0;
    // The float's raw bits: equal values share an entry, while 0.0f and -0.0f get separate ones.
    std::memcpy(&bits, &value, sizeof bits);
    // Kind from bit 40 up, decimals in bits 32 to 39, float bits below, so every (kind, decimals,
    // value) triple gets its own key.
    const quint64 key = (quint64(kind) << 40) | (quint64(decimals) << 32) | bits;
    const auto found = m_texts.constFind(key);
    if (found != m_texts.constEnd())
        return found.value();
    // A site of many antennas stays far below this; past it the texts are made afresh.
    if (m_texts.size() >= 4096)
        m_texts.clear();
    // insert returns an iterator to the new entry, whose text is returned.
    return m_texts.insert(key, make()).value();
}

void ReportRowFormatter::Construct(IApplicationModel* applicationModel)
{
    // Every later format call reads the application model stored here.
    m_applicationModel = applicationModel;
}

// Nothing to release.
void ReportRowFormatter::Shutdown()
{
}

ReportRowFormatter::PositionTexts ReportRowFormatter::FormatPosition(const IGeolocation* position,
                                                                     HeightSource heightSource, double height)
{
    // All three start as "---", and each stays so if it cannot be made.
    PositionTexts texts{kMissing, kMissing, kMissing};
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (!position || !preferences)
        return texts;
    const IDatumFormatSetting* datum = CurrentValue<IDatumFormatSetting>(preferences->GetDatumFormatSetting());
    const IGeoidFormatSetting* geoid = CurrentValue<IGeoidFormatSetting>(preferences->GetGeoidFormatSetting());
    const IEnumeratedSetting* formats = preferences->GetCoordinateFormatSetting();
    const CoordinateFormatSetting* format = CurrentValue<CoordinateFormatSetting>(formats);
    // Reports always show a latitude and a longitude: geocentric and Lambert coordinates
    // fall back to the first format of the list, decimal degrees.
    if (formats && (!format || !format->isGeodetic()))
        format = dynamic_cast<const CoordinateFormatSetting*>(formats->GetAvailableValue(0));
    const IDistanceUnitsSetting* units = CurrentValue<IDistanceUnitsSetting>(preferences->GetDistanceUnitsSetting());
    // Without a datum or geoid value, no conversion is made and all three stay "---", even when a
    // format is at hand.
    if (!datum || !geoid)
        return texts;

    // A conversion that the service rejects gives the zero record, shown as such.
    KLT_CoordinateSystem_t record = GeodeticRecord(position->LatitudeInDegreesNorth(),
                                                   position->LongitudeInDegreesEast(), height);
    const KLT_CoordinateSystem_t converted = datum->ConvertToCurrentDatum(&record, heightSource,
                                                                          geoid->SelectedGeoid());
    // With no coordinate format setting at all, latitude and longitude stay "---" while the height
    // may still be formatted.
    if (format) {
        texts.latitude = format->FormatLatitude(converted.geodetic.latitude);
        texts.longitude = format->FormatLongitude(converted.geodetic.longitude);
    }
    // The converted height, in the preferences' distance units.
    if (units)
        texts.height = units->GetFormattedDistance(converted.geodetic.height);
    return texts;
}

SiteReportRow ReportRowFormatter::FormatSiteRow(IAntennaAlignmentReportData* measurement)
{
    // A null measurement throws rather than giving a row of "---".
    if (!measurement)
        throw ExceptionCodeBadArgument;
    // Read once; the flags and the serial and firmware cells of this row all use this snapshot.
    const RowPreferences preferences(m_applicationModel, &m_zoneValue, &m_zone);

    ISiteInformation* site = measurement->SiteInformation();
    // The target comes from the site information, so without a site every target cell is "---".
    const IOrientation* target = site ? site->TargetOrientation() : nullptr;
    const IOrientation* measured = measurement->MeasuredOrientation();
    const float offset = measurement->AzimuthOffset();
    const bool inverted = measurement->TiltInversionEnabled();
    const int rollDecimals = RollDecimals(measurement->RollPrecision());

    const IHeight* height = measurement->SiteHeight();
    PositionTexts position{kMissing, kMissing, kMissing};
    if (height) {
        bool valid = false;
        position = FormatPosition(measurement->SiteGeolocation(), height->ActiveHeightSourceKey(),
                                  height->ActiveHeightSourceValue(&valid));
    } else {
        // Latitude and longitude are still converted. The height, made from 0, is then replaced by
        // "---".
        position = FormatPosition(measurement->SiteGeolocation(), HeightSource::Unknown, 0.0);
        position.height = kMissing;
    }

    QString date;
    QString time;
    FormatTime(measurement->Time(), preferences, &date, &time);

    // 23 cells. A cell's place in the list is its place in the row, so inserting or moving one
    // shifts every later cell.
    QStringList cells;
    cells.reserve(23);
    // Target values go through the cache with 0 decimals, except roll, which uses the
    // measurement's roll precision. Measured values are formatted on every call.
    cells << (site ? site->SectorIdentifier() : kMissing)
          << (site ? site->AntennaPosition() : kMissing)
          << (target ? m_repeatedTexts.Text(Repeated::Azimuth, target->AzimuthInDegrees(), 0) : kMissing)
          << (target ? m_repeatedTexts.Text(inverted ? Repeated::InvertedTilt : Repeated::Tilt,
                                            target->TiltInDegrees(), 0)
                     : kMissing)
          << (target ? m_repeatedTexts.Text(Repeated::Roll, target->RollInDegrees(), rollDecimals) : kMissing)
          << (measured ? MeasuredAzimuthText(measured->AzimuthInDegrees(), offset) : kMissing)
          << (measured ? TiltText(measured->TiltInDegrees(), inverted) : kMissing)
          << (measured ? IOrientation::FormatRollString(measured->RollInDegrees(), rollDecimals) : kMissing)
          << position.height
          << (height ? height->ActiveHeightSourceName() : kMissing)
          << position.latitude
          << position.longitude
          << date
          << time
          << ImageName(site, measurement->ScreenShotFilename())
          << preferences.serialNumber
          << preferences.firmware
          << m_repeatedTexts.Text(Repeated::Threshold, measurement->AzimuthThreshold(), 0)
          << m_repeatedTexts.Text(Repeated::Threshold, measurement->TiltThreshold(), 0)
          << m_repeatedTexts.Text(Repeated::Threshold, measurement->RollThreshold(), 0)
          << Flag(AzimuthOutOfThreshold(measured, target, offset, preferences))
          << Flag(TiltOutOfThreshold(measured, target, preferences))
          << Flag(RollOutOfThreshold(measured, target, preferences));
    return SiteReportRow(cells);
}

PathReportRow ReportRowFormatter::FormatPathRow(IPathAlignmentReportData* measurement)
{
    if (!measurement)
        throw ExceptionCodeBadArgument;
    const RowPreferences preferences(m_applicationModel, &m_zoneValue, &m_zone);

    IPathInformation* path = measurement->PathInformation();
    IGeolocation* farEnd = path ? path->TargetLocation() : nullptr;
    // Here the target comes from the measurement itself, not from the path information.
    const IOrientation* target = measurement->TargetOrientation();
    const IOrientation* measured = measurement->MeasuredOrientation();
    const float offset = measurement->AzimuthOffset();
    const bool inverted = measurement->TiltInversionEnabled();

    // The far end's elevation is a GNSS height above mean sea level.
    PositionTexts farEndTexts{kMissing, kMissing, kMissing};
    // The far end's height is converted as a Gps source. Without a far end its three cells stay
    // "---".
    if (farEnd)
        farEndTexts = FormatPosition(farEnd, HeightSource::Gps, farEnd->ElevationInMeters());

    const IGeolocation* measuredPosition = measurement->SiteGeolocation();
    const IHeight* height = measurement->SiteHeight();
    PositionTexts position{kMissing, kMissing, kMissing};
    if (height) {
        bool valid = false;
        position = FormatPosition(measuredPosition, height->ActiveHeightSourceKey(),
                                  height->ActiveHeightSourceValue(&valid));
    } else {
        position = FormatPosition(measuredPosition, HeightSource::Unknown, 0.0);
        position.height = kMissing;
    }

    // The path length from where the measurement was taken to the far end. A length that
    // cannot be computed counts as 0 for the warning.
    bool lengthComputed = false;
    double length = 0.0;
    if (measuredPosition && farEnd) {
        // Only the latitude, longitude and elevation of the measured position are used, with the
        // default datum and the current time.
        Geolocation nearEnd(measuredPosition->LatitudeInDegreesNorth(), measuredPosition->LongitudeInDegreesEast(),
                            measuredPosition->ElevationInMeters(), GpsDatum::Default,
                            QDateTime::currentDateTime(), true);
        length = AlignmentCalculator::CalculatePointToPointDistance(&nearEnd, farEnd, &lengthComputed);
        // A failed computation leaves the length at 0, so it prints "---" and can never raise the
        // length warning.
        if (!lengthComputed)
            length = 0.0;
    }
    const IDistanceUnitsSetting* units = preferences.units;
    const QString lengthText = lengthComputed && units ? units->GetFormattedPathDistance(length) : kMissing;

    // A threshold of 0 or below means the path-length threshold was off for this save.
    const double lengthThreshold = measurement->PathLengthThreshold();
    QString lengthThresholdText;
    // Empty rather than "---" when the threshold is off. Otherwise it is converted to the display
    // unit system and rounded to whole units: 2499.6 prints as "2500".
    if (lengthThreshold > 0.0)
        lengthThresholdText = units ? QString::number(units->ConvertToUnitSystem(lengthThreshold), 'f', 0) : kMissing;
    // Length and threshold are compared before any unit conversion, and strictly, so a length
    // equal to the threshold does not warn.
    const bool lengthWarning = lengthThreshold > 0.0 && length > lengthThreshold;

    QString date;
    QString time;
    FormatTime(measurement->Time(), preferences, &date, &time);

    // 24 cells and no roll columns; as in the site row, the order of the list is the order of the
    // row.
    QStringList cells;
    cells.reserve(24);
    cells << (path ? path->PathIdentifier() : kMissing)
          << farEndTexts.latitude
          << farEndTexts.longitude
          << farEndTexts.height
          << (target ? m_repeatedTexts.Text(Repeated::Azimuth, target->AzimuthInDegrees(), 0) : kMissing)
          << (target ? m_repeatedTexts.Text(inverted ? Repeated::InvertedTilt : Repeated::Tilt,
                                            target->TiltInDegrees(), 0)
                     : kMissing)
          << (measured ? MeasuredAzimuthText(measured->AzimuthInDegrees(), offset) : kMissing)
          << (measured ? TiltText(measured->TiltInDegrees(), inverted) : kMissing)
          << position.height
          << (height ? height->ActiveHeightSourceName() : kMissing)
          << position.latitude
          << position.longitude
          << date
          << time
          << ImageName(path, measurement->ScreenShotFilename())
          << preferences.serialNumber
          << preferences.firmware
          << lengthText
          << m_repeatedTexts.Text(Repeated::Threshold, measurement->AzimuthThreshold(), 0)
          << m_repeatedTexts.Text(Repeated::Threshold, measurement->TiltThreshold(), 0)
          << lengthThresholdText
          << Flag(lengthWarning)
          << Flag(AzimuthOutOfThreshold(measured, target, offset, preferences))
          << Flag(TiltOutOfThreshold(measured, target, preferences));
    return PathReportRow(cells);
}

// The screenshot's name without its extension when the file is in the report folder of
// the site or path (the folder is made when missing), else "---".
QString ReportRowFormatter::ImageName(IAlignmentInformation* information, const QString& fileName)
{
    IPathManager* paths = m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
    // Any of the three missing gives "---" without touching the file system.
    if (!information || !paths || fileName.isEmpty())
        return kMissing;
    // A screenshot found proves its folder is there; only when it is missing is the folder
    // made. While a report is written, the folder is found and listed once for all its
    // rows.
    const QString folder = ScreenshotFiles::Folder(
        QStringLiteral("report folder %1:").arg(int(information->AlignmentInfoType())) + information->SiteOrPathName(),
        [paths, information] { return paths->GetReportDirectory(information, false).path(); });
    if (ScreenshotFiles::IsFile(folder, fileName))
        return fileName.section(QLatin1Char('.'), 0, 0);
    // Called for its side effect alone; the directory it returns is not used.
    paths->GetReportDirectory(information, true);
    return kMissing;
}
