/*
 * Sets the job manager enable preference to true and announces start and success to subscribers;
 * Execute presents no screen.
 */
#include "ShowJobManagerCommand.h"

#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "IPreferencesModel.h"

ShowJobManagerCommand::ShowJobManagerCommand() = default;

ShowJobManagerCommand::~ShowJobManagerCommand() = default;

void ShowJobManagerCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    NotifySubscribersOfExecutionStart(ShowJobManager);
    IPreferencesModel* preferences = ApplicationModel()->GetPreferencesModel();
    // A missing preferences model or setting is skipped, but success is still reported.
    if (IBooleanSetting* setting = preferences ? preferences->GetJobManagerEnableSetting() : nullptr)
        setting->SetValue(true);
    NotifySubscribersofExecutionComplete(ShowJobManager, ExecuteResultSuccess);
}
