#pragma once

#include "IBatteryModel.h"

// A battery for tests of the battery icon: unknown until the test calls Report, which
// stores a reading and tells the observers as the battery driver's readings do.
class RecordingBatteryModel : public IBatteryModel
{
public:
    int GetBatteryLevel() override { return level; }
    bool IsBatteryLow() override { return low; }
    bool IsCharging() override { return charging; }
    bool IsBatteryStateKnown() override { return known; }

    void Report(int newLevel, bool isLow, bool isCharging)
    {
        level = newLevel;
        low = isLow;
        charging = isCharging;
        known = true;
        NotifyObserversOfChange();
    }

    int level = 100;
    bool low = false;
    bool charging = false;
    bool known = false;
};
