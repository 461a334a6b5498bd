#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"

class IBluetoothView;

// Keeps the title bar's Bluetooth symbol on the Bluetooth role and its link: hidden while
// Bluetooth is off; with a rangefinder, connected, blinking while the measurement channel
// is set up, or not connected; as a peripheral, whether the companion app is connected.
class BluetoothStatusIconViewController final : public IAnimationTimerRecipient, public IConstructable
{
public:
    // The view is not owned.
    explicit BluetoothStatusIconViewController(IBluetoothView* view);
    ~BluetoothStatusIconViewController();

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

private:
    IBluetoothView* m_view;
    IApplicationModel* m_applicationModel = nullptr;
    bool m_blink = false;
};
