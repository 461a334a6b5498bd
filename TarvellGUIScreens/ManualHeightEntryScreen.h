#pragma once

#include "PlainScreen.h"

// The screen of the manual entry of the antenna height; for now it shows only its title.
class ManualHeightEntryScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit ManualHeightEntryScreen(QWidget* parent);
    ~ManualHeightEntryScreen() override;
};
