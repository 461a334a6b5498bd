#pragma once

#include "Command.h"

// Shows the alignment settings screen.
class ShowAlignerSettingsScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowAlignerSettingsScreenCommand();
    ~ShowAlignerSettingsScreenCommand() override;

    void Execute() override;
};
