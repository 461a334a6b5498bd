#pragma once

#include "Command.h"

// Shows the manual height entry screen; only while the height source preference is a
// manual height or a height above ground.
class ShowManualHeightScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowManualHeightScreenCommand();
    ~ShowManualHeightScreenCommand() override;

    void Execute() override;
    // The enabled flag, and a height source of manual entry or above ground level.
    bool IsEnabled() override;
};
