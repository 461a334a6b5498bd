#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"

#include <memory>

class IPopupView;
class PopupViewController;

// Warns once, for four seconds, that the factory calibration falls due within 30 days.
// An invalid or overdue date shows nothing; the question is asked again on every tick
// until the warning has shown.
class CalibrationWarningViewController final : public IAnimationTimerRecipient, public IConstructable
{
public:
    // The popup is not owned; a null one throws ExceptionCodeBadArgument. Hides it.
    explicit CalibrationWarningViewController(IPopupView* popup);
    ~CalibrationWarningViewController();

    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void UpdateViewGeometry();

private:
    IPopupView* m_popup;
    IApplicationModel* m_applicationModel = nullptr;
    bool m_shown = false;
    std::unique_ptr<PopupViewController> m_popupController;
};
