#pragma once

#include "PlainScreen.h"

// The screen of the GNSS calibration; for now it shows only its title.
class GnssCalibrationScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit GnssCalibrationScreen(QWidget* parent);
    ~GnssCalibrationScreen() override;
};
