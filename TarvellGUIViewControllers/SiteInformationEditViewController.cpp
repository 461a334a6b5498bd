/*
 * Gathers the six field controllers into one list and watches each one for changes, keeping Accept
 * enabled only while every field reports valid content. DisplaySiteInformation fills the fields
 * from a target. CreateParsedSiteInformation builds a new SiteInformation from them. Both negate
 * the tilt when the preferences' tilt display inverted setting is on. That setting is read only
 * after Construct has supplied the application model; before Construct, the tilt is never flipped.
 */
#include "SiteInformationEditViewController.h"

#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "IPreferencesModel.h"
#include "IdentifierLineEditViewController.h"
#include "OrientationIntegerLineEditViewController.h"
#include "OrientationLineEditViewController.h"
#include "SiteInformation.h"

#include <QPushButton>

SiteInformationEditViewController::SiteInformationEditViewController(
    IdentifierLineEditViewController* site, IdentifierLineEditViewController* sector,
    IdentifierLineEditViewController* antenna, OrientationIntegerLineEditViewController* azimuth,
    OrientationLineEditViewController* tilt, OrientationLineEditViewController* roll,
    QPushButton* accept)
    : m_site(site)
    , m_sector(sector)
    , m_antenna(antenna)
    , m_azimuth(azimuth)
    , m_tilt(tilt)
    , m_roll(roll)
    , m_accept(accept)
{
    // The list order fixes the order of the validity checks, the lock changes and the deletions in
    // the destructor.
    m_fields << m_site << m_sector << m_antenna << m_azimuth << m_tilt << m_roll;
    for (LineEditViewController* field : qAsConst(m_fields))
        field->SubscribeForChangeNotifications(this);
    // Sets Accept's initial state from the fields' contents before any change notification
    // arrives.
    UpdateValidityStatus();
}

SiteInformationEditViewController::~SiteInformationEditViewController()
{
    while (!m_fields.isEmpty())
        delete m_fields.takeFirst();
}

void SiteInformationEditViewController::ModelDidChange(IObservableModel*)
{
    UpdateValidityStatus();
}

void SiteInformationEditViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void SiteInformationEditViewController::Shutdown()
{
}

void SiteInformationEditViewController::UpdateValidityStatus()
{
    // Stops at the first invalid field. With a null button the result is computed but not applied.
    bool allValid = true;
    for (LineEditViewController* field : qAsConst(m_fields)) {
        if (!field->IsContentValid()) {
            allValid = false;
            break;
        }
    }
    if (m_accept)
        m_accept->setEnabled(allValid);
}

void SiteInformationEditViewController::SetLock(bool locked)
{
    for (LineEditViewController* field : qAsConst(m_fields))
        field->SetLock(locked);
}

bool SiteInformationEditViewController::TiltDisplayInverted() const
{
    // A missing model, missing preferences or a missing setting all count as not inverted.
    if (!m_applicationModel || !m_applicationModel->GetPreferencesModel())
        return false;
    IBooleanSetting* inverted = m_applicationModel->GetPreferencesModel()->GetTiltDisplayInvertedSetting();
    return inverted && inverted->GetValue();
}

ISiteInformation* SiteInformationEditViewController::CreateParsedSiteInformation()
{
    // Any invalid field yields null. A non-null result is created here with new and not kept, so
    // it belongs to the caller.
    for (LineEditViewController* field : qAsConst(m_fields)) {
        if (!field->IsContentValid())
            return nullptr;
    }
    const QString site = m_site->Identifer().trimmed();
    const QString sector = m_sector->Identifer().trimmed();
    const QString antenna = m_antenna->Identifer().trimmed();
    int azimuth = 0;
    double tilt = 0.0;
    double roll = 0.0;
    // Parsing can still fail after the validity check. The || chain stops at the first field that
    // fails and returns null.
    if (!m_azimuth->TryParse(&azimuth) || !m_tilt->TryParse(&tilt) || !m_roll->TryParse(&roll))
        return nullptr;
    // The technician types the tilt as displayed; the target holds the true tilt.
    if (TiltDisplayInverted())
        tilt = -tilt;
    // The azimuth, parsed as an integer, and the tilt and roll, parsed as doubles, are all
    // narrowed to float.
    return new SiteInformation(site, sector, antenna, static_cast<float>(azimuth),
                               static_cast<float>(tilt), static_cast<float>(roll));
}

void SiteInformationEditViewController::DisplaySiteInformation(ISiteInformation* site)
{
    if (!site) {
        for (LineEditViewController* field : qAsConst(m_fields))
            field->Clear();
        // Clearing notifies nobody: without this Accept would stay on over empty fields.
        UpdateValidityStatus();
        return;
    }
    m_site->SetValue(site->SiteIdentifier());
    m_sector->SetValue(site->SectorIdentifier());
    m_antenna->SetValue(site->AntennaPosition());
    const IOrientation* orientation = site->TargetOrientation();
    // Without an orientation, the azimuth, tilt and roll fields keep their previous text while the
    // identifiers change.
    if (orientation) {
        const double tilt = orientation->TiltInDegrees();
        // Shows the negated stored tilt when inverted: a stored -5 appears as 5, and parsing it
        // back yields -5 again.
        m_tilt->SetValue(TiltDisplayInverted() ? -tilt : tilt);
        // Truncated toward zero, so an azimuth of 123.9 shows as 123.
        m_azimuth->SetValue(static_cast<int>(orientation->AzimuthInDegrees()));
        m_roll->SetValue(static_cast<double>(orientation->RollInDegrees()));
    }
    UpdateValidityStatus();
}
