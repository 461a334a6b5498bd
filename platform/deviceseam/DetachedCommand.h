#pragma once

#include <QByteArray>

// Starts an instrument shell command ("sh -c <command>") through the process effect for
// its effect alone, like an init script: its output is discarded, it is never killed,
// and it is reaped in the background whenever it ends, so no child is left behind.
namespace DetachedCommand
{
// Waits at most waitMs (0: not at all) for the command to end. True when it ended
// within the wait (a recorded command always has); false when it is still running or
// could not be started.
bool Start(const QByteArray& command, int waitMs);
}
