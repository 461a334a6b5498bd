#include "PreferencesScreen.h"

PreferencesScreen::PreferencesScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Options"), true)
{
}

PreferencesScreen::~PreferencesScreen() = default;
