/*
 * Points each sub-model pointer that the fake application model hands out at a member of this
 * object, so every one lives exactly as long as the model. It adds behaviour in three places: tick
 * subscriptions go to the test's provider when one is set and to the base class otherwise, and
 * commands come from the map the test fills.
 */
#include "GuiTestApplicationModel.h"

#include "PreferencesModel.h"

// The shared height starts at zero with an unknown source. The preferences are created here and
// held by the const unique pointer, so the raw preferencesModel pointer set below stays valid for
// the model's whole life.
GuiTestApplicationModel::GuiTestApplicationModel()
    : sharedHeight(0.0, HeightSource::Unknown)
    , preferences(std::make_unique<PreferencesModel>())
{
    versionString = QStringLiteral("2.12.15");
    version = QVersionNumber(2, 12, 15);
    preferencesModel = preferences.get();
    buzzerDriver = &buzzer;
    alignerModel = &aligner;
    jobManager = &jobs;
    sitePreloaderModel = &sitePreloader;
    pathPreloaderModel = &pathPreloader;
    logManager = &log;
    gpsModel = &gps;
    height = &sharedHeight;
    pathManager = &paths;
    powerModel = &power;
    batteryModel = &battery;
    wifiHotspotModel = &hotspot;
    bluetoothController = &bluetooth;
    bluetoothPeripheralModel = &peripheral;
    manufacturerCalibrationModel = &calibrationDate;
    accelerometerModel = &accelerometer;
    orientationModel = &orientation;
    informationFormatter = &formatter;
    jobParserModel = &jobParser;
    reportMeasurementManager = &reportBrowser;
    filterManager = &filter;
}

GuiTestApplicationModel::~GuiTestApplicationModel() = default;

void GuiTestApplicationModel::SubscribeForAnimationTimerTicks(IAnimationTimerRecipient* recipient)
{
    // The target is chosen on each call, so set tickProvider before the screen subscribes;
    // subscription and unsubscription then reach the same place.
    if (tickProvider)
        tickProvider->SubscribeForAnimationTimerTicks(recipient);
    else
        FakeApplicationModel::SubscribeForAnimationTimerTicks(recipient);
}

void GuiTestApplicationModel::UnSubscribeFromAnimationTimerTicks(IAnimationTimerRecipient* recipient)
{
    if (tickProvider)
        tickProvider->UnSubscribeFromAnimationTimerTicks(recipient);
    else
        FakeApplicationModel::UnSubscribeFromAnimationTimerTicks(recipient);
}

ICommand* GuiTestApplicationModel::GetCommand(int id)
{
    // An id the test never put in the map gives nullptr and adds no entry.
    return commands.value(id, nullptr);
}
