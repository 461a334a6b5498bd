#pragma once

#include <QByteArray>

// Starts a shell command of the instrument ("poweroff", "reboot"). Starting is the
// effect; what the command prints is read back from a pipe whichever way it ran.
struct LaunchedProcess
{
    int pid = -1;      // the child to reap, or -1 when nothing was started for real
    int outputFd = -1; // read end of the command's standard output
};

class IProcessLauncher
{
public:
    virtual ~IProcessLauncher() = default;
    // Runs "sh -c <command>". Returns 0 and fills the process, or an errno value.
    virtual int Launch(const QByteArray& command, LaunchedProcess* process) = 0;
};
