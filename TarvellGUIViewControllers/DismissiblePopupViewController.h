#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"

#include <QObject>

class DismissiblePopupView;

// Shows a popup with a close button on request and hides it when the button is pressed;
// each request is applied once, on the next tick. The on-screen keyboards go behind the
// popup while it shows.
class DismissiblePopupViewController : public QObject,
                                       public IAnimationTimerRecipient,
                                       public IConstructable
{
    Q_OBJECT

public:
    // The view is not owned; a null one throws ExceptionCodeBadArgument. Hides it.
    explicit DismissiblePopupViewController(DismissiblePopupView* view);
    ~DismissiblePopupViewController() override;

    // Keeps the model; the close button gives the valid tone.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

    // Shows the popup on the next tick.
    void DisplayView();

public slots:
    void ClearButtonClicked();

private:
    DismissiblePopupView* m_view;
    IApplicationModel* m_applicationModel = nullptr;
    bool m_visibleRequested = false;
    bool m_pending = false;
};
