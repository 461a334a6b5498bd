#pragma once

#include "PlainScreen.h"

// The screen of the tilt calibration; for now it shows only its title.
class CalibrationScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit CalibrationScreen(QWidget* parent);
    ~CalibrationScreen() override;
};
