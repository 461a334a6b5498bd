#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"

#include <QObject>

class DismissiblePopupView;

// The warning that the data partition was full when the instrument started. It shows on
// whatever screen is showing until the technician closes it on any one of them; then it
// goes from every screen for the rest of the run.
class FreeSpaceWarningViewController : public QObject,
                                       public IAnimationTimerRecipient,
                                       public IConstructable
{
    Q_OBJECT

public:
    // The view is not owned; a null one throws ExceptionCodeBadArgument. Hides it.
    explicit FreeSpaceWarningViewController(DismissiblePopupView* view);
    ~FreeSpaceWarningViewController() override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    void UpdateViewGeometry();

public slots:
    void DismissButtonPressed();

private:
    DismissiblePopupView* m_view;
    IApplicationModel* m_applicationModel = nullptr;
    bool m_shown = false;
};
