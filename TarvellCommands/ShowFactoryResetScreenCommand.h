#pragma once

#include "Command.h"

// Shows the factory reset screen.
class ShowFactoryResetScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowFactoryResetScreenCommand();
    ~ShowFactoryResetScreenCommand() override;

    void Execute() override;
};
