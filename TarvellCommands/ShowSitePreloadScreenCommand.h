#pragma once

#include "Command.h"

// Shows the list of preloaded sites.
class ShowSitePreloadScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowSitePreloadScreenCommand();
    ~ShowSitePreloadScreenCommand() override;

    void Execute() override;
    // Whether there is a preloaded site to choose; the enabled flag is not consulted
    // (Execute still acts on the flag alone, whatever the list holds).
    bool IsEnabled() override;
};
