#include "SitePreloadScreen.h"

SitePreloadScreen::SitePreloadScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Site Select"), true)
{
}

SitePreloadScreen::~SitePreloadScreen() = default;
