#include "PathInformationEntryScreen.h"

PathInformationEntryScreen::PathInformationEntryScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Path Information"), true)
{
}

PathInformationEntryScreen::~PathInformationEntryScreen() = default;
