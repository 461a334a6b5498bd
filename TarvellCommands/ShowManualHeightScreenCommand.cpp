/*
 * Gates the manual height screen on the height source preference and presents it with start and
 * success notifications.
 */
#include "ShowManualHeightScreenCommand.h"

#include "HeightSource.h"
#include "IApplicationModel.h"
#include "IPreferencesModel.h"
#include "IViewManager.h"

ShowManualHeightScreenCommand::ShowManualHeightScreenCommand() = default;

ShowManualHeightScreenCommand::~ShowManualHeightScreenCommand() = default;

bool ShowManualHeightScreenCommand::IsEnabled()
{
    // Without the enabled flag or an application model, the preference is never read.
    if (!EnabledFlag() || !ApplicationModel())
        return false;
    IPreferencesModel* preferences = ApplicationModel()->GetPreferencesModel();
    IEnumeratedSetting* heightSource = preferences ? preferences->GetHeightSourceSetting() : nullptr;
    IEnumeratedSettingValue* source = heightSource ? heightSource->GetCurrentValue() : nullptr;
    // Any missing link among preferences, setting or current value disables the command.
    if (!source)
        return false;
    const unsigned key = source->KeyValue();
    return key == static_cast<unsigned>(HeightSource::Manual)
           || key == static_cast<unsigned>(HeightSource::Agl);
}

void ShowManualHeightScreenCommand::Execute()
{
    // Execute calls the overridden IsEnabled, so the height source check applies here as well as
    // to outside callers.
    if (!ApplicationModel() || !IsEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowManualHeightScreen);
    viewManager->PresentScreen(ManualHeightEntry);
    NotifySubscribersofExecutionComplete(ShowManualHeightScreen, ExecuteResultSuccess);
}
