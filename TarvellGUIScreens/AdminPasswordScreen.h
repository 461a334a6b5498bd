#pragma once

#include "PlainScreen.h"

// The screen of the administrator password entry; for now it shows only its title.
class AdminPasswordScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit AdminPasswordScreen(QWidget* parent);
    ~AdminPasswordScreen() override;
};
