#pragma once

#include "Command.h"

// Shows the path information entry screen.
class ShowPathInformationEntryScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowPathInformationEntryScreenCommand();
    ~ShowPathInformationEntryScreenCommand() override;

    void Execute() override;
};
