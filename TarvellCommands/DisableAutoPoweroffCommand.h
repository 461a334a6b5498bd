#pragma once

#include "Command.h"

// Switches the automatic power-off off, for service work on the bench.
class DisableAutoPoweroffCommand : public Command
{
    Q_OBJECT

public:
    DisableAutoPoweroffCommand();
    ~DisableAutoPoweroffCommand() override;

    void Execute() override;
};
