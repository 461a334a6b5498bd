#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"

#include <QObject>

class ICommand;
class IChoicePromptView;
class QLabel;

// Asks a yes-or-no question over a dimmed screen and runs a command when the technician
// accepts. The prompt comes and goes on the tick after the request; an accepted prompt
// goes at once, before its command runs, and a second press meanwhile is ignored.
class ChoicePromptViewController : public QObject, public IAnimationTimerRecipient, public IConstructable
{
    Q_OBJECT

public:
    // Neither the view nor the command is owned; a null one throws
    // ExceptionCodeBadArgument. The dimming sits behind the view, in the view's parent.
    ChoicePromptViewController(IChoicePromptView* view, ICommand* command);
    ~ChoicePromptViewController() override;

    // Keeps the model; both buttons give the valid tone.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

    void UpdateViewGeometry();
    void UpdateView();
    void TriggerPrompt();
    void HidePrompt();

public slots:
    void AcceptButtonPressed();
    void RejectButtonPressed();

private:
    IChoicePromptView* m_view;
    ICommand* m_command;
    IApplicationModel* m_applicationModel = nullptr;
    QLabel* m_dimming;
    bool m_pending = false;
    bool m_wanted = false;
    bool m_busy = false;
    bool m_shown = false;
};
