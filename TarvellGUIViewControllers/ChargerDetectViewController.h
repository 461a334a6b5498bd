#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"

#include <QString>
#include <memory>

class IPopupView;
class PopupViewController;

// The notice, once per plugging-in of external power, that the instrument charges only
// when it is off; with a Bluetooth peripheral connected, that the peripheral must be
// disconnected before the instrument can be reached over USB.
class ChargerDetectViewController final : public IAnimationTimerRecipient, public IConstructable
{
public:
    // The view is not owned; a null one throws ExceptionCodeBadArgument. Hides it.
    explicit ChargerDetectViewController(IPopupView* view);
    ~ChargerDetectViewController();

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    void UpdateViewGeometry();

private:
    void Show(const QString& text);

    IPopupView* m_view;
    IApplicationModel* m_applicationModel = nullptr;
    std::unique_ptr<PopupViewController> m_popupController;
    bool m_shown = false;
};
