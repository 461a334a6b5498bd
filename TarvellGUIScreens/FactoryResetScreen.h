#pragma once

#include "PlainScreen.h"

// The screen of the factory reset; for now it shows only its title.
class FactoryResetScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit FactoryResetScreen(QWidget* parent);
    ~FactoryResetScreen() override;
};
