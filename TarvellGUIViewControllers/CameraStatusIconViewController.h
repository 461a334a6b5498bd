#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"

class ICameraView;

// Shows the "Camera Enabled" setting on a camera status icon, on every tick; the icon
// repaints only when the value changed.
class CameraStatusIconViewController : public IAnimationTimerRecipient, public IConstructable
{
public:
    // The view is not owned.
    explicit CameraStatusIconViewController(ICameraView* view);

    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

private:
    IApplicationModel* m_applicationModel = nullptr;
    ICameraView* m_view;
};
