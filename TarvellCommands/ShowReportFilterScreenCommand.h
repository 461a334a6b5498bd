#pragma once

#include "Command.h"

// Shows the report search screen.
class ShowReportFilterScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowReportFilterScreenCommand();
    ~ShowReportFilterScreenCommand() override;

    void Execute() override;
};
