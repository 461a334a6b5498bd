#include "MainMenuScreen.h"

MainMenuScreen::MainMenuScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Tarvell"), false)
{
}

MainMenuScreen::~MainMenuScreen() = default;
