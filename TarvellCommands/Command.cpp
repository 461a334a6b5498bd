/*
 * Holds the state that every command shares: the application model given in Construct, the enabled
 * flag, and the subscribers wired to the three announcement signals. Subclasses call the Notify
 * methods from Execute, and each one emits its signal to every connected callback. Until Construct
 * runs, IsConstructedAndEnabled is false, so any Execute that tests it does nothing.
 */
#include "Command.h"

#include "ExceptionCodes.h"
#include "ICommandSubscriber.h"

Command::Command() = default;

Command::~Command() = default;

void Command::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_enabled = true;
}

void Command::Shutdown()
{
}

bool Command::IsEnabled()
{
    return m_enabled;
}

void Command::Enable()
{
    m_enabled = true;
}

void Command::Disable()
{
    m_enabled = false;
}

void Command::SubscribeToCommand(ICommandSubscriber* subscriber)
{
    if (!subscriber)
        throw ExceptionCodeBadArgument;
    m_subscribers.append(subscriber);
    connect(this, &Command::ExecuteStarted, subscriber, &ICommandSubscriber::ExecuteStartedCallback);
    connect(this, &Command::ExecuteProgressUpdate, subscriber,
            &ICommandSubscriber::ExecuteProgressUpdateCallback);
    connect(this, &Command::ExecuteFinished, subscriber,
            &ICommandSubscriber::ExecuteFinishedCallback);
}

void Command::UnsubscribeFromCommand(ICommandSubscriber* subscriber)
{
    if (!subscriber)
        throw ExceptionCodeBadArgument;
    // indexOf finds only the first entry, so a subscriber appended twice needs two calls to leave
    // the list, even though the first call already cuts all its connections.
    const int index = m_subscribers.indexOf(subscriber);
    if (index < 0)
        throw ExceptionCodeBadArgument;
    // Every connection to the subscriber goes, also those of a second subscription.
    disconnect(this, &Command::ExecuteStarted, subscriber,
               &ICommandSubscriber::ExecuteStartedCallback);
    disconnect(this, &Command::ExecuteProgressUpdate, subscriber,
               &ICommandSubscriber::ExecuteProgressUpdateCallback);
    disconnect(this, &Command::ExecuteFinished, subscriber,
               &ICommandSubscriber::ExecuteFinishedCallback);
    m_subscribers.removeAt(index);
}

void Command::NotifySubscribersOfExecutionStart(TarvellCommand command)
{
    emit ExecuteStarted(command);
}

void Command::NotifySubscribersOfProgressUpdate(TarvellCommand command, int progressPercentage)
{
    emit ExecuteProgressUpdate(command, progressPercentage);
}

void Command::NotifySubscribersofExecutionComplete(TarvellCommand command,
                                                   Tarvell_ExecuteResult result)
{
    emit ExecuteFinished(command, result);
}

IApplicationModel* Command::ApplicationModel() const
{
    return m_applicationModel;
}

bool Command::EnabledFlag() const
{
    return m_enabled;
}

bool Command::IsConstructedAndEnabled() const
{
    // Tests the flag directly rather than the virtual IsEnabled, so a subclass's extra conditions
    // apply in Execute only where that Execute calls IsEnabled itself.
    return m_applicationModel && m_enabled;
}
