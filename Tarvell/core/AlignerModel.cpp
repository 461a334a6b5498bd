/*
 * Keeps the aligner's mode, its site and path information and the target orientation, and works
 * that orientation out again whenever the mode or the information changes or the watched GNSS
 * position reports a change. In site mode the site's own target orientation is copied. In path
 * mode the near point comes from the geolocation source and the far point from the path's target
 * location; both are converted to KLT points and passed to KLT_CalculateTargetPathOrientation. The
 * mode and information setters recalculate before notifying observers, so observers already see
 * the new target. Errors reach the application log only after Construct; before that they go to
 * the debug output.
 */
#include "AlignerModel.h"

#include "IApplicationModel.h"
#include "ILogManager.h"
#include "KLT_Coordinate.h"

#include <QDebug>

#include <cmath>

AlignerModel::AlignerModel() = default;

AlignmentInformationType AlignerModel::GetMode()
{
    return m_mode;
}

IAlignmentInformation* AlignerModel::GetCurrentAlignmentInformation()
{
    switch (m_mode) {
    case AlignmentInformationType::Site: return m_siteInformation;
    case AlignmentInformationType::Path: return m_pathInformation;
    default: return nullptr;
    }
}

IPathInformation* AlignerModel::GetPathInformation()
{
    return m_pathInformation;
}

ISiteInformation* AlignerModel::GetSiteInformation()
{
    return m_siteInformation;
}

IMutableOrientation* AlignerModel::GetTargetOrientation()
{
    return &m_targetOrientation;
}

void AlignerModel::SetMode(AlignmentInformationType mode)
{
    // Setting the current mode again neither recalculates nor notifies observers.
    if (mode == m_mode)
        return;
    m_mode = mode;
    RecalculateTargetOrientation();
    NotifyObserversOfChange();
}

void AlignerModel::SetSiteInformation(ISiteInformation* siteInformation)
{
    m_siteInformation = siteInformation;
    RecalculateTargetOrientation();
    NotifyObserversOfChange();
}

void AlignerModel::SetPathInformation(IPathInformation* pathInformation)
{
    m_pathInformation = pathInformation;
    RecalculateTargetOrientation();
    NotifyObserversOfChange();
}

void AlignerModel::SetJobMode(bool jobMode)
{
    m_jobMode = jobMode;
}

bool AlignerModel::IsJobMode()
{
    return m_jobMode;
}

void AlignerModel::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void AlignerModel::Shutdown()
{
    // Forgetting the source as well keeps a second shutdown from unsubscribing twice.
    if (m_geolocationSource) {
        m_geolocationSource->UnSubscribeFromChangeNotifications(this);
        m_geolocationSource = nullptr;
    }
}

void AlignerModel::ModelDidChange(IObservableModel* /*model*/)
{
    // Recalculates for whichever mode is current; in site mode a GNSS change just copies the site
    // target again.
    RecalculateTargetOrientation();
}

void AlignerModel::SetGeolocationSource(IMutableGeolocation* geolocation)
{
    // A source that is replaced must not keep calling a model that no longer reads it.
    if (m_geolocationSource)
        m_geolocationSource->UnSubscribeFromChangeNotifications(this);
    m_geolocationSource = geolocation;
    if (m_geolocationSource)
        m_geolocationSource->SubscribeForChangeNotifications(this);
}

void AlignerModel::RecalculateTargetOrientation()
{
    // Only site and path modes produce a target; any other mode leaves the last orientation as it
    // was.
    switch (m_mode) {
    case AlignmentInformationType::Path:
        CalculatePathTargetOrientation();
        break;
    case AlignmentInformationType::Site: {
        ISiteInformation* site = GetSiteInformation();
        // With no site, or a site without a target, the target is invalidated, so no direction
        // that no longer applies is kept.
        if (!site) {
            m_targetOrientation.Invalidate();
            break;
        }
        IOrientation* siteTarget = site->TargetOrientation();
        if (!siteTarget) {
            LogError(QStringLiteral("Target orientation of site is null in AlignerModel"), __FILE__, __LINE__);
            m_targetOrientation.Invalidate();
            break;
        }
        m_targetOrientation.UpdateOrientation(siteTarget);
        break;
    }
    default:
        break;
    }
}

void AlignerModel::CalculatePathTargetOrientation()
{
    IGeolocation* farEnd = m_pathInformation ? m_pathInformation->TargetLocation() : nullptr;
    // A missing source, a missing far end or a source without a valid position invalidates the
    // target. A failed calculation below keeps the target instead.
    if (!m_geolocationSource || !farEnd || !m_geolocationSource->IsValid()) {
        m_targetOrientation.Invalidate();
        return;
    }

    // Both ends are converted the same way: degrees north and east go into KLT coordinate fields,
    // and the elevation in metres is narrowed to float.
    KLT_Point_t nearPoint{};
    KLT_Coordinate_ConvertFromNorthLatitude(&nearPoint.latitude, m_geolocationSource->LatitudeInDegreesNorth());
    KLT_Coordinate_ConvertFromEastLongitude(&nearPoint.longitude, m_geolocationSource->LongitudeInDegreesEast());
    nearPoint.elevation = static_cast<float>(m_geolocationSource->ElevationInMeters());

    KLT_Point_t farPoint{};
    KLT_Coordinate_ConvertFromNorthLatitude(&farPoint.latitude, farEnd->LatitudeInDegreesNorth());
    KLT_Coordinate_ConvertFromEastLongitude(&farPoint.longitude, farEnd->LongitudeInDegreesEast());
    farPoint.elevation = static_cast<float>(farEnd->ElevationInMeters());

    // A conversion that refused its value leaves its part unusable, and the calculation
    // reports that below; the technician keeps the last good target meanwhile.
    KLT_TargetPathOrientation_t result{};
    const int status = KLT_CalculateTargetPathOrientation(&nearPoint, &farPoint, &result);
    if (status != KLT_OK) {
        QString message = QStringLiteral("Failed to calculate target orientation due to error");
        // The library's description, when it has one, is appended directly after the fixed text.
        if (const char* description = KLT_Error_GetDescription(status))
            message += QString::fromLocal8Bit(description);
        LogError(message, __FILE__, __LINE__);
        return;
    }

    // The antenna is set in whole degrees of azimuth, halves rounded up; the tilt towards
    // the far end is the vertical angle seen from the antenna, pointing down when positive.
    const float azimuth = IOrientation::RangeLimitAzimuth(static_cast<float>(std::floor(result.azimuthDegrees + 0.5)));
    const float tilt = static_cast<float>(-result.verticalAngleDegrees);
    m_targetOrientation.UpdateOrientation(azimuth, tilt, 0.0f);
}

void AlignerModel::LogError(const QString& message, const char* sourceFile, int line)
{
    // Before Construct, or without a log manager, errors only reach the debug output.
    ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
    if (!log) {
        qDebug() << "No application log for:" << message;
        return;
    }
    log->LogError(message, sourceFile, line);
}
