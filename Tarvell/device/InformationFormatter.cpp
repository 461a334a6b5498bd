/*
 * Produces the position screen's strings. These are the live position and the path target in the
 * coordinate format, datum, geoid and height source chosen in preferences, the fix's date and time
 * in the chosen zone, and the distance to the path target. Construct takes settings and models
 * from the application model and subscribes to those that affect positions; a change notice only
 * marks both cached positions stale. Each getter recomputes a stale position on demand, first onto
 * the datum and then into the format. It shows "---" when an input is missing or a conversion
 * fails.
 */
#include "InformationFormatter.h"

#include "AlignmentCalculator.h"
#include "CoordinateFormatSetting.h"
#include "DatumFormatSetting.h"
#include "Geolocation.h"
#include "IAlignerModel.h"
#include "IApplicationModel.h"
#include "IDateFormatSetting.h"
#include "IDistanceUnitsSetting.h"
#include "IGeoidFormatSetting.h"
#include "IGpsModel.h"
#include "IHeight.h"
#include "IPreferencesModel.h"
#include "ITimeZoneSetting.h"

#include <cstring>

namespace
{
// "---" marks a value that cannot be shown, and the single space blanks the distance field when no
// path target applies.
const QString kNotAvailable = QStringLiteral("---");
const QString kNoPathTarget = QStringLiteral(" ");

// Yields null for a missing setting, a missing current value or a value of another type, so
// callers handle all three as one case.
template <typename T>
const T* CurrentValue(const IEnumeratedSetting* setting)
{
    return setting ? dynamic_cast<const T*>(setting->GetCurrentValue()) : nullptr;
}

// The coordinate structure is zero-filled byte by byte, so every field starts at zero before any
// is set.
KLT_CoordinateSystem_t ZeroPosition()
{
    KLT_CoordinateSystem_t position;
    std::memset(&position, 0, sizeof position);
    return position;
}

KLT_CoordinateSystem_t GeodeticPosition(double latitude, double longitude, double height)
{
    KLT_CoordinateSystem_t position = ZeroPosition();
    position.geodetic.latitude = latitude;
    position.geodetic.longitude = longitude;
    position.geodetic.height = static_cast<float>(height);
    return position;
}
}

InformationFormatter::InformationFormatter()
    : m_currentPosition(ZeroPosition()), m_targetPosition(ZeroPosition())
{
}

// X, Y and Z each pick an axis whose meaning depends on the coordinate format, as the label
// methods show.
QString InformationFormatter::CurrentPositionXText()
{
    return CurrentPositionText(Axis::First);
}

QString InformationFormatter::CurrentPositionYText()
{
    return CurrentPositionText(Axis::Second);
}

QString InformationFormatter::CurrentPositionZText()
{
    return CurrentPositionText(Axis::Third);
}

QString InformationFormatter::TargetPositionXText()
{
    return TargetPositionText(Axis::First);
}

QString InformationFormatter::TargetPositionYText()
{
    return TargetPositionText(Axis::Second);
}

QString InformationFormatter::TargetPositionZText()
{
    return TargetPositionText(Axis::Third);
}

// Labels follow the current coordinate format and are empty when the format is missing or of
// another kind.
QString InformationFormatter::XLabel()
{
    const CoordinateFormatSetting* format = CoordinateFormat();
    if (!format)
        return QString();
    if (format->isGeodetic())
        return QStringLiteral("Latitude");
    if (format->isCartesian())
        return QStringLiteral("X");
    if (format->isLambert())
        return QStringLiteral("Northing");
    return QString();
}

QString InformationFormatter::YLabel()
{
    const CoordinateFormatSetting* format = CoordinateFormat();
    if (!format)
        return QString();
    if (format->isGeodetic())
        return QStringLiteral("Longitude");
    if (format->isCartesian())
        return QStringLiteral("Y");
    if (format->isLambert())
        return QStringLiteral("Easting");
    return QString();
}

