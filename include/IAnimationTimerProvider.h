#pragma once

class IAnimationTimerRecipient;

// Hands out the GUI animation tick to whoever subscribes.
class IAnimationTimerProvider
{
public:
    virtual void SubscribeForAnimationTimerTicks(IAnimationTimerRecipient* recipient) = 0;
    virtual void UnSubscribeFromAnimationTimerTicks(IAnimationTimerRecipient* recipient) = 0;
};
