#pragma once

// The full-screen pages of the instrument, by their index in the view manager's screen
// table. Indexes 20 and 21 name no screen; a value is a screen only when
// IsTarvellScreen says so. The type holds any int, so that a value from outside can be
// checked.
enum TarvellScreen : int
{
    MainMenu = 0,
    Settings = 1,
    Alignment = 2,
    SiteInformationEntry = 3,
    CameraSettings = 4,
    DisplaySettings = 5,
    ReportView = 6,
    SatelliteSettings = 7,
    PathInformationEntry = 8,
    AlignerSettings = 9,
    Preferences = 10,
    Help = 11,
    HelpZoomed = 12,
    Bluetooth = 13,
    HeightSettings = 14,
    Debug = 15,
    ManualHeightEntry = 16,
    AlignerThreshold = 17,
    ReportTable = 18,
    Calibration = 19,
    FirmwareUpgrade = 22,
    TimeZone = 23,
    AdminPassword = 24,
    ReportFilter = 25,
    FactoryReset = 26,
    DeviceInfo = 27,
    BluetoothDisplayName = 28,
    SitePreload = 29,
    GnssCalibration = 30,
    Note = 31,
    CalibrationSelect = 32,
    JobManager = 33,
    TaskManager = 34,
    TechIdEntry = 35,
    JobEdit = 36,
    PathPreload = 37
};

// The number of slots of the screen table (the highest screen value plus one).
constexpr int TarvellScreenSlotCount = 38;

// Whether the value names a screen: 0 to 37 without 20 and 21.
constexpr bool IsTarvellScreen(int value)
{
    return value >= 0 && value < TarvellScreenSlotCount && value != 20 && value != 21;
}
