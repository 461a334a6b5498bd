#include "JobEditScreen.h"

JobEditScreen::JobEditScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Add To Job"), true)
{
}

JobEditScreen::~JobEditScreen() = default;
