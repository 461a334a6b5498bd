#pragma once

#include "Command.h"

// Shows the GNSS calibration screen.
class ShowGnssCalibrationScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowGnssCalibrationScreenCommand();
    ~ShowGnssCalibrationScreenCommand() override;

    void Execute() override;
};
