#pragma once

#include "PlainScreen.h"

// The screen of the home screen; for now it shows only its title.
class MainMenuScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit MainMenuScreen(QWidget* parent);
    ~MainMenuScreen() override;
};
