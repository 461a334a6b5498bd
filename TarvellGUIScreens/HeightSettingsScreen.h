#pragma once

#include "PlainScreen.h"

// The screen of the choice of the height source; for now it shows only its title.
class HeightSettingsScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit HeightSettingsScreen(QWidget* parent);
    ~HeightSettingsScreen() override;
};
