/*
 * Declares only Execute as an override, so enablement follows Command's own IsEnabled.
 */
#pragma once

#include "Command.h"

// Shows the satellite settings screen.
class ShowSatelliteSettingsScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowSatelliteSettingsScreenCommand();
    ~ShowSatelliteSettingsScreenCommand() override;

    void Execute() override;
};
