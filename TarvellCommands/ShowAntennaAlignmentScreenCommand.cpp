/*
 * Switches the aligner to site mode and presents the alignment screen, telling subscribers of the
 * start and of a successful completion.
 */
#include "ShowAntennaAlignmentScreenCommand.h"

#include "IAlignerModel.h"
#include "IApplicationModel.h"
#include "IViewManager.h"

ShowAntennaAlignmentScreenCommand::ShowAntennaAlignmentScreenCommand() = default;

ShowAntennaAlignmentScreenCommand::~ShowAntennaAlignmentScreenCommand() = default;

void ShowAntennaAlignmentScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IAlignerModel* aligner = ApplicationModel()->GetAlignerModel();
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    // If either the aligner or the view manager is missing, nothing changes and nothing is
    // announced.
    if (!aligner || !viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowAntennaAlignmentScreen);
    aligner->SetMode(AlignmentInformationType::Site);
    viewManager->PresentScreen(Alignment);
    NotifySubscribersofExecutionComplete(ShowAntennaAlignmentScreen, ExecuteResultSuccess);
}
