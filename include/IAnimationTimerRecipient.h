#pragma once

// Receives the GUI animation tick; the period passed is the timer's, in milliseconds
// (always 200).
class IAnimationTimerRecipient
{
public:
    virtual void AnimationTimerFired(unsigned int periodMilliseconds) = 0;
};
