/*
 * When constructed and enabled, announces a start and a success under TakeScreenshot and does
 * nothing else itself.
 */
#include "TakeScreenshotCommand.h"

TakeScreenshotCommand::TakeScreenshotCommand() = default;

TakeScreenshotCommand::~TakeScreenshotCommand() = default;

void TakeScreenshotCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    NotifySubscribersOfExecutionStart(TakeScreenshot);
    NotifySubscribersofExecutionComplete(TakeScreenshot, ExecuteResultSuccess);
}
