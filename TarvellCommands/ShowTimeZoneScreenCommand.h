#pragma once

#include "Command.h"

// Shows the time zone screen.
class ShowTimeZoneScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowTimeZoneScreenCommand();
    ~ShowTimeZoneScreenCommand() override;

    void Execute() override;
};
