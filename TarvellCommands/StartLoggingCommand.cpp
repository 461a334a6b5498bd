/*
 * When constructed and enabled, announces a start and then an immediate success; it changes no
 * device state itself.
 */
#include "StartLoggingCommand.h"

StartLoggingCommand::StartLoggingCommand() = default;

StartLoggingCommand::~StartLoggingCommand() = default;

void StartLoggingCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    NotifySubscribersOfExecutionStart(StartLogging);
    NotifySubscribersofExecutionComplete(StartLogging, ExecuteResultSuccess);
}
