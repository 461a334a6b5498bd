#include "CalibrationSelectScreen.h"

CalibrationSelectScreen::CalibrationSelectScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Calibration"), true)
{
}

CalibrationSelectScreen::~CalibrationSelectScreen() = default;
