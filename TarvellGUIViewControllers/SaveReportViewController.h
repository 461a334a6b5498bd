#pragma once

#include "ICommandSubscriber.h"
#include "IConstructable.h"

class DismissiblePopupViewController;
class ICommand;
class ITimeoutEventGenerator;
class PopupViewController;
class QPushButton;

// Ties the Save button to the save command and turns the command's announcements into the
// screen's save popups: the hourglass while the save runs, a short success or "Save
// Failed" popup at the end, and a warning when the data partition is full. Everything
// handed to it is borrowed from the screen.
class SaveReportViewController : public ICommandSubscriber, public IConstructable
{
    Q_OBJECT

public:
    // A null button or command throws ExceptionCodeBadArgument. Subscribes to the command
    // and executes it on every press of the button. The further timeout generator may be
    // null; a save that starts cuts its display short.
    SaveReportViewController(QPushButton* button, ICommand* command, PopupViewController* progressPopup,
                             PopupViewController* resultPopup, PopupViewController* noSpacePopup,
                             DismissiblePopupViewController* warningPopup, ITimeoutEventGenerator* further);
    ~SaveReportViewController() override;

    // Keeps the model; presses on the button give the valid tone.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

public slots:
    void ExecuteStartedCallback(TarvellCommand command) override;
    void ExecuteProgressUpdateCallback(TarvellCommand command, int progressPercentage) override;
    void ExecuteFinishedCallback(TarvellCommand command, Tarvell_ExecuteResult result) override;
    ICommand* Command();
    void PushButtonClicked();

private:
    // Whether the companion application is connected to the instrument as a peripheral.
    bool PeripheralLinkUp();

    PopupViewController* m_progressPopup;
    PopupViewController* m_resultPopup;
    PopupViewController* m_noSpacePopup;
    DismissiblePopupViewController* m_warningPopup;
    ITimeoutEventGenerator* m_further;
    QPushButton* m_button;
    IApplicationModel* m_applicationModel = nullptr;
    ICommand* m_command;
};
