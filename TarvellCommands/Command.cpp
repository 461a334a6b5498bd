#include "Command.h"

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

void Command::SubscribeToCommand(ICommandSubscriber* /*subscriber*/)
{
}

void Command::UnsubscribeFromCommand(ICommandSubscriber* /*subscriber*/)
{
}

IApplicationModel* Command::ApplicationModel() const
{
    return m_applicationModel;
}
