#pragma once

#include "PlainScreen.h"

// The screen of the choice of a preloaded microwave path; for now it shows only its title.
class PathPreloadScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit PathPreloadScreen(QWidget* parent);
    ~PathPreloadScreen() override;
};
