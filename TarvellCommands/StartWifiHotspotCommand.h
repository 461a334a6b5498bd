#pragma once

#include "Command.h"

// Starts the Wi-Fi hotspot that carries the REST API. Nothing is announced: the hotspot
// model reports its own state.
class StartWifiHotspotCommand : public Command
{
    Q_OBJECT

public:
    StartWifiHotspotCommand();
    ~StartWifiHotspotCommand() override;

    void Execute() override;
    // Constructed, enabled, and the data partition is not exported over USB.
    bool IsEnabled() override;
};
