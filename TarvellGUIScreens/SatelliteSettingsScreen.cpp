#include "SatelliteSettingsScreen.h"

SatelliteSettingsScreen::SatelliteSettingsScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Satellite Settings"), true)
{
}

SatelliteSettingsScreen::~SatelliteSettingsScreen() = default;
