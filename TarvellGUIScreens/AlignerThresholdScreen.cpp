#include "AlignerThresholdScreen.h"

AlignerThresholdScreen::AlignerThresholdScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Orientation Thresholds"), true)
{
}

AlignerThresholdScreen::~AlignerThresholdScreen() = default;
