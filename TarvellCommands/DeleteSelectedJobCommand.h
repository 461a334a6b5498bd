#pragma once

#include "Command.h"

// Deletes the selected job from the jobs file (after the technician has accepted the
// "Delete Job?" prompt). A deletion that fails is written to the application log; the
// completion announced is success either way, and the job list shows what is left.
class DeleteSelectedJobCommand : public Command
{
    Q_OBJECT

public:
    DeleteSelectedJobCommand();
    ~DeleteSelectedJobCommand() override;

    void Execute() override;
};
