#pragma once

#include "ViewController.h"

class IRadialSpinnerIconView;

// Turns the spinner on the Bluetooth screen one step per tick while a rangefinder
// connection attempt is pending; hidden otherwise, and always in the companion-app mode.
class BluetoothRadialSpinnerViewController : public ViewController
{
public:
    // Observes the Bluetooth mode setting; a null setting or spinner throws
    // ExceptionCodeBadArgument. Construct must come before the setting first changes.
    BluetoothRadialSpinnerViewController(IObservableModel* modeSetting, IRadialSpinnerIconView* spinner);
    ~BluetoothRadialSpinnerViewController() override;

    void UpdateView() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

private:
    IRadialSpinnerIconView* m_spinner;
    IApplicationModel* m_applicationModel = nullptr;
    bool m_rangefinderMode = false;
};
