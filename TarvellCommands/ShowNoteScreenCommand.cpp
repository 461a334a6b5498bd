/*
 * Presents the note screen through the view manager, telling subscribers of the start and of a
 * successful completion.
 */
#include "ShowNoteScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowNoteScreenCommand::ShowNoteScreenCommand() = default;

ShowNoteScreenCommand::~ShowNoteScreenCommand() = default;

void ShowNoteScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    // Without a view manager, nothing is shown or announced.
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowNoteScreen);
    viewManager->PresentScreen(Note);
    NotifySubscribersofExecutionComplete(ShowNoteScreen, ExecuteResultSuccess);
}
