#pragma once

#include "Command.h"

// Shows the tasks of the selected job, with a history of main menu, job manager and task
// manager, so that going back leads through the job list; without a selected job, the
// job manager. The REST server runs it too when a workflow becomes active.
class ShowTaskManagerScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowTaskManagerScreenCommand();
    ~ShowTaskManagerScreenCommand() override;

    void Execute() override;
};
