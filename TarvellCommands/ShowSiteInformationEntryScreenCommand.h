#pragma once

#include "Command.h"

// Shows the site information entry screen.
class ShowSiteInformationEntryScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowSiteInformationEntryScreenCommand();
    ~ShowSiteInformationEntryScreenCommand() override;

    void Execute() override;
};
