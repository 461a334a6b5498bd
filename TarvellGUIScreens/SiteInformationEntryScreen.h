#pragma once

#include "PlainScreen.h"

// The screen of the entry of a site, sector and antenna target; for now it shows only its title.
class SiteInformationEntryScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit SiteInformationEntryScreen(QWidget* parent);
    ~SiteInformationEntryScreen() override;
};
