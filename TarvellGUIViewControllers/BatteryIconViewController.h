#pragma once

#include "ViewController.h"

class IBatteryModel;
class IBatteryView;

// Keeps the title bar's battery icon on the battery model's last reading; the icon stays
// hidden until the battery driver has read the gauge once.
class BatteryIconViewController : public ViewController
{
public:
    // Neither is owned; a null one throws ExceptionCodeBadArgument. Hides the icon.
    BatteryIconViewController(IBatteryModel* batteryModel, IBatteryView* view);
    ~BatteryIconViewController() override;

    void UpdateView() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

private:
    IBatteryModel* m_batteryModel;
    IBatteryView* m_view;
};
