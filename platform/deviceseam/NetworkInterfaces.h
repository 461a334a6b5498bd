#pragma once

#include "INetworkInterfaces.h"

// The system's own interfaces.
class SystemNetworkInterfaces : public INetworkInterfaces
{
public:
    QList<Interface> AllInterfaces() override;
};

// A development host's interfaces with the instrument's access point "wlan0" added, up
// and running, so that a desktop run of the hotspot reaches "on".
class SimulatedNetworkInterfaces : public INetworkInterfaces
{
public:
    QList<Interface> AllInterfaces() override;
};
