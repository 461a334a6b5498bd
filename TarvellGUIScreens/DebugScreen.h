#pragma once

#include "PlainScreen.h"

// The screen of the administrator's screen; for now it shows only its title.
class DebugScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit DebugScreen(QWidget* parent);
    ~DebugScreen() override;
};
