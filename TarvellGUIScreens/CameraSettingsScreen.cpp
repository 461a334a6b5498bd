#include "CameraSettingsScreen.h"

CameraSettingsScreen::CameraSettingsScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Camera Settings"), true)
{
}

CameraSettingsScreen::~CameraSettingsScreen() = default;