// Lambert positions have no third axis, so their Z label is empty, matching the empty Z value.
QString InformationFormatter::ZLabel()
{
    const CoordinateFormatSetting* format = CoordinateFormat();
    if (!format)
        return QString();
    if (format->isGeodetic())
        return QStringLiteral("Height");
    if (format->isCartesian())
        return QStringLiteral("Z");
    return QString();
}

// Needs both a date format and a valid fix time in the chosen zone; otherwise the text is "---".
QString InformationFormatter::DateText()
{
    QDateTime local;
    const IDateFormatSetting* dateFormat = CurrentValue<IDateFormatSetting>(m_dateFormat);
    if (!dateFormat || !LocalFixTime(&local))
        return kNotAvailable;
    const QDate date = local.date();
    return dateFormat->GetFormattedDate(&date);
}

QString InformationFormatter::TimeText()
{
    QDateTime local;
    if (!LocalFixTime(&local))
        return kNotAvailable;
    // "h" has no leading zero, so 05:09:00 is shown as 5:09:00.
    return local.toString(QStringLiteral("h:mm:ss"));
}

// The field is blank outside path mode or without a target. It shows "---" when the target's
// conversion failed, the fix is invalid or units are missing. The distance is written out whenever
// the calculation ran, even if the text is "---".
QString InformationFormatter::DistanceToTargetText(double* distance)
{
    if (!m_alignerModel || m_alignerModel->GetMode() != AlignmentInformationType::Path)
        return kNoPathTarget;
    // The target conversion is refreshed only to learn whether the target is usable; the distance
    // itself uses the target's raw location.
    if (m_recalculateTargetPosition)
        RecalculateTargetPosition();
    if (m_targetInvalid)
        return kNotAvailable;
    IPathInformation* path = m_alignerModel->GetPathInformation();
    IGeolocation* target = path ? path->TargetLocation() : nullptr;
    if (!target)
        return kNoPathTarget;
    // Before the first fix the live position is 0°, 0°: no distance from there means
    // anything to the technician.
    if (!m_geolocation || !m_geolocation->IsValid())
        return kNotAvailable;

    Geolocation here(m_geolocation->LatitudeInDegreesNorth(), m_geolocation->LongitudeInDegreesEast(),
                     m_geolocation->ElevationInMeters(), GpsDatum::Default, QDateTime::currentDateTime(), true);
    bool valid = false;
    const double meters = AlignmentCalculator::CalculatePointToPointDistance(&here, target, &valid);
    if (distance)
        *distance = meters;
    const IDistanceUnitsSetting* units = DistanceUnits();
    if (!valid || !units)
        return kNotAvailable;
    return units->GetFormattedPathDistance(meters);
}

// A second call first drops the old subscriptions. Both positions are marked stale, so the next
// request recomputes against the new models.
void InformationFormatter::Construct(IApplicationModel* applicationModel)
{
    if (!m_observed.isEmpty())
        Shutdown();
    m_applicationModel = applicationModel;
    m_recalculateCurrentPosition = true;
    m_recalculateTargetPosition = true;
    if (!applicationModel)
        return;

    if (IPreferencesModel* preferences = applicationModel->GetPreferencesModel()) {
        m_distanceUnits = preferences->GetDistanceUnitsSetting();
        m_coordinateFormat = preferences->GetCoordinateFormatSetting();
        m_datumFormat = preferences->GetDatumFormatSetting();
        m_heightSource = preferences->GetHeightSourceSetting();
        m_dateFormat = preferences->GetDateFormatSetting();
        m_timeZone = preferences->GetTimeZoneSetting();
        m_geoidFormat = preferences->GetGeoidFormatSetting();
    }
    IGpsModel* gpsModel = applicationModel->GetGpsModel();
    m_geolocation = gpsModel ? gpsModel->GetGeolocation() : nullptr;
    m_height = applicationModel->GetHeight();
    m_alignerModel = applicationModel->GetAlignerModel();

    // The date format and the time zone are read on every request and need no watching.
    const QList<IObservableModel*> observed{m_geolocation,   m_coordinateFormat, m_distanceUnits, m_heightSource,
                                            m_datumFormat,   m_geoidFormat,      m_alignerModel,  m_height};
    // Only non-null models are subscribed and recorded, so Shutdown unsubscribes exactly the set
    // that was subscribed.
    for (IObservableModel* model : observed) {
        if (model) {
            model->SubscribeForChangeNotifications(this);
            m_observed.append(model);
        }
    }
}

