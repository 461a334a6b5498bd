#pragma once

#include "FakeAccelerometerModel.h"
#include "FakeApplicationModel.h"
#include "FakeBluetoothController.h"
#include "FakeBluetoothPeripheralModel.h"
#include "FakeCalibrationDateModel.h"
#include "FakeGpsModel.h"
#include "FakeOrientationModel.h"
#include "FakeLogManager.h"
#include "FakePreloaderModels.h"
#include "FilterManager.h"
#include "Height.h"
#include "MutableGeolocation.h"
#include "RecordingAlignerModel.h"
#include "RecordingBatteryModel.h"
#include "RecordingBuzzerDriver.h"
#include "RecordingHotspotModel.h"
#include "RecordingJobManager.h"
#include "RecordingJobParserModel.h"
#include "RecordingPathManager.h"
#include "RecordingPowerModel.h"
#include "RecordingReportMeasurementManager.h"
#include "SatelliteGpsModel.h"
#include "SettableInformationFormatter.h"

#include <QMap>
#include <memory>

class PreferencesModel;

// The application model for tests of screens, views, controllers and commands: every
// sub-model that the interface reaches is there, as a recording fake (buzzer, aligner,
// job manager, preloaders, log, GNSS model, device services) or, for the preferences, the
// shared height, the satellite systems and the orientation, as the real object with its
// defaults. Commands are looked up in a map the test
// fills; the view manager is whatever the test puts in (a RecordingViewManager or a real
// one). Animation-tick subscriptions go to the tick provider the test names (a real main
// window or view manager) and are recorded when there is none.
class GuiTestApplicationModel : public FakeApplicationModel
{
public:
    GuiTestApplicationModel();
    ~GuiTestApplicationModel();
    GuiTestApplicationModel(const GuiTestApplicationModel&) = delete;
    GuiTestApplicationModel& operator=(const GuiTestApplicationModel&) = delete;

    void SubscribeForAnimationTimerTicks(IAnimationTimerRecipient* recipient) override;
    void UnSubscribeFromAnimationTimerTicks(IAnimationTimerRecipient* recipient) override;
    ICommand* GetCommand(int id) override;

    // Not owned: the test keeps the commands and the provider alive.
    QMap<int, ICommand*> commands;
    IAnimationTimerProvider* tickProvider = nullptr;

    RecordingBuzzerDriver buzzer;
    RecordingAlignerModel aligner;
    RecordingJobManager jobs;
    FakeSitePreloaderModel sitePreloader;
    FakePathPreloaderModel pathPreloader;
    FakeLogManager log;
    SatelliteGpsModel gps;
    Height sharedHeight;
    // The measured orientation, written by the test.
    FakeOrientationModel orientation;
    SettableInformationFormatter formatter;
    // The real preferences, at their defaults.
    const std::unique_ptr<PreferencesModel> preferences;
    // The device services: the partition available with space left, no external power,
    // the battery not read yet, no rangefinder, no peripheral link, the calibration due in
    // a year.
    RecordingPathManager paths;
    RecordingPowerModel power;
    RecordingBatteryModel battery;
    RecordingHotspotModel hotspot;
    FakeBluetoothController bluetooth;
    FakeBluetoothPeripheralModel peripheral;
    FakeCalibrationDateModel calibrationDate;
    FakeAccelerometerModel accelerometer;
    // The work-order store, the report browser and the real search filter of the job and
    // report lists.
    RecordingJobParserModel jobParser;
    RecordingReportMeasurementManager reportBrowser;
    FilterManager filter;
};
