/*
 * Turns automatic power-off off in the power model. If the command is not constructed and enabled,
 * or there is no power model, nothing changes and nothing is announced.
 */
#include "DisableAutoPoweroffCommand.h"

#include "IApplicationModel.h"
#include "IPowerModel.h"

DisableAutoPoweroffCommand::DisableAutoPoweroffCommand() = default;

DisableAutoPoweroffCommand::~DisableAutoPoweroffCommand() = default;

void DisableAutoPoweroffCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IPowerModel* powerModel = ApplicationModel()->GetPowerModel();
    if (!powerModel)
        return;
    NotifySubscribersOfExecutionStart(DisableAutoPoweroff);
    powerModel->SetAutoPowerOffEnabled(false);
    NotifySubscribersofExecutionComplete(DisableAutoPoweroff, ExecuteResultSuccess);
}
