#pragma once

#include "PlainScreen.h"

// The screen of the power and display settings; for now it shows only its title.
class DisplaySettingsScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit DisplaySettingsScreen(QWidget* parent);
    ~DisplaySettingsScreen() override;
};
