#pragma once

// The screens of the instrument, by their index in the view manager's screen table.
// Only the screens that the application core and the device services look for are
// named here.
enum TarvellScreen
{
    MainMenu = 0,
    Bluetooth = 13,
    FirmwareUpgrade = 22
};
