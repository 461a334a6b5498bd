#pragma once

#include <QString>

class IApplicationModel;

// The texts of the system's own notices, shared by the controllers that show them.
namespace SystemPopupTexts
{
inline QString TurnOffToCharge()
{
    return QStringLiteral("Please turn unit off to charge");
}
inline QString PeripheralBlocksUsb()
{
    return QStringLiteral("Bluetooth disconnect required to connect over USB");
}
inline QString UnplugUsb()
{
    return QStringLiteral("Please unplug USB to access reports");
}
}

// Whether a Bluetooth peripheral (the companion application) is connected; false when the
// application model has no peripheral model.
bool IsPeripheralConnected(IApplicationModel* applicationModel);
