/*
 * Mirrors the aligner's site or path information into the panel, choosing between them by the
 * aligner's mode on each animation tick while dirty. UpdateView sets the dirty flag. The three
 * enumerated preference settings observed in Construct also send their change notifications here.
 * Disconnect drops those subscriptions and then forgets the aligner and the view, so every later
 * tick returns early.
 */
#include "SitePathInformationViewController.h"

#include "AlignmentInformationType.h"
#include "ExceptionCodes.h"
#include "IAlignerModel.h"
#include "IApplicationModel.h"
#include "IEnumeratedSetting.h"
#include "IPreferencesModel.h"
#include "ISitePathInformationView.h"

SitePathInformationViewController::SitePathInformationViewController(IAlignerModel* aligner,
                                                                     ISitePathInformationView* view)
    : ViewController(aligner)
    , m_aligner(aligner)
    , m_view(view)
{
    // Starts dirty so the first tick fills the panel without waiting for a change.
    m_dirty = true;
}

SitePathInformationViewController::~SitePathInformationViewController() = default;

void SitePathInformationViewController::Observe(IEnumeratedSetting** held, IEnumeratedSetting* setting)
{
    *held = setting;
    // A null setting is stored as null and nobody is subscribed to it; Forget then skips it.
    if (setting)
        setting->SubscribeForChangeNotifications(this);
}

void SitePathInformationViewController::Forget(IEnumeratedSetting** held)
{
    if (!*held)
        return;
    IEnumeratedSetting* setting = *held;
    *held = nullptr;
    try {
        setting->UnSubscribeFromChangeNotifications(this);
    } catch (ExceptionCodes) {
        // Already let go: nothing left to undo.
    }
}

void SitePathInformationViewController::Construct(IApplicationModel* applicationModel)
{
    // Each setting is observed once, however often Construct is called.
    if (m_constructed || !applicationModel || !m_aligner)
        return;
    IPreferencesModel* preferences = applicationModel->GetPreferencesModel();
    if (!preferences)
        return;
    // Set only once the preferences are found, so a call made with a null model or no preferences
    // can be repeated later.
    m_constructed = true;
    Observe(&m_distanceUnits, preferences->GetDistanceUnitsSetting());
    Observe(&m_coordinateFormat, preferences->GetCoordinateFormatSetting());
    Observe(&m_geoidFormat, preferences->GetGeoidFormatSetting());
}

void SitePathInformationViewController::Disconnect()
{
    // The base disconnects first, then the three settings. The pointers are nulled last, which
    // makes AnimationTimerFired return early.
    ViewController::Disconnect();
    Forget(&m_distanceUnits);
    Forget(&m_coordinateFormat);
    Forget(&m_geoidFormat);
    m_aligner = nullptr;
    m_view = nullptr;
}

void SitePathInformationViewController::Shutdown()
{
    Disconnect();
}

void SitePathInformationViewController::UpdateView()
{
    m_dirty = true;
}

void SitePathInformationViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    // After Disconnect both are gone and the tick has nothing to read.
    if (!m_dirty || !m_aligner || !m_view)
        return;
    // Modes other than Site and Path leave the panel's content as it is, but the panel is still
    // repainted and the flag cleared.
    switch (m_aligner->GetMode()) {
    case AlignmentInformationType::Site:
        m_view->DisplaySiteInformation(m_aligner->GetSiteInformation());
        break;
    case AlignmentInformationType::Path:
        m_view->DisplayPathInformation(m_aligner->GetPathInformation());
        break;
    default:
        break;
    }
    m_view->update();
    m_dirty = false;
}
