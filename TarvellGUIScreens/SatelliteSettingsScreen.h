#pragma once

#include "PlainScreen.h"

// The screen of the satellite settings; for now it shows only its title.
class SatelliteSettingsScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit SatelliteSettingsScreen(QWidget* parent);
    ~SatelliteSettingsScreen() override;
};
