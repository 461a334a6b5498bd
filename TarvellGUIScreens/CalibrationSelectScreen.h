#pragma once

#include "PlainScreen.h"

// The screen of the choice of a calibration; for now it shows only its title.
class CalibrationSelectScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit CalibrationSelectScreen(QWidget* parent);
    ~CalibrationSelectScreen() override;
};
