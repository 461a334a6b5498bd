#pragma once

#include "Command.h"

// Puts the aligner in microwave path mode and shows the alignment screen; the mode is
// set even when the alignment screen is already showing.
class ShowPointToPointScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowPointToPointScreenCommand();
    ~ShowPointToPointScreenCommand() override;

    void Execute() override;
};
