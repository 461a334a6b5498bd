#pragma once

#include "PlainScreen.h"

// The screen of the settings menu; for now it shows only its title.
class SettingsScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit SettingsScreen(QWidget* parent);
    ~SettingsScreen() override;
};
