/*
 * Drives a subclass's Tick from animation timer ticks: the constructor subscribes, each tick calls
 * Tick, and destruction unsubscribes.
 */
#include "TestDriver.h"

#include "IAnimationTimerProvider.h"

TestDriver::TestDriver(IAnimationTimerProvider* provider) : m_provider(provider)
{
    if (m_provider)
        m_provider->SubscribeForAnimationTimerTicks(this);
}

TestDriver::~TestDriver()
{
    if (!m_provider)
        return;
    // A throwing unsubscribe is swallowed, because an exception must not leave a destructor.
    try {
        m_provider->UnSubscribeFromAnimationTimerTicks(this);
    } catch (...) {
        // Already unsubscribed: nothing is left to undo.
    }
}

void TestDriver::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    Tick();
}
