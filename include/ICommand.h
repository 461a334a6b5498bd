#pragma once

class ICommandSubscriber;

// A user action that more than one part of the interface can trigger, as handed out by
// the application model. Subscribers hear when an execution starts, how far it has got
// and how it ended.
class ICommand
{
public:
    virtual void Execute() = 0;
    // Whether the command can act now.
    virtual bool IsEnabled() = 0;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    virtual void SubscribeToCommand(ICommandSubscriber* subscriber) = 0;
    virtual void UnsubscribeFromCommand(ICommandSubscriber* subscriber) = 0;
};
