#pragma once

#include "Command.h"

// Stops the Wi-Fi hotspot. Nothing is announced.
class StopWifiHotspotCommand : public Command
{
    Q_OBJECT

public:
    StopWifiHotspotCommand();
    ~StopWifiHotspotCommand() override;

    void Execute() override;
};
