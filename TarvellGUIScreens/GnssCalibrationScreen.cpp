#include "GnssCalibrationScreen.h"

GnssCalibrationScreen::GnssCalibrationScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Calibration Lite"), true)
{
}

GnssCalibrationScreen::~GnssCalibrationScreen() = default;
