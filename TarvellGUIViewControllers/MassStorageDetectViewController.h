#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"

#include <QString>
#include <memory>

class IPopupView;
class PopupViewController;

// The notice, on the report and job screens, that the data partition is shared over USB
// and the reports cannot be reached; the charger notices come through it there too.
class MassStorageDetectViewController final : public IAnimationTimerRecipient, public IConstructable
{
public:
    // The view is not owned; a null one throws ExceptionCodeBadArgument. Hides it.
    explicit MassStorageDetectViewController(IPopupView* view);
    ~MassStorageDetectViewController();

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    void UpdateViewGeometry();
    // Shows the USB notice again while the partition is shared, for a technician who
    // asks to open or delete a report meanwhile.
    void ForceUpdate();

private:
    void Show(const QString& text);

    IPopupView* m_view;
    IApplicationModel* m_applicationModel = nullptr;
    std::unique_ptr<PopupViewController> m_popupController;
    bool m_shown = false;
};
