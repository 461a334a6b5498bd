#pragma once

#include "PlainScreen.h"

// The screen of the user manual; for now it shows only its title.
class HelpScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit HelpScreen(QWidget* parent);
    ~HelpScreen() override;
};
