/*
 * Getters return the last stored reading; SetBatteryState overwrites every field, marks the state
 * known and notifies observers on each call.
 */
#include "BatteryModel.h"

int BatteryModel::GetBatteryLevel()
{
    return m_level;
}

bool BatteryModel::IsBatteryLow()
{
    return m_low;
}

bool BatteryModel::IsCharging()
{
    return m_charging;
}

bool BatteryModel::IsBatteryStateKnown()
{
    return m_known;
}

void BatteryModel::SetBatteryState(int level, bool low, bool charging)
{
    m_level = level;
    m_low = low;
    m_charging = charging;
    m_known = true;
    NotifyObserversOfChange();
}

void BatteryModel::Shutdown()
{
}
