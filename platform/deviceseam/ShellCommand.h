#pragma once

#include <QByteArray>

// Runs an instrument shell command ("sh -c <command>") through the process effect and
// collects what it writes to its standard output, for at most a given time. On a
// development host the recording launcher runs nothing and hands back its canned output.
namespace ShellCommand
{
// Waits until the command's output has ended and the child has exited, or until the
// time limit is up; a child still running then is killed and reaped, so none is left
// behind. *finished (optional) tells whether the command ended within the limit; a
// command that could not be started gives an empty output and false.
QByteArray Run(const QByteArray& command, int timeoutMs, bool* finished = nullptr);
}
