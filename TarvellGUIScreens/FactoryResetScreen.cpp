#include "FactoryResetScreen.h"

FactoryResetScreen::FactoryResetScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Factory Reset"), true)
{
}

FactoryResetScreen::~FactoryResetScreen() = default;
