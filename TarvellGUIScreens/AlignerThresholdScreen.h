#pragma once

#include "PlainScreen.h"

// The screen of the azimuth, tilt and roll thresholds; for now it shows only its title.
class AlignerThresholdScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit AlignerThresholdScreen(QWidget* parent);
    ~AlignerThresholdScreen() override;
};
