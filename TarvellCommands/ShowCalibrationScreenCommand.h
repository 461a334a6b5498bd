#pragma once

#include "Command.h"

// Shows the tilt calibration screen.
class ShowCalibrationScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowCalibrationScreenCommand();
    ~ShowCalibrationScreenCommand() override;

    void Execute() override;
};
