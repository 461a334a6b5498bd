#pragma once

#include "Command.h"

// The left arrow of the report table: the previous measurement of the open report.
class GoToPreviousMeasurementCommand : public Command
{
    Q_OBJECT

public:
    GoToPreviousMeasurementCommand();
    ~GoToPreviousMeasurementCommand() override;

    // Only on the report table, with the data partition available, after the first
    // measurement, and enabled by flag.
    bool IsEnabled() override;
    void Execute() override;
};
