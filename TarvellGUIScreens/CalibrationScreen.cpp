#include "CalibrationScreen.h"

CalibrationScreen::CalibrationScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Tilt Calibration"), true)
{
}

CalibrationScreen::~CalibrationScreen() = default;
