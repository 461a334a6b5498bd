#pragma once

#include "PlainScreen.h"

// The screen of the alignment settings; for now it shows only its title.
class AlignerSettingsScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit AlignerSettingsScreen(QWidget* parent);
    ~AlignerSettingsScreen() override;
};
