#pragma once

#include "IAnimationTimerRecipient.h"

class IAnimationTimerProvider;

// A demonstration driver: it moves a model one step on every GUI animation tick, so
// that the screens show live values without the hardware. The provider must outlive
// the driver.
class TestDriver : public IAnimationTimerRecipient
{
public:
    // Subscribes to the provider's ticks (a null provider gives no ticks).
    explicit TestDriver(IAnimationTimerProvider* provider);
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;
    // Unsubscribes, so that no tick reaches a driver that is gone.
    virtual ~TestDriver();

    void AnimationTimerFired(unsigned int periodMilliseconds) override;

protected:
    // The driver's step.
    virtual void Tick() = 0;

private:
    IAnimationTimerProvider* m_provider;
};
