#pragma once

#include "ICommand.h"
#include "IConstructable.h"

#include <QObject>

class IApplicationModel;

// The base of every command. A command is created without collaborators, receives the
// application model in Construct (which also enables it) and from then on acts through
// the application model's getters. The application object owns one object of each
// command class and keeps it for the life of the process.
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

    // Subscribers are to hear of each execution's start, progress and end; that
    // announcement is not in place yet, so for now a subscriber is accepted and not kept.
    void SubscribeToCommand(ICommandSubscriber* subscriber) override;
    void UnsubscribeFromCommand(ICommandSubscriber* subscriber) override;

protected:
    // Null until Construct.
    IApplicationModel* ApplicationModel() const;

private:
    IApplicationModel* m_applicationModel = nullptr;
    bool m_enabled = false;
};
