/*
 * Shows an IChoicePromptView over a dimmed backdrop and runs an ICommand when the technician
 * accepts. TriggerPrompt and HidePrompt only set m_wanted and m_pending. The next animation tick
 * then shows or hides the prompt and lowers or raises the keyboard. m_shown records what is
 * actually on screen. m_busy turns away accept presses from the moment one is taken until the
 * command returns.
 */
#include "ChoicePromptViewController.h"

#include "DimmedBackground.h"
#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "ICommand.h"
#include "IChoicePromptView.h"
#include "IViewManager.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>

ChoicePromptViewController::ChoicePromptViewController(IChoicePromptView* view, ICommand* command)
    : QObject(nullptr)
    , m_view(view)
    , m_command(command)
    , m_dimming(nullptr)
{
    if (!view || !command)
        throw ExceptionCodeBadArgument;
    m_view->hide();
    connect(m_view->GetAcceptButton(), &QPushButton::pressed, this,
            &ChoicePromptViewController::AcceptButtonPressed);
    connect(m_view->GetRejectButton(), &QPushButton::pressed, this,
            &ChoicePromptViewController::RejectButtonPressed);
    QWidget* parent = m_view->parentWidget();
    if (!parent)
        qDebug() << "No parent provided for background, using default of no parent";
    // The dimming is made in the view's parent, so it can be stacked directly behind the view by
    // the raise order in the tick.
    m_dimming = CreateDimmedBackground(parent);
}

// The dimming is a child of the screen and goes with it; a parentless one is ours.
ChoicePromptViewController::~ChoicePromptViewController()
{
    if (m_dimming && !m_dimming->parent())
        delete m_dimming;
}

void ChoicePromptViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel)
        return;
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver()) {
        buzzer->RegisterValidWidget(m_view->GetAcceptButton());
        buzzer->RegisterValidWidget(m_view->GetRejectButton());
    }
}

void ChoicePromptViewController::Shutdown()
{
}

void ChoicePromptViewController::UpdateViewGeometry()
{
    m_view->setGeometry(0, 0, 800, 480);
    m_view->UpdateChildGeometry();
}

void ChoicePromptViewController::UpdateView()
{
    m_pending = true;
}

void ChoicePromptViewController::TriggerPrompt()
{
    m_wanted = true;
    UpdateView();
}

void ChoicePromptViewController::HidePrompt()
{
    m_wanted = false;
    UpdateView();
}

void ChoicePromptViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    // A pending request is kept while there is no model, so a prompt asked for before Construct
    // appears on the first tick after it.
    if (!m_applicationModel || !m_pending)
        return;
    IViewManager* viewManager = m_applicationModel->GetViewManager();
    if (m_wanted) {
        // The geometry is set before showing, so the prompt opens at the full 800 by 480.
        UpdateViewGeometry();
        if (viewManager)
            viewManager->LowerKeyboard();
        m_dimming->show();
        m_view->show();
        // The dimming is raised first and the view second, which leaves the view on top of its
        // backdrop.
        m_dimming->raise();
        m_view->raise();
        // m_shown is set only here, so an accept press between TriggerPrompt and the next tick is
        // ignored.
        m_shown = true;
    } else {
        if (viewManager)
            viewManager->RaiseKeyboard();
        m_dimming->hide();
        m_view->hide();
        m_shown = false;
        // Clearing busy here means the direct tick in AcceptButtonPressed drops the flag; that
        // method sets it again before the command runs.
        m_busy = false;
    }
    m_pending = false;
}

void ChoicePromptViewController::AcceptButtonPressed()
{
    if (m_busy || !m_shown)
        return;
    m_busy = true;
    HidePrompt();
    // The prompt, the dimming and the keyboards are back before the command acts.
    AnimationTimerFired(200);
    // Still busy for the command's own run: a press it causes is ignored.
    m_busy = true;
    // Only ExceptionCodes thrown by the command are caught and logged; after a normal return or a
    // caught code, m_busy is cleared.
    try {
        m_command->Execute();
    } catch (ExceptionCodes code) {
        qDebug() << "Command of the prompt failed with code" << static_cast<int>(code);
    }
    m_busy = false;
}

void ChoicePromptViewController::RejectButtonPressed()
{
    // Rejecting only asks for the prompt to hide; the command does not run.
    HidePrompt();
}
