#pragma once

#include "PlainScreen.h"

// The screen of the list of stored reports; for now it shows only its title.
class ReportViewScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit ReportViewScreen(QWidget* parent);
    ~ReportViewScreen() override;
};
