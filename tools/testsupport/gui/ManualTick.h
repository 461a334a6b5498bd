#pragma once

#include "IAnimationTimerProvider.h"
#include "IAnimationTimerRecipient.h"

#include <QList>

// An animation tick that the test runs by hand, instead of waiting 200 ms for the main
// window's.
class ManualTick : public IAnimationTimerProvider
{
public:
    void SubscribeForAnimationTimerTicks(IAnimationTimerRecipient* recipient) override
    {
        recipients.append(recipient);
    }
    void UnSubscribeFromAnimationTimerTicks(IAnimationTimerRecipient* recipient) override
    {
        recipients.removeOne(recipient);
    }
    void Fire()
    {
        for (IAnimationTimerRecipient* recipient : QList<IAnimationTimerRecipient*>(recipients))
            recipient->AnimationTimerFired(200);
    }

    QList<IAnimationTimerRecipient*> recipients;
};
