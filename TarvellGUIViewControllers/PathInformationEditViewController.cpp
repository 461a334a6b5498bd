/*
 * Checks the path entry fields and converts between what the technician types and what is stored.
 * Accept is on only while the identifier, latitude, longitude, height and maximum path fields all
 * hold valid content. CreateParsedPathInformation reads the far end in the current datum, geoid
 * and distance unit and builds a WGS84 target in metres. DisplayPathInformation runs the reverse
 * conversion to fill the fields from a stored target. The maximum path field is filled from the
 * stored threshold in the large unit, and UpdateThresholdSettings writes it back in metres only
 * when the shown number was edited. Until Construct hands over the application model, no datum is
 * found, so building returns null and display leaves the coordinates empty.
 */
#include "PathInformationEditViewController.h"

#include "BooleanSettingPushbuttonViewController.h"
#include "DistanceUnitsSetting.h"
#include "GeolocationLineEditViewController.h"
#include "IApplicationModel.h"
#include "IDatumFormatSetting.h"
#include "IGeoidFormatSetting.h"
#include "ILogManager.h"
#include "INumericSetting.h"
#include "IPreferencesModel.h"
#include "IdentifierLineEditViewController.h"
#include "NumberLineEditViewController.h"
#include "PathInformation.h"

#include <QDebug>
#include <QPushButton>
#include <cmath>

namespace
{
// The datum, geoid and unit in force, or nulls before Construct.
struct Conversion
{
    const IDatumFormatSetting* datum = nullptr;
    // The geoid used when there is no geoid setting or its current value is not an
    // IGeoidFormatSetting.
    MSP::CCS::HeightType::Enum geoid = MSP::CCS::HeightType::EGM96FifteenMinBilinear;
    const IDistanceUnitsSetting* units = nullptr;
};

// The units come from the setting passed in, even without a model; datum and geoid need the
// preferences model. Any piece that cannot be found keeps its default, so callers must check datum
// and units themselves.
Conversion CurrentConversion(IApplicationModel* applicationModel,
                             EnumeratedSetting<DistanceUnitsSetting>* units)
{
    Conversion conversion;
    if (units)
        conversion.units = dynamic_cast<IDistanceUnitsSetting*>(units->GetCurrentValue());
    if (!applicationModel || !applicationModel->GetPreferencesModel())
        return conversion;
    IPreferencesModel* preferences = applicationModel->GetPreferencesModel();
    if (preferences->GetDatumFormatSetting())
        conversion.datum =
            dynamic_cast<IDatumFormatSetting*>(preferences->GetDatumFormatSetting()->GetCurrentValue());
    if (preferences->GetGeoidFormatSetting()) {
        if (auto* geoid = dynamic_cast<IGeoidFormatSetting*>(
                preferences->GetGeoidFormatSetting()->GetCurrentValue()))
            conversion.geoid = geoid->SelectedGeoid();
    }
    return conversion;
}
}

PathInformationEditViewController::PathInformationEditViewController(
    IdentifierLineEditViewController* pathId, GeolocationLineEditViewController* latitude,
    GeolocationLineEditViewController* longitude, NumberLineEditViewController* height,
    BooleanSettingPushbuttonViewController* warningSwitch, NumberLineEditViewController* maximumPath,
    QPushButton* accept, EnumeratedSetting<DistanceUnitsSetting>* units)
    : m_units(units)
    , m_pathId(pathId)
    , m_latitude(latitude)
    , m_longitude(longitude)
    , m_height(height)
    , m_warningSwitch(warningSwitch)
    , m_maximumPath(maximumPath)
    , m_accept(accept)
{
    // The warning switch is left out of this list, so it plays no part in validity or clearing,
    // and the destructor deletes it separately.
    m_fields << m_pathId << m_latitude << m_longitude << m_height << m_maximumPath;
    // Every edit in a field comes back through ModelDidChange and re-evaluates Accept.
    for (LineEditViewController* field : qAsConst(m_fields))
        field->SubscribeForChangeNotifications(this);
    // Sets Accept to match the fields from the start, before any edit arrives.
    UpdateValidityStatus();
}

PathInformationEditViewController::~PathInformationEditViewController()
{
    // takeFirst empties the list as it deletes, so each of the five owned field controllers is
    // deleted exactly once.
    while (!m_fields.isEmpty())
        delete m_fields.takeFirst();
    delete m_warningSwitch;
}

void PathInformationEditViewController::ModelDidChange(IObservableModel*)
{
    UpdateValidityStatus();
}

void PathInformationEditViewController::Construct(IApplicationModel* applicationModel)
{
    // Only stores the model; the fields stay as they are until DisplayPathInformation runs.
    m_applicationModel = applicationModel;
}

void PathInformationEditViewController::Shutdown()
{
}

bool PathInformationEditViewController::AllFieldsValid() const
{
    for (LineEditViewController* field : m_fields) {
        if (!field->IsContentValid())
            return false;
    }
    return true;
}

void PathInformationEditViewController::UpdateValidityStatus()
{
    // A null Accept button is tolerated, and validity is then simply not shown.
    if (m_accept)
        m_accept->setEnabled(AllFieldsValid());
}

void PathInformationEditViewController::SetLock(bool locked)
{
    m_pathId->SetLock(locked);
    m_latitude->SetLock(locked);
    m_longitude->SetLock(locked);
    m_height->SetLock(locked);
}

