#include "TechIdEntryScreen.h"

TechIdEntryScreen::TechIdEntryScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Tech ID"), true)
{
}

TechIdEntryScreen::~TechIdEntryScreen() = default;
