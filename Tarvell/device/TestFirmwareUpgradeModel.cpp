/*
 * Simulates an upgrade with one Qt timer. StartUpgrade starts the timer, each timerEvent adds one
 * to the progress, and the event after reaching 100 sets completion and stops the timer.
 * ResetUpgrade returns everything to the start.
 */
#include "TestFirmwareUpgradeModel.h"

#include <QTimerEvent>

namespace
{
// A hundred steps make a ten-second upgrade.
constexpr int kProgressStepMs = 100;
constexpr int kFullProgress = 100;
}

bool TestFirmwareUpgradeModel::IsUpgradeInProgress()
{
    return m_inProgress;
}

bool TestFirmwareUpgradeModel::IsUpgradeComplete()
{
    return m_complete;
}

bool TestFirmwareUpgradeModel::StartUpgrade()
{
    m_inProgress = true;
    // A zero id means no timer runs, so a second start doesn't add a second timer.
    if (m_timerId == 0)
        m_timerId = startTimer(kProgressStepMs, Qt::CoarseTimer);
    return true;
}

void TestFirmwareUpgradeModel::ResetUpgrade()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    m_inProgress = false;
    m_complete = false;
    m_progress = 0;
}

int TestFirmwareUpgradeModel::GetUpgradeProgress()
{
    return m_progress;
}

void TestFirmwareUpgradeModel::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void TestFirmwareUpgradeModel::Shutdown()
{
}

void TestFirmwareUpgradeModel::timerEvent(QTimerEvent* /*event*/)
{
    // Trace: an event turns 99 into 100, and the next event finds 100 and marks completion.
    if (m_progress < kFullProgress) {
        ++m_progress;
        return;
    }
    m_complete = true;
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}