void InformationFormatter::Shutdown()
{
    for (IObservableModel* model : qAsConst(m_observed))
        model->UnSubscribeFromChangeNotifications(this);
    // Clearing the list makes a second Shutdown do nothing.
    m_observed.clear();
}

// Any change, from any model, marks both positions stale; the conversion waits for the next text
// request.
void InformationFormatter::ModelDidChange(IObservableModel* /*model*/)
{
    m_recalculateCurrentPosition = true;
    m_recalculateTargetPosition = true;
}

void InformationFormatter::RecalculateCurrentPosition()
{
    // The stale flag is cleared first, so a failed conversion is retried only after the next
    // change, not on every request.
    m_recalculateCurrentPosition = false;
    m_currentHeightValid = false;
    m_currentPositionConverted = false;

    HeightSource heightSource = HeightSource::Unknown;
    double height = 0.0;
    bool heightValid = false;
    // The height comes from the source chosen in preferences. With no source, an unknown one or an
    // invalid reading, the position is still converted with height 0 and only the Z text is
    // hidden.
    if (m_heightSource && m_heightSource->GetCurrentValue()) {
        heightSource = static_cast<HeightSource>(m_heightSource->GetCurrentValue()->KeyValue());
        if (m_height) {
            switch (heightSource) {
            case HeightSource::Rangefinder: height = m_height->RangefinderHeight(&heightValid); break;
            case HeightSource::Gps: height = m_height->GPSHeight(&heightValid); break;
            case HeightSource::Manual: height = m_height->ManualHeight(&heightValid); break;
            case HeightSource::Agl: height = m_height->AGLHeight(&heightValid); break;
            default: break;
            }
        }
        if (!heightValid)
            height = 0.0;
    }
    m_currentHeightValid = heightValid;

    // Without a live location the position stays unconverted, and every current-position text
    // shows "---".
    if (!m_geolocation)
        return;
    KLT_CoordinateSystem_t position = GeodeticPosition(m_geolocation->LatitudeInDegreesNorth(),
                                                       m_geolocation->LongitudeInDegreesEast(), height);
    m_currentPositionConverted = ConvertPosition(&position, heightSource, &m_currentPosition);
}

void InformationFormatter::RecalculateTargetPosition()
{
    m_recalculateTargetPosition = false;
    // The target counts as invalid until its conversion succeeds, so a missing path or target also
    // shows "---".
    m_targetInvalid = true;

    IPathInformation* path = m_alignerModel ? m_alignerModel->GetPathInformation() : nullptr;
    IGeolocation* target = path ? path->TargetLocation() : nullptr;
    if (!target)
        return;
    // The far end's elevation is a GNSS height, whatever source the technician chose for
    // the own antenna.
    KLT_CoordinateSystem_t position = GeodeticPosition(target->LatitudeInDegreesNorth(),
                                                       target->LongitudeInDegreesEast(),
                                                       target->ElevationInMeters());
    m_targetInvalid = !ConvertPosition(&position, HeightSource::Gps, &m_targetPosition);
}

// Moves the point onto the chosen datum with the chosen geoid, then into the chosen format using
// that datum's library code. The result is written only if both steps succeed; on failure the old
// cached value stays, hidden by the validity flags.
bool InformationFormatter::ConvertPosition(KLT_CoordinateSystem_t* position, HeightSource heightSource,
                                           KLT_CoordinateSystem_t* result) const
{
    const DatumFormatSetting* datum = CurrentValue<DatumFormatSetting>(m_datumFormat);
    const IGeoidFormatSetting* geoid = CurrentValue<IGeoidFormatSetting>(m_geoidFormat);
    const CoordinateFormatSetting* format = CoordinateFormat();
    if (!datum || !geoid || !format)
        return false;
    bool valid = false;
    KLT_CoordinateSystem_t onDatum = datum->ConvertToCurrentDatum(position, heightSource, geoid->SelectedGeoid(), &valid);
    if (!valid)
        return false;
    const KLT_CoordinateSystem_t converted = format->ConvertCoordinateSystem(&onDatum, datum->LibraryCode(), &valid);
    if (!valid)
        return false;
    *result = converted;
    return true;
}

