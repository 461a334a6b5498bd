#include "ManualHeightEntryScreen.h"

ManualHeightEntryScreen::ManualHeightEntryScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Height Entry"), true)
{
}

ManualHeightEntryScreen::~ManualHeightEntryScreen() = default;
