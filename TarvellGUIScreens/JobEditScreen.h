#pragma once

#include "PlainScreen.h"

// The screen of adding the current target to a job; for now it shows only its title.
class JobEditScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit JobEditScreen(QWidget* parent);
    ~JobEditScreen() override;
};
