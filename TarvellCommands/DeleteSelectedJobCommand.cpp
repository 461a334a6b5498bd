/*
 * Deletes the selected job through the job manager and logs the deletion when it fails or cannot
 * be attempted, announcing start and success around it.
 */
#include "DeleteSelectedJobCommand.h"

#include "IApplicationModel.h"
#include "IJobManager.h"
#include "ILogManager.h"

DeleteSelectedJobCommand::DeleteSelectedJobCommand() = default;

DeleteSelectedJobCommand::~DeleteSelectedJobCommand() = default;

void DeleteSelectedJobCommand::Execute()
{
    IApplicationModel* application = ApplicationModel();
    // Only a missing model stops this command; the enabled flag is not consulted.
    if (!application)
        return;
    NotifySubscribersOfExecutionStart(DeleteSelectedJob);
    IJobManager* jobs = application->GetJobManager();
    if (!jobs || !jobs->DeleteSelectedJob()) {
        if (ILogManager* log = application->GetLogManager())
            log->AppendToLog(QStringLiteral("Failed to delete job"));
    }
    NotifySubscribersofExecutionComplete(DeleteSelectedJob, ExecuteResultSuccess);
}
