/*
 * Polls the path manager on every animation tick to show or hide one popup. The popup appears when
 * storage was full at start and the warning has not been dismissed, and it goes once a dismissal
 * is recorded. m_shown keeps the popup from being shown and raised again on every tick.
 */
#include "FreeSpaceWarningViewController.h"

#include "DismissiblePopupView.h"
#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IPathManager.h"
#include "IViewManager.h"

#include <QPushButton>

FreeSpaceWarningViewController::FreeSpaceWarningViewController(DismissiblePopupView* view)
    : QObject(nullptr)
    , m_view(view)
{
    if (!view)
        throw ExceptionCodeBadArgument;
    m_view->hide();
    connect(m_view->ClearButton(), &QPushButton::clicked, this,
            &FreeSpaceWarningViewController::DismissButtonPressed);
}

FreeSpaceWarningViewController::~FreeSpaceWarningViewController() = default;

void FreeSpaceWarningViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel)
        return;
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver())
        buzzer->RegisterValidWidget(m_view->ClearButton());
}

void FreeSpaceWarningViewController::Shutdown()
{
}

void FreeSpaceWarningViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_applicationModel)
        return;
    IPathManager* pathManager = m_applicationModel->GetPathManager();
    if (!pathManager)
        return;
    IViewManager* viewManager = m_applicationModel->GetViewManager();
    // While the popup is shown, only a recorded dismissal matters: the keyboard is raised back and
    // the popup is hidden.
    if (m_shown) {
        if (pathManager->IsFreeSpaceWarningDismissed()) {
            if (viewManager)
                viewManager->RaiseKeyboard();
            m_view->hide();
            m_shown = false;
        }
        return;
    }
    // Lowering the keyboard and raising both the popup and its button puts the warning on top of
    // the screen. A warning dismissed before it was ever shown never appears.
    if (pathManager->WasStorageFullAtStart() && !pathManager->IsFreeSpaceWarningDismissed()) {
        if (viewManager)
            viewManager->LowerKeyboard();
        m_view->update();
        m_view->show();
        m_view->raise();
        m_view->ClearButton()->show();
        m_view->ClearButton()->raise();
        m_shown = true;
    }
}

void FreeSpaceWarningViewController::UpdateViewGeometry()
{
    m_view->setGeometry(112, 125, 576, 184);
}

// Only records the dismissal. The popup hides on the following tick, as does the popup of any
// controller that reads the same path manager.
void FreeSpaceWarningViewController::DismissButtonPressed()
{
    if (!m_applicationModel)
        return;
    if (IPathManager* pathManager = m_applicationModel->GetPathManager())
        pathManager->DismissFreeSpaceWarning();
}
