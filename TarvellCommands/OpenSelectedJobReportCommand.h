#pragma once

#include "Command.h"

// "View Report" for the selected job: points the report browser at the job's site (in
// site mode) or path (in path mode), loads that report and opens the report table with
// the filter cleared. It is enabled only for a job with at least one completed task while
// the data partition is not exported over USB.
class OpenSelectedJobReportCommand : public Command
{
    Q_OBJECT

public:
    OpenSelectedJobReportCommand();
    ~OpenSelectedJobReportCommand() override;

    bool IsEnabled() override;
    void Execute() override;
};
