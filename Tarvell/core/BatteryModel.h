#pragma once

#include "IApplicationSubModel.h"
#include "IBatteryModel.h"

// The last battery reading. Until the driver's first reading the state is unknown and
// the level reads a full 100 percent.
class BatteryModel : public IBatteryModel, public IApplicationSubModel
{
public:
    BatteryModel() = default;
    BatteryModel(const BatteryModel&) = delete;
    BatteryModel& operator=(const BatteryModel&) = delete;

    int GetBatteryLevel() override;
    bool IsBatteryLow() override;
    bool IsCharging() override;
    bool IsBatteryStateKnown() override;

    // Stores a reading and notifies on every call, also when nothing changed, so that the
    // icon and the power model see each reading.
    void SetBatteryState(int level, bool low, bool charging);

    void Shutdown() override;

private:
    int m_level = 100;
    bool m_low = false;
    bool m_charging = false;
    bool m_known = false;
};
