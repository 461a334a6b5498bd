#pragma once

#include "ICommand.h"

#include <QList>

class ICommandSubscriber;

// A command for tests of what executes commands (buttons, screens, controllers): it
// counts executions, also while disabled, and keeps its subscribers.
class RecordingCommand : public ICommand
{
public:
    // Tests keep and delete their own kinds of it by this class.
    virtual ~RecordingCommand() = default;
    void Execute() override { ++executions; }
    bool IsEnabled() override { return enabled; }
    void Enable() override { enabled = true; }
    void Disable() override { enabled = false; }
    void SubscribeToCommand(ICommandSubscriber* subscriber) override { subscribers.append(subscriber); }
    void UnsubscribeFromCommand(ICommandSubscriber* subscriber) override
    {
        subscribers.removeOne(subscriber);
    }

    int executions = 0;
    bool enabled = true;
    QList<ICommandSubscriber*> subscribers;
};
