#include "SiteInformationEntryScreen.h"

SiteInformationEntryScreen::SiteInformationEntryScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Site Information"), true)
{
}

SiteInformationEntryScreen::~SiteInformationEntryScreen() = default;
