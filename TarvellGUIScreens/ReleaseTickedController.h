#pragma once

#include "ExceptionCodes.h"
#include "IAnimationTimerProvider.h"

// Lets go of a controller that a screen subscribed to the animation tick: takes it off the
// tick first, so that no later tick reaches it, then stops it observing its model and
// deletes it. A null controller is left alone, so that a second shutdown does nothing.
template <class Controller>
void ReleaseTickedController(IAnimationTimerProvider* provider, Controller*& controller)
{
    if (!controller)
        return;
    if (provider) {
        try {
            provider->UnSubscribeFromAnimationTimerTicks(controller);
        } catch (ExceptionCodes) {
            // Never subscribed (no provider was handed over at the time): nothing to undo.
        }
    }
    controller->Disconnect();
    delete controller;
    controller = nullptr;
}
