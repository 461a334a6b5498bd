#pragma once

#include "PlainScreen.h"

// The screen of a zoomed page of the user manual; for now it shows only its title.
class HelpScreenZoomed : public PlainScreen
{
    Q_OBJECT

public:
    explicit HelpScreenZoomed(QWidget* parent);
    ~HelpScreenZoomed() override;
};
