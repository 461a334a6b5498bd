#pragma once

#include "PlainScreen.h"

// The screen of the choice of a preloaded site; for now it shows only its title.
class SitePreloadScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit SitePreloadScreen(QWidget* parent);
    ~SitePreloadScreen() override;
};
