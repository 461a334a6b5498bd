#pragma once

#include <QByteArray>

// Runs an instrument shell command ("sh -c <command>") through the process effect, like
// ShellCommand::Run, for commands whose success matters (flashing the MCU): it also
// tells how the command ended. On a development host the recording launcher runs
// nothing; such a command counts as finished with status 0.
namespace CheckedShellCommand
{
struct Outcome
{
    bool started = false;  // the process effect took the command
    bool finished = false; // it ended within the time limit (a child still running was killed)
    int exitStatus = -1;   // its exit status once finished; 128 + signal when a signal ended it
    QByteArray output;     // what it wrote to its standard output

    bool Succeeded() const { return started && finished && exitStatus == 0; }
};

Outcome Run(const QByteArray& command, int timeoutMs);
}
