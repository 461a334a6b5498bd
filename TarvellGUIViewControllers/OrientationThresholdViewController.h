#pragma once

#include "ViewController.h"

class INumericSetting;
class QLabel;

// Shows one alignment threshold (azimuth, tilt or roll) in a label as degrees with a fixed
// number of decimals ("1°", "0.5°"); the label follows the setting on the tick after any
// change, whoever made it.
class OrientationThresholdViewController : public ViewController
{
public:
    // Neither is owned; a null setting throws ExceptionCodeBadArgument.
    OrientationThresholdViewController(INumericSetting* setting, QLabel* label, int precision);

    void UpdateView() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    void Construct(IApplicationModel* applicationModel) override;

private:
    INumericSetting* m_setting;
    IApplicationModel* m_applicationModel = nullptr;
    QLabel* m_label;
    int m_precision;
};
