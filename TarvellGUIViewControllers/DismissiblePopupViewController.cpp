/*
 * Shows and hides a popup in two steps. DisplayView and the close button only set the wanted
 * visibility and a pending flag. The next tick that has a model applies the change, lowering or
 * raising the keyboard to match.
 */
#include "DismissiblePopupViewController.h"

#include "DismissiblePopupView.h"
#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IViewManager.h"

#include <QPushButton>

DismissiblePopupViewController::DismissiblePopupViewController(DismissiblePopupView* view)
    : QObject(nullptr)
    , m_view(view)
{
    if (!view)
        throw ExceptionCodeBadArgument;
    m_view->hide();
    connect(m_view->ClearButton(), &QPushButton::clicked, this,
            &DismissiblePopupViewController::ClearButtonClicked);
}

DismissiblePopupViewController::~DismissiblePopupViewController() = default;

void DismissiblePopupViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel)
        return;
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver())
        buzzer->RegisterValidWidget(m_view->ClearButton());
}

void DismissiblePopupViewController::Shutdown()
{
}

void DismissiblePopupViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    // Requests made before Construct are kept, not dropped, and are applied on the first tick
    // after a model arrives.
    if (!m_applicationModel || !m_pending)
        return;
    IViewManager* viewManager = m_applicationModel->GetViewManager();
    if (m_visibleRequested) {
        if (viewManager)
            viewManager->LowerKeyboard();
        // The popup is repainted before it is shown, so it appears with its current contents.
        m_view->update();
        m_view->show();
        m_view->raise();
        // The close button is shown and raised after the popup, so it ends up above it and stays
        // pressable.
        m_view->ClearButton()->show();
        m_view->ClearButton()->raise();
    } else {
        if (viewManager)
            viewManager->RaiseKeyboard();
        m_view->hide();
    }
    m_pending = false;
}

void DismissiblePopupViewController::DisplayView()
{
    m_visibleRequested = true;
    m_pending = true;
}

void DismissiblePopupViewController::ClearButtonClicked()
{
    // A click only records the request; the popup disappears on the next tick.
    m_visibleRequested = false;
    m_pending = true;
}
