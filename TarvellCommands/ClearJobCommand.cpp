/*
 * Clears the selected job and then steps back one screen, announcing start and success around both
 * steps.
 */
#include "ClearJobCommand.h"

#include "IApplicationModel.h"
#include "IJobManager.h"
#include "IViewManager.h"

ClearJobCommand::ClearJobCommand() = default;

ClearJobCommand::~ClearJobCommand() = default;

bool ClearJobCommand::IsEnabled()
{
    return true;
}

void ClearJobCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    NotifySubscribersOfExecutionStart(ClearJob);
    if (IJobManager* jobs = ApplicationModel()->GetJobManager())
        jobs->ClearSelectedJob();
    if (IViewManager* viewManager = ApplicationModel()->GetViewManager())
        viewManager->GoBackToPreviousScreen();
    // Success is announced even when the job manager or view manager is missing and its step was
    // skipped.
    NotifySubscribersofExecutionComplete(ClearJob, ExecuteResultSuccess);
}
