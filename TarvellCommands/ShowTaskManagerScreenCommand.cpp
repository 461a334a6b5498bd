/*
 * Picks the task manager history or the job manager screen, depending on whether a job is
 * selected.
 */
#include "ShowTaskManagerScreenCommand.h"

#include "IApplicationModel.h"
#include "IJobManager.h"
#include "IViewManager.h"

ShowTaskManagerScreenCommand::ShowTaskManagerScreenCommand() = default;

ShowTaskManagerScreenCommand::~ShowTaskManagerScreenCommand() = default;

void ShowTaskManagerScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!viewManager)
        return;
    IJobManager* jobManager = ApplicationModel()->GetJobManager();
    NotifySubscribersOfExecutionStart(ShowTaskManagerScreen);
    // A missing job manager counts as no selected job, so the job manager screen is presented
    // instead of the three-screen stack.
    if (jobManager && jobManager->SelectedJob())
        viewManager->SetViewStack({MainMenu, JobManager, TaskManager});
    else
        viewManager->PresentScreen(JobManager);
    NotifySubscribersofExecutionComplete(ShowTaskManagerScreen, ExecuteResultSuccess);
}