// Geodetic formats give latitude, longitude and a height in distance units, and cartesian gives
// three distances. Lambert gives northing, easting and an empty third value. Any other format, or
// a missing format, gives "---".
QString InformationFormatter::CoordinateText(const KLT_CoordinateSystem_t& position, Axis axis) const
{
    const CoordinateFormatSetting* format = CoordinateFormat();
    if (!format)
        return kNotAvailable;
    const IDistanceUnitsSetting* units = DistanceUnits();
    // Without a units setting each distance shows "---", while angles still show.
    const auto distanceText = [units](double meters) {
        return units ? units->GetFormattedDistance(meters) : kNotAvailable;
    };

    switch (format->Format()) {
    case KLT_COORDINATE_FORMAT_DECIMAL_DEGREES:
    case KLT_COORDINATE_FORMAT_DEGREES_DECIMAL_MINUTES:
    case KLT_COORDINATE_FORMAT_DEGREES_MINUTES_SECONDS:
        switch (axis) {
        case Axis::First: return format->FormatLatitude(position.geodetic.latitude);
        case Axis::Second: return format->FormatLongitude(position.geodetic.longitude);
        case Axis::Third: return distanceText(position.geodetic.height);
        }
        // Each break is reached only for an axis outside the three enumerators, and ends in "---".
        break;
    case KLT_COORDINATE_FORMAT_CARTESIAN:
        switch (axis) {
        case Axis::First: return distanceText(position.cartesian.x);
        case Axis::Second: return distanceText(position.cartesian.y);
        case Axis::Third: return distanceText(position.cartesian.z);
        }
        break;
    case KLT_COORDINATE_FORMAT_LAMBERT:
        switch (axis) {
        case Axis::First: return distanceText(position.lambert.northing);
        case Axis::Second: return distanceText(position.lambert.easting);
        case Axis::Third: return QString();
        }
        break;
    default:
        break;
    }
    return kNotAvailable;
}

// X and Y need a valid fix, while Z needs only a valid height, so Z can show before the first fix
// while latitude and longitude stay "---".
QString InformationFormatter::CurrentPositionText(Axis axis)
{
    if (m_recalculateCurrentPosition)
        RecalculateCurrentPosition();
    // A position the conversions could not produce is never shown as 0°, 0°.
    if (!m_currentPositionConverted)
        return kNotAvailable;
    if (axis == Axis::Third) {
        if (!m_currentHeightValid)
            return kNotAvailable;
    } else if (!m_geolocation || !m_geolocation->IsValid()) {
        return kNotAvailable;
    }
    return CoordinateText(m_currentPosition, axis);
}

QString InformationFormatter::TargetPositionText(Axis axis)
{
    if (m_recalculateTargetPosition)
        RecalculateTargetPosition();
    if (m_targetInvalid)
        return kNotAvailable;
    return CoordinateText(m_targetPosition, axis);
}

// Needs a valid fix date and time and a time-zone setting, and converts the fix time into that
// zone.
bool InformationFormatter::LocalFixTime(QDateTime* local) const
{
    if (!m_geolocation || !m_geolocation->DateAndTimeIsValid())
        return false;
    const ITimeZoneSetting* timeZone = CurrentValue<ITimeZoneSetting>(m_timeZone);
    if (!timeZone)
        return false;
    *local = m_geolocation->DateAndTime().toTimeZone(timeZone->GetCurrentTimeZone());
    return true;
}

// Both helpers return null when their setting is missing or holds another type.
const CoordinateFormatSetting* InformationFormatter::CoordinateFormat() const
{
    return CurrentValue<CoordinateFormatSetting>(m_coordinateFormat);
}

const IDistanceUnitsSetting* InformationFormatter::DistanceUnits() const
{
    return CurrentValue<IDistanceUnitsSetting>(m_distanceUnits);
}
