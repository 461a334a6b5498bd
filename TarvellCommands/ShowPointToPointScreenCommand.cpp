/*
 * Switches the aligner to path mode and presents the alignment screen, announcing start and
 * success to subscribers.
 */
#include "ShowPointToPointScreenCommand.h"

#include "IAlignerModel.h"
#include "IApplicationModel.h"
#include "IViewManager.h"

ShowPointToPointScreenCommand::ShowPointToPointScreenCommand() = default;

ShowPointToPointScreenCommand::~ShowPointToPointScreenCommand() = default;

void ShowPointToPointScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IAlignerModel* aligner = ApplicationModel()->GetAlignerModel();
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!aligner || !viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowPointToPointScreen);
    // The mode changes before the screen request, and only after both the aligner and the view
    // manager were found.
    aligner->SetMode(AlignmentInformationType::Path);
    viewManager->PresentScreen(Alignment);
    NotifySubscribersofExecutionComplete(ShowPointToPointScreen, ExecuteResultSuccess);
}
