#include "AdminPasswordScreen.h"

AdminPasswordScreen::AdminPasswordScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Password"), true)
{
}

AdminPasswordScreen::~AdminPasswordScreen() = default;
