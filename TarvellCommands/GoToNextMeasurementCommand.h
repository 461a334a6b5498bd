#pragma once

#include "Command.h"

// The right arrow of the report table: the next measurement of the open report.
class GoToNextMeasurementCommand : public Command
{
    Q_OBJECT

public:
    GoToNextMeasurementCommand();
    ~GoToNextMeasurementCommand() override;

    // Only on the report table, with the data partition available, before the last
    // measurement, and enabled by flag.
    bool IsEnabled() override;
    void Execute() override;
};
