/*
 * Imitates the power model with fixed answers and one moving value. A timer started at
 * construction raises the power-off request level on each step until it holds at three.
 * ClearPowerOffRequest drops the level to zero, and it then builds up again.
 */
#include "TestPowerModel.h"

namespace
{
constexpr int kRequestStepMs = 500;
// The level at which a power-off counts as requested.
constexpr int kPowerOffRequested = 3;
constexpr unsigned kBrightnessPercent = 50;
}

TestPowerModel::TestPowerModel()
{
    // The timer id is not kept, and the shown code never kills this timer, so it runs for the
    // object's lifetime.
    startTimer(kRequestStepMs, Qt::CoarseTimer);
}

// The requested brightness is ignored, so GetBrightness keeps answering kBrightnessPercent.
void TestPowerModel::SetBrightness(unsigned /*percent*/)
{
}

unsigned TestPowerModel::GetBrightness()
{
    return kBrightnessPercent;
}

int TestPowerModel::GetPowerOffRequest()
{
    return m_requestLevel;
}

void TestPowerModel::ClearPowerOffRequest()
{
    m_requestLevel = 0;
}

void TestPowerModel::PowerOff()
{
}

void TestPowerModel::Reboot()
{
}

void TestPowerModel::ResetAutoShutOffCounter()
{
}

bool TestPowerModel::IsExternalPowerPresent()
{
    return false;
}

PowerState TestPowerModel::GetPowerState()
{
    return PowerStateCritical;
}

void TestPowerModel::SetAutoPowerOffEnabled(bool /*enabled*/)
{
}

void TestPowerModel::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void TestPowerModel::Shutdown()
{
}

void TestPowerModel::timerEvent(QTimerEvent* /*event*/)
{
    // The level stops at kPowerOffRequested, so for example it reads 1, 2, 3, 3, 3 over successive
    // steps.
    if (m_requestLevel < kPowerOffRequested)
        ++m_requestLevel;
}
