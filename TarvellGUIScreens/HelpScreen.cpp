#include "HelpScreen.h"

HelpScreen::HelpScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Help"), true)
{
}

HelpScreen::~HelpScreen() = default;
