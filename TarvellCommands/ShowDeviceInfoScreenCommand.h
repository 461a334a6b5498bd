#pragma once

#include "Command.h"

// Shows the device information screen.
class ShowDeviceInfoScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowDeviceInfoScreenCommand();
    ~ShowDeviceInfoScreenCommand() override;

    void Execute() override;
};
