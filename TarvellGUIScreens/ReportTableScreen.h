#pragma once

#include "PlainScreen.h"

// The screen of the measurements of one report; for now it shows only its title.
class ReportTableScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit ReportTableScreen(QWidget* parent);
    ~ReportTableScreen() override;
};