// Returns a newly allocated target, or null when a field is invalid, a coordinate fails to parse,
// the datum or unit is missing, or the WGS84 conversion fails.
IPathInformation* PathInformationEditViewController::CreateParsedPathInformation()
{
    if (!AllFieldsValid())
        return nullptr;
    // Surrounding whitespace is trimmed from the identifier.
    const QString pathId = m_pathId->Identifer().trimmed();
    double latitude = 0.0;
    double longitude = 0.0;
    double height = 0.0;
    if (!m_latitude->TryParse(&latitude) || !m_longitude->TryParse(&longitude)
        || !m_height->TryParse(&height))
        return nullptr;
    const Conversion conversion = CurrentConversion(m_applicationModel, m_units);
    if (!conversion.datum || !conversion.units)
        return nullptr;
    KLT_CoordinateSystem_t point{};
    point.geodetic.latitude = latitude;
    point.geodetic.longitude = longitude;
    // The height is typed in the small distance unit and converted to metres before the datum
    // conversion, which stores it as float.
    point.geodetic.height = static_cast<float>(conversion.units->ConvertToMeters(height));
    bool valid = false;
    // The typed position is read in the technician's datum with the geoid in force and converted
    // to WGS84.
    const KLT_CoordinateSystem_t wgs =
        conversion.datum->ConvertToWGS84(&point, HeightSource::Gps, conversion.geoid, &valid);
    if (!valid) {
        // A far end at 0 N 0 E would be a target nobody typed: keep the current one.
        if (m_applicationModel && m_applicationModel->GetLogManager())
            m_applicationModel->GetLogManager()->LogError(
                QStringLiteral("Path far end could not be converted to WGS84"), __FILE__, __LINE__);
        return nullptr;
    }
    return new PathInformation(pathId, wgs.geodetic.latitude, wgs.geodetic.longitude,
                               static_cast<double>(wgs.geodetic.height));
}

void PathInformationEditViewController::DisplayPathInformation(IPathInformation* path)
{
    if (!path) {
        for (LineEditViewController* field : qAsConst(m_fields))
            field->Clear();
        // Clearing notifies nobody: without this Accept would stay on over empty fields.
        UpdateValidityStatus();
        return;
    }
    // Datum, geoid and unit are looked up on every call, so a changed preference takes effect on
    // the next display.
    const Conversion conversion = CurrentConversion(m_applicationModel, m_units);
    // The identifier is shown even when the coordinates cannot be.
    m_pathId->SetValue(path->PathIdentifier());
    const IGeolocation* location = path->TargetLocation();
    bool shownValid = false;
    KLT_CoordinateSystem_t shown{};
    // Without a location or a datum, shownValid stays false and the coordinate fields are cleared
    // below.
    if (location && conversion.datum) {
        KLT_CoordinateSystem_t point{};
        point.geodetic.latitude = location->LatitudeInDegreesNorth();
        point.geodetic.longitude = location->LongitudeInDegreesEast();
        point.geodetic.height = static_cast<float>(location->ElevationInMeters());
        shown = conversion.datum->ConvertToCurrentDatum(&point, HeightSource::Gps, conversion.geoid,
                                                        &shownValid);
    }
    if (shownValid && conversion.units) {
        m_latitude->SetValue(shown.geodetic.latitude);
        m_longitude->SetValue(shown.geodetic.longitude);
        m_height->SetValue(conversion.units->ConvertToUnitSystem(shown.geodetic.height), 1);
    } else {
        // No zeros that look like a real far end.
        m_latitude->Clear();
        m_longitude->Clear();
        m_height->Clear();
    }
    // The threshold is stored in metres and shown in the large unit.
    if (conversion.units && m_applicationModel && m_applicationModel->GetPreferencesModel()) {
        INumericSetting* threshold =
            m_applicationModel->GetPreferencesModel()->GetPathLengthThresholdSetting();
        if (threshold) {
            m_maximumPath->SetValue(conversion.units->ConvertToLargeUnitSystem(threshold->GetValue()));
            double displayed = 0.0;
            // The field's text is parsed back, so m_displayedThreshold matches exactly what is
            // shown after any rounding, and an untouched field compares equal in
            // UpdateThresholdSettings.
            if (m_maximumPath->TryParse(&displayed))
                m_displayedThreshold = displayed;
        }
    }
    UpdateValidityStatus();
}

void PathInformationEditViewController::UpdateThresholdSettings()
{
    // Nothing is stored unless every field is valid, not only the maximum path field.
    if (!AllFieldsValid())
        return;
    double value = 0.0;
    if (!m_maximumPath->TryParse(&value))
        return;
    // Written only when the technician changed the value shown.
    if (value == m_displayedThreshold)
        return;
    const Conversion conversion = CurrentConversion(m_applicationModel, m_units);
    if (!conversion.units || !m_applicationModel || !m_applicationModel->GetPreferencesModel())
        return;
    // Converts the large-unit value back to metres for storage.
    const double metres = conversion.units->ConvertLargeToMeters(value);
    qDebug() << "PathLength: " << metres;
    INumericSetting* threshold = m_applicationModel->GetPreferencesModel()->GetPathLengthThresholdSetting();
    if (threshold)
        threshold->SetValue(static_cast<double>(std::fabs(static_cast<float>(metres))));
}
