/*
 * Overrides only Execute, leaving IsEnabled as Command defines it.
 */
#pragma once

#include "Command.h"

// Shows the calibration choice screen.
class ShowCalibrationSelectScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowCalibrationSelectScreenCommand();
    ~ShowCalibrationSelectScreenCommand() override;

    void Execute() override;
};
