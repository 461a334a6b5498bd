#include "HeightSettingsScreen.h"

HeightSettingsScreen::HeightSettingsScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Height Input"), true)
{
}

HeightSettingsScreen::~HeightSettingsScreen() = default;
