#pragma once

#include "PlainScreen.h"

// The screen of the report search; for now it shows only its title.
class ReportFilterScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit ReportFilterScreen(QWidget* parent);
    ~ReportFilterScreen() override;
};
