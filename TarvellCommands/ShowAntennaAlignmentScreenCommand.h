#pragma once

#include "Command.h"

// Puts the aligner in antenna (site) mode and shows the alignment screen; the mode is
// set even when the alignment screen is already showing.
class ShowAntennaAlignmentScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowAntennaAlignmentScreenCommand();
    ~ShowAntennaAlignmentScreenCommand() override;

    void Execute() override;
};
