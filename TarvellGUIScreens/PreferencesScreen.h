#pragma once

#include "PlainScreen.h"

// The screen of the technician's options; for now it shows only its title.
class PreferencesScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit PreferencesScreen(QWidget* parent);
    ~PreferencesScreen() override;
};
