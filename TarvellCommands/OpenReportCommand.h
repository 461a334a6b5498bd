#pragma once

#include "Command.h"

// View Report: loads the report that the report lists chose (the report selector's site
// or path, by its mode), empties the report-name filter and shows the report table. A
// report that cannot be loaded (gone meanwhile, say) changes nothing.
class OpenReportCommand : public Command
{
    Q_OBJECT

public:
    OpenReportCommand();
    ~OpenReportCommand() override;

    // Enabled by flag and the data partition available.
    bool IsEnabled() override;
    void Execute() override;
};
