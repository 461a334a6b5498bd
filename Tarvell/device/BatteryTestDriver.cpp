/*
 * Sweeps the battery model's level between 0 and 100, one step per Tick, turning at each end.
 */
#include "BatteryTestDriver.h"

#include "BatteryModel.h"

namespace
{
// Below this level the battery icon shows a low battery.
constexpr int kLowBatteryLevel = 34;
constexpr int kFullLevel = 100;
}

BatteryTestDriver::BatteryTestDriver(IAnimationTimerProvider* provider, BatteryModel* batteryModel)
    : TestDriver(provider), m_batteryModel(batteryModel)
{
    if (m_batteryModel)
        m_batteryModel->SetBatteryState(kFullLevel, false, false);
}

void BatteryTestDriver::Tick()
{
    if (!m_batteryModel)
        return;
    // From 100 the first tick gives 99; the charging flag sent is the direction before any turn,
    // so level 0 is reported as not charging.
    const int level = m_batteryModel->GetBatteryLevel() + (m_rising ? 1 : -1);
    m_batteryModel->SetBatteryState(level, level < kLowBatteryLevel, m_rising);
    if (!m_rising && level <= 0)
        m_rising = true;
    else if (m_rising && level > kFullLevel - 1)
        m_rising = false;
}
