/*
 * Ties the position panel to its GNSS position through the ViewController base, and through
 * Observe to up to four more models, which it holds as plain pointers. UpdateView only sets
 * m_dirty, and the next tick rebuilds and repaints the panel once. Disconnect unsubscribes from
 * all of them and clears the position and panel pointers, so later ticks return at once.
 */
#include "GeolocationInfoViewController.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IEnumeratedSetting.h"
#include "IGpsInformationView.h"
#include "IHeight.h"
#include "IMutableGeolocation.h"
#include "IPreferencesModel.h"

namespace
{
// Checked before the base subscribes, so that a refused controller leaves no
// subscription behind.
IMutableGeolocation* requireBoth(IMutableGeolocation* geolocation, IGpsInformationView* view)
{
    if (!geolocation || !view)
        throw ExceptionCodeBadArgument;
    return geolocation;
}
}

GeolocationInfoViewController::GeolocationInfoViewController(IMutableGeolocation* geolocation,
                                                             IGpsInformationView* view)
    : ViewController(requireBoth(geolocation, view))
    , m_geolocation(geolocation)
    , m_view(view)
{
    // The controller starts dirty, so the first tick fills the panel without waiting for a change.
    m_dirty = true;
}

GeolocationInfoViewController::~GeolocationInfoViewController() = default;

void GeolocationInfoViewController::Observe(IObservableModel** held, IObservableModel* model)
{
    *held = model;
    if (model)
        model->SubscribeForChangeNotifications(this);
}

void GeolocationInfoViewController::Forget(IObservableModel** held)
{
    // The field is cleared before unsubscribing. A second Disconnect therefore unsubscribes
    // nothing, and an exception from the model leaves no stale pointer.
    if (!*held)
        return;
    IObservableModel* model = *held;
    *held = nullptr;
    try {
        model->UnSubscribeFromChangeNotifications(this);
    } catch (ExceptionCodes) {
        // Already let go: nothing left to undo.
    }
}

void GeolocationInfoViewController::Construct(IApplicationModel* applicationModel)
{
    // Each model is observed once, however often Construct is called.
    if (m_constructed || !applicationModel || !m_geolocation)
        return;
    m_constructed = true;
    if (IPreferencesModel* preferences = applicationModel->GetPreferencesModel()) {
        // A null setting from the preferences is stored as null and later skipped by Forget.
        Observe(&m_distanceUnits, preferences->GetDistanceUnitsSetting());
        Observe(&m_coordinateFormat, preferences->GetCoordinateFormatSetting());
        Observe(&m_heightSource, preferences->GetHeightSourceSetting());
    }
    Observe(&m_height, applicationModel->GetHeight());
}

void GeolocationInfoViewController::Disconnect()
{
    ViewController::Disconnect();
    Forget(&m_distanceUnits);
    Forget(&m_coordinateFormat);
    Forget(&m_heightSource);
    Forget(&m_height);
    m_geolocation = nullptr;
    m_view = nullptr;
}

void GeolocationInfoViewController::Shutdown()
{
    Disconnect();
}

void GeolocationInfoViewController::UpdateView()
{
    m_dirty = true;
}

void GeolocationInfoViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_dirty || !m_geolocation || !m_view)
        return;
    m_view->UpdateGpsInformation(m_geolocation);
    m_view->update();
    m_dirty = false;
}
