#pragma once

#include "TestDriver.h"

class BatteryModel;

// Runs the battery model's level down from 100 to 0 and back up to 100, one percent per
// tick, reporting low below 34 percent and charging on the way up.
class BatteryTestDriver : public TestDriver
{
public:
    // Starts the model at a full battery, not low, not charging. The model is not owned.
    BatteryTestDriver(IAnimationTimerProvider* provider, BatteryModel* batteryModel);

protected:
    void Tick() override;

private:
    BatteryModel* m_batteryModel;
    bool m_rising = false;
};
