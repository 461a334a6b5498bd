#pragma once

#include "Command.h"

// Shows the technician identifier entry screen.
class ShowTechIdEntryScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowTechIdEntryScreenCommand();
    ~ShowTechIdEntryScreenCommand() override;

    void Execute() override;
};
