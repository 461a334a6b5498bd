/*
 * Once constructed and enabled, it only announces a start and then a success under StopLogging.
 */
#include "StopLoggingCommand.h"

StopLoggingCommand::StopLoggingCommand() = default;

StopLoggingCommand::~StopLoggingCommand() = default;

void StopLoggingCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    NotifySubscribersOfExecutionStart(StopLogging);
    NotifySubscribersofExecutionComplete(StopLogging, ExecuteResultSuccess);
}
