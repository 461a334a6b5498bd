/*
 * Mirrors one satellite system model onto a status bar view. UpdateView only marks the bar dirty.
 * The next animation tick then repaints the short name, the state and the signal level, and clears
 * the flag. Several model changes between two ticks therefore cost a single repaint.
 */
#include "GpsStatusIconViewController.h"

#include "ExceptionCodes.h"
#include "IGpsStatusView.h"
#include "IGpsSystemModel.h"

GpsStatusIconViewController::GpsStatusIconViewController(IGpsSystemModel* system,
                                                         IGpsStatusView* view,
                                                         IOrientationModel* orientationModel)
    : ViewController(system)
    , m_system(system)
    , m_view(view)
    , m_orientationModel(orientationModel)
{
    if (!view) {
        // Stops listening to the model before the throw, because the object never finishes
        // construction.
        Disconnect();
        throw ExceptionCodeBadArgument;
    }
    // Starts dirty so the first tick paints the bar.
    m_dirty = true;
}

GpsStatusIconViewController::~GpsStatusIconViewController() = default;

void GpsStatusIconViewController::UpdateView()
{
    m_dirty = true;
}

void GpsStatusIconViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_dirty || !m_orientationModel)
        return;
    m_view->setTitle(QString::fromLatin1(m_system->GetShortName()));
    const GpsSystemState state = m_system->GetState();
    m_view->setState(state);
    switch (state) {
    case GpsSystemStateSearching:
    case GpsSystemStateSearchingWithTwoAntennas:
        m_view->setSignalLevelPercentage(m_system->GetSignalQuality());
        break;
    case GpsSystemStateUnavailable:
        m_view->setSignalLevelPercentage(0);
        break;
    default:
        // Tracking paints a full bar; the level stays for the next search.
        break;
    }
    m_view->update();
    m_dirty = false;
}
