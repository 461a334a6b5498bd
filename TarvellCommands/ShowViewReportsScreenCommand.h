#pragma once

#include "Command.h"

// Shows the list of stored reports.
class ShowViewReportsScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowViewReportsScreenCommand();
    ~ShowViewReportsScreenCommand() override;

    void Execute() override;
};
