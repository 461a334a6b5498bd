#pragma once

#include "Command.h"

// Delete Report: removes the whole report that the report selector names (its
// measurements, pictures and report files). The report manager logs its own failures;
// the end is announced as a success either way.
class DeleteReportCommand : public Command
{
    Q_OBJECT

public:
    DeleteReportCommand();
    ~DeleteReportCommand() override;

    // Constructed, enabled by flag and the data partition available.
    bool IsEnabled() override;
    void Execute() override;
};
