/*
 * Counts mouse presses seen through an event filter and opens the admin password screen on the
 * fourth press within one window. The clock can be injected for testing; by default it is
 * QElapsedTimer's monotonic reference, so wall-clock changes do not move the window.
 */
#include "DebugScreenViewController.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

#include <QElapsedTimer>
#include <QEvent>

namespace
{
// A press more than this long after the window opened starts a new window.
constexpr qint64 kWindowMilliseconds = 9999;
constexpr int kPressesToOpen = 4;

qint64 MonotonicMilliseconds()
{
    // QElapsedTimer's monotonic reference, not the time since it was started.
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}
}

DebugScreenViewController::DebugScreenViewController(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(MonotonicMilliseconds))
    , m_windowStart(m_clock())
{
}

DebugScreenViewController::~DebugScreenViewController() = default;

bool DebugScreenViewController::eventFilter(QObject* /*watched*/, QEvent* event)
{
    if (event && event->type() == QEvent::MouseButtonPress)
        NewButtonPress();
    // Returning false passes every event on, so the watched widget still gets its press.
    return false;
}

void DebugScreenViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void DebugScreenViewController::Shutdown()
{
}

void DebugScreenViewController::NewButtonPress()
{
    const qint64 now = m_clock();
    // Example: a press 20000 ms after the window start opens a new window at 20000 with a count of
    // 1. Presses at 21000, 22000 and 23000 bring the count to 4 and open the screen, while a press
    // at 30000 would have started over.
    if (now - m_windowStart > kWindowMilliseconds) {
        m_windowStart = now;
        m_pressCount = 1;
        return;
    }
    ++m_pressCount;
    if (m_pressCount >= kPressesToOpen) {
        LoadDebugScreen();
        // The count restarts from 0, so four more presses are needed to open the screen again.
        m_windowStart = now;
        m_pressCount = 0;
    }
}

void DebugScreenViewController::LoadDebugScreen()
{
    if (!m_applicationModel)
        return;
    if (IViewManager* viewManager = m_applicationModel->GetViewManager())
        viewManager->PresentScreen(AdminPassword);
}
