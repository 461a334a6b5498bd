#pragma once

#include "ICommand.h"
#include "IConstructable.h"
#include "TarvellCommand.h"
#include "Tarvell_ExecuteResult.h"

#include <QList>
#include <QObject>

class IApplicationModel;
class ICommandSubscriber;

// The base of every command. A command is created without collaborators, receives the
// application model in Construct (which also enables it) and from then on acts through
// the application model's getters. The application object owns one object of each
// command class and keeps it for the life of the process.
//
// Subscribers hear of every execution through the three signals, connected to their
// callbacks in subscription order; a subscriber subscribed twice hears everything twice.
class Command : public QObject, public ICommand, public IConstructable
{
    Q_OBJECT

public:
    Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    ~Command() override;

    // Keeps the application model and enables the command.
    void Construct(IApplicationModel* applicationModel) override;
    // A command holds nothing that needs releasing; commands are never shut down by the
    // application object.
    void Shutdown() override;

    // Each command class supplies its own action.
    void Execute() override = 0;
    bool IsEnabled() override;
    void Enable() override;
    void Disable() override;

    // Appends the subscriber and connects the three announcements to its callbacks. A
    // null subscriber throws ExceptionCodeBadArgument.
    void SubscribeToCommand(ICommandSubscriber* subscriber) override;
    // Removes the subscriber's first entry and every connection to it. A null subscriber
    // or one that is not subscribed throws ExceptionCodeBadArgument.
    void UnsubscribeFromCommand(ICommandSubscriber* subscriber) override;

    virtual void NotifySubscribersOfExecutionStart(TarvellCommand command);
    virtual void NotifySubscribersOfProgressUpdate(TarvellCommand command, int progressPercentage);
    virtual void NotifySubscribersofExecutionComplete(TarvellCommand command,
                                                      Tarvell_ExecuteResult result);

signals:
    void ExecuteStarted(TarvellCommand Command);
    void ExecuteProgressUpdate(TarvellCommand Command, int ProgressPercentage);
    void ExecuteFinished(TarvellCommand Command, Tarvell_ExecuteResult Result);

protected:
    // Null until Construct.
    IApplicationModel* ApplicationModel() const;
    // The enabled flag itself, for commands whose IsEnabled tests something more.
    bool EnabledFlag() const;
    // The base test of every Execute: constructed and enabled by flag.
    bool IsConstructedAndEnabled() const;

private:
    IApplicationModel* m_applicationModel = nullptr;
    QList<ICommandSubscriber*> m_subscribers;
    bool m_enabled = false;
};
