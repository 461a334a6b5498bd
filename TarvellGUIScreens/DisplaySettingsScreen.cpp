#include "DisplaySettingsScreen.h"

DisplaySettingsScreen::DisplaySettingsScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Power Settings"), true)
{
}

DisplaySettingsScreen::~DisplaySettingsScreen() = default;
