#include "SettingsScreen.h"

SettingsScreen::SettingsScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Settings"), true)
{
}

SettingsScreen::~SettingsScreen() = default;
