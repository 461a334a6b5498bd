#include "DebugScreen.h"

DebugScreen::DebugScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Administrator"), true)
{
}

DebugScreen::~DebugScreen() = default;
