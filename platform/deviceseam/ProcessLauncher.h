#pragma once

#include "IProcessLauncher.h"

#include <QByteArrayList>
#include <QMutex>

// Forks "sh -c <command>" with its standard output on a pipe.
class ShellProcessLauncher : public IProcessLauncher
{
public:
    int Launch(const QByteArray& command, LaunchedProcess* process) override;
};

// Runs nothing: remembers each command and hands back a canned output, so that a
// development host can "power off" without powering off.
class RecordingProcessLauncher : public IProcessLauncher
{
public:
    int Launch(const QByteArray& command, LaunchedProcess* process) override;

    QByteArrayList Commands() const;
    void SetOutput(const QByteArray& output);
    void SetFailure(int errorNumber);

private:
    mutable QMutex m_mutex;
    QByteArrayList m_commands;
    QByteArray m_output;
    int m_failure = 0;
};
