#pragma once

#include "IAnimationTimerRecipient.h"
#include "ICommandSubscriber.h"
#include "IConstructable.h"

class IApplicationModel;
class ICommand;
class IChoicePromptView;
class ITableManager;
class ITimeoutEventGenerator;
class QLabel;

// "Delete?" before the measurement shown in the report table goes. The prompt comes on the
// tick after the request, over a dimmed screen with the keyboard lowered; Accept hides it
// at once and runs the delete-measurement command, whose run shows the hourglass and holds
// the step buttons; its end, whatever the result, removes the hourglass and rebuilds the
// table.
class DeleteReportMeasurementViewController : public ICommandSubscriber,
                                              public IAnimationTimerRecipient,
                                              public IConstructable
{
    Q_OBJECT

public:
    // None is owned; a null one throws ExceptionCodeBadArgument. Hides the prompt and
    // makes the dimming behind it, in the prompt's parent.
    DeleteReportMeasurementViewController(IChoicePromptView* prompt, ITableManager* table,
                                          ITimeoutEventGenerator* timeout, ICommand* command);
    ~DeleteReportMeasurementViewController() override;

    // Keeps the model and subscribes to the command; both prompt buttons give the valid
    // tone.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // Shows or hides the prompt when that was asked for since the last tick.
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

    void TriggerPrompt();
    void HidePrompt();
    void UpdateView();
    void UpdateViewGeometry();

public slots:
    void ExecuteStartedCallback(TarvellCommand command) override;
    void ExecuteProgressUpdateCallback(TarvellCommand command, int progressPercentage) override;
    void ExecuteFinishedCallback(TarvellCommand command, Tarvell_ExecuteResult result) override;
    void AcceptButtonPressed();
    void RejectButtonPressed();

private:
    ICommand* m_command;
    ITableManager* m_table;
    ITimeoutEventGenerator* m_timeout;
    IChoicePromptView* m_prompt;
    QLabel* m_background = nullptr;
    IApplicationModel* m_applicationModel = nullptr;
    bool m_updatePending = false;
    bool m_promptWanted = false;
    bool m_acceptHandled = false;
    bool m_promptShown = false;
};
