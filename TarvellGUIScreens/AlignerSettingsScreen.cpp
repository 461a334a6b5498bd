#include "AlignerSettingsScreen.h"

AlignerSettingsScreen::AlignerSettingsScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Alignment Settings"), true)
{
}

AlignerSettingsScreen::~AlignerSettingsScreen() = default;
