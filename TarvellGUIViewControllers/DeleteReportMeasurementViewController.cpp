/*
 * Asks for confirmation before the delete-measurement command runs. TriggerPrompt and HidePrompt
 * only record the wanted state and mark an update pending, and the next AnimationTimerFired
 * applies it to the prompt, the dimming and the keyboard in one step. Accept is armed once per
 * showing: it hides everything at once and then executes the command. The started and finished
 * callbacks arrive through the subscription made in Construct.
 */
#include "DeleteReportMeasurementViewController.h"

#include "DimmedBackground.h"
#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IChoicePromptView.h"
#include "ICommand.h"
#include "ITableManager.h"
#include "ITimeoutEventGenerator.h"
#include "IViewManager.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>

DeleteReportMeasurementViewController::DeleteReportMeasurementViewController(IChoicePromptView* prompt,
                                                                             ITableManager* table,
                                                                             ITimeoutEventGenerator* timeout,
                                                                             ICommand* command)
    : m_command(command)
    , m_table(table)
    , m_timeout(timeout)
    , m_prompt(prompt)
{
    // Every argument is dereferenced below or later, so all four are checked before any use.
    if (!prompt || !table || !timeout || !command)
        throw ExceptionCodeBadArgument;
    // The prompt starts hidden and m_promptShown is false, so Accept is ignored until a tick has
    // actually shown it.
    m_prompt->hide();
    connect(m_prompt->GetAcceptButton(), &QPushButton::pressed, this,
            &DeleteReportMeasurementViewController::AcceptButtonPressed);
    connect(m_prompt->GetRejectButton(), &QPushButton::pressed, this,
            &DeleteReportMeasurementViewController::RejectButtonPressed);
    // The dimming is made in the prompt's parent so that it covers the same screen. With no parent
    // it becomes a top-level label that the destructor deletes.
    QWidget* parent = m_prompt->parentWidget();
    if (!parent)
        qDebug() << "No parent provided for background, using default of no parent";
    m_background = CreateDimmedBackground(parent);
}

// The dimming is a child of the screen and goes with it; a parentless one is ours.
DeleteReportMeasurementViewController::~DeleteReportMeasurementViewController()
{
    if (m_background && !m_background->parent())
        delete m_background;
}

void DeleteReportMeasurementViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // Without this subscription the callbacks never arrive, and the hourglass and table reset
    // would not follow the command.
    m_command->SubscribeToCommand(this);
    // The buzzer is optional; without it the buttons are simply not registered.
    if (applicationModel && applicationModel->GetBuzzerDriver()) {
        IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver();
        buzzer->RegisterValidWidget(m_prompt->GetAcceptButton());
        buzzer->RegisterValidWidget(m_prompt->GetRejectButton());
    }
}

void DeleteReportMeasurementViewController::Shutdown()
{
}

void DeleteReportMeasurementViewController::TriggerPrompt()
{
    m_promptWanted = true;
    UpdateView();
}

void DeleteReportMeasurementViewController::HidePrompt()
{
    m_promptWanted = false;
    UpdateView();
}

void DeleteReportMeasurementViewController::UpdateView()
{
    // Requests made between ticks merge and the last one wins. For example, TriggerPrompt followed
    // by HidePrompt before a tick leaves the prompt hidden, and nothing flickers.
    m_updatePending = true;
}

void DeleteReportMeasurementViewController::UpdateViewGeometry()
{
    // This is the same full-screen 800 by 480 area as the dimming, so the prompt lays out over the
    // whole panel.
    m_prompt->setGeometry(0, 0, 800, 480);
    m_prompt->UpdateChildGeometry();
}

void DeleteReportMeasurementViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_updatePending)
        return;
    IViewManager* viewManager = m_applicationModel ? m_applicationModel->GetViewManager() : nullptr;
    if (m_promptWanted) {
        UpdateViewGeometry();
        if (viewManager)
            viewManager->LowerKeyboard();
        m_background->show();
        m_prompt->show();
        // The dimming is raised before the prompt, so the prompt ends up above it.
        m_background->raise();
        m_prompt->raise();
        m_promptShown = true;
    } else {
        if (viewManager)
            viewManager->RaiseKeyboard();
        m_background->hide();
        m_prompt->hide();
        m_promptShown = false;
        // Clearing this re-arms Accept for the next time the prompt is shown.
        m_acceptHandled = false;
    }
    m_updatePending = false;
}

void DeleteReportMeasurementViewController::AcceptButtonPressed()
{
    // This ignores a repeated press on the same showing, and a press that comes before the tick
    // has shown the prompt.
    if (m_acceptHandled || !m_promptShown)
        return;
    m_acceptHandled = true;
    // HidePrompt only marks the update; the direct tick call below applies it now instead of on
    // the next timer tick. Its period argument is not used.
    HidePrompt();
    // The prompt and the dimming are gone before the command starts.
    AnimationTimerFired(200);
    m_command->Execute();
}

void DeleteReportMeasurementViewController::RejectButtonPressed()
{
    // Reject runs no command; m_acceptHandled is cleared when the hide is applied on the tick.
    HidePrompt();
}

void DeleteReportMeasurementViewController::ExecuteStartedCallback(TarvellCommand /*command*/)
{
    m_timeout->ScheduleTimeout(true);
    m_table->HoldMeasurementSteps();
}

void DeleteReportMeasurementViewController::ExecuteProgressUpdateCallback(TarvellCommand /*command*/,
                                                                         int /*progressPercentage*/)
{
}

void DeleteReportMeasurementViewController::ExecuteFinishedCallback(TarvellCommand /*command*/,
                                                                    Tarvell_ExecuteResult /*result*/)
{
    // The result is ignored: the hourglass is removed and the table is rebuilt whether or not the
    // delete succeeded.
    m_timeout->AbortTimeout();
    m_table->ResetTableContents();
}
