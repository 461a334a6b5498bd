#pragma once

#include "PlainScreen.h"

// The screen of the time zone choice; for now it shows only its title.
class TimeZoneScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit TimeZoneScreen(QWidget* parent);
    ~TimeZoneScreen() override;
};
