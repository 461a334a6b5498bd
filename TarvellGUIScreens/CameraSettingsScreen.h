#pragma once

#include "PlainScreen.h"

// The screen of the camera settings; for now it shows only its title.
class CameraSettingsScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit CameraSettingsScreen(QWidget* parent);
    ~CameraSettingsScreen() override;
};
