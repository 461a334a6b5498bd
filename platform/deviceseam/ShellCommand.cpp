#include "ShellCommand.h"

#include "CheckedShellCommand.h"

namespace ShellCommand
{
QByteArray Run(const QByteArray& command, int timeoutMs, bool* finished)
{
    // The same run as a checked command, of which only the output and whether it ended
    // in time are of interest here.
    const CheckedShellCommand::Outcome outcome = CheckedShellCommand::Run(command, timeoutMs);
    if (finished)
        *finished = outcome.finished;
    return outcome.output;
}
}
