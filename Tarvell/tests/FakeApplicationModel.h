/*
 * Lets a test hand one sub-model the application it expects without building the real one. Each
 * getter returns the public member of the matching type at the moment of the call, so the test
 * sets the members it needs before the code under test asks for them. Afterwards the test reads
 * what that code asked of the application from tickRecipients and shutdownRequests. GetCommand is
 * the one getter without a member behind it.
 */
#pragma once

#include "IApplicationModel.h"

#include <QList>

// An application model for tests of single sub-models: every getter hands out whatever
// the test put into the matching member (null by default), the animation tick only
// records its recipients, and a shutdown request is counted.
class FakeApplicationModel : public IApplicationModel
{
public:
    // Appends with no check for duplicates: subscribing the same recipient twice lists it twice,
    // which lets a test see a double subscription.
    void SubscribeForAnimationTimerTicks(IAnimationTimerRecipient* recipient) override
    {
        tickRecipients.append(recipient);
    }
    void UnSubscribeFromAnimationTimerTicks(IAnimationTimerRecipient* recipient) override
    {
        // QList::removeOne takes out only the first match, so after two subscriptions one
        // unsubscribe still leaves the recipient listed once. A recipient that was never listed
        // leaves the list unchanged.
        tickRecipients.removeOne(recipient);
    }

    // Returns the member as it stands at the call, so a test can swap the sub-model between two
    // calls and the next call returns the new one.
    IPreferencesModel* GetPreferencesModel() override { return preferencesModel; }
    IWifiHotspotModel* GetWifiHotspotModel() override { return wifiHotspotModel; }
    IPathManager* GetPathManager() override { return pathManager; }
    IViewManager* GetViewManager() override { return viewManager; }
    IBatteryModel* GetBatteryModel() override { return batteryModel; }
    IGpsModel* GetGpsModel() override { return gpsModel; }
    IOrientationModel* GetOrientationModel() override { return orientationModel; }
    IAccelerometerModel* GetAccelerometerModel() override { return accelerometerModel; }
    IAlignerModel* GetAlignerModel() override { return alignerModel; }
    IReportManager* GetReportManager() override { return reportManager; }
    IAlignmentDatabaseManager* GetAlignmentDatabaseManager() override { return alignmentDatabaseManager; }
    IBuzzerDriver* GetBuzzerDriver() override { return buzzerDriver; }
    IPowerModel* GetPowerModel() override { return powerModel; }
    IPdfRendererModel* GetHelpPdfModel() override { return helpPdfModel; }
    // Empty unless the test sets versionString.
    QString GetVersionString() override { return versionString; }
    // A default QVersionNumber (no segments) unless the test sets version.
    QVersionNumber GetVersion() override { return version; }
    IBluetoothController* GetBluetoothController() override { return bluetoothController; }
    IHeight* GetHeight() override { return height; }
    IFirmwareUpgradeModel* GetFirmwareUpgradeModel() override { return firmwareUpgradeModel; }
    IRevisionManager* GetRevisionManager() override { return revisionManager; }
    IMCULinkManager* GetMCULinkManager() override { return mcuLinkManager; }
    IManufacturerCalibrationModel* GetManufacturerCalibrationModel() override { return manufacturerCalibrationModel; }
    IInformationFormatterModel* GetInformationFormatter() override { return informationFormatter; }
    // Only counts the request: nothing is torn down and no shutdown follows, so code after the
    // call keeps running in the test.
    void ShutdownApplication() override { ++shutdownRequests; }
    // Null for every id, with no member a test could set.
    ICommand* GetCommand(int /*id*/) override { return nullptr; }
    IReportMeasurementManager* GetReportMeasurementManager() override { return reportMeasurementManager; }
    IBluetoothPeripheralModel* GetBluetoothPeripheralModel() override { return bluetoothPeripheralModel; }
    ILogManager* GetLogManager() override { return logManager; }
    ISitePreloaderModel* GetSitePreloaderModel() override { return sitePreloaderModel; }
    IPathPreloaderModel* GetPathPreloaderModel() override { return pathPreloaderModel; }
    IReportRowFormatter* GetReportRowFormatter() override { return reportRowFormatter; }
    IGnssCalibrationManager* GetGnssCalibrationManager() override { return gnssCalibrationManager; }
    INoteManager* GetNoteManager() override { return noteManager; }
    IJobManager* GetJobManager() override { return jobManager; }
    IFilterManager* GetFilterManager() override { return filterManager; }
    IRestServerModel* GetRestServerModel() override { return restServerModel; }
    IJobParserModel* GetJobParserModel() override { return jobParserModel; }
    ISyncfileModel* GetSyncfileModel() override { return syncfileModel; }
    IFileManagerModel* GetFileManagerModel() override { return fileManagerModel; }
    IMetadataManager* GetMetadataManager() override { return metadataManager; }

    // None of these is owned by the fake.
    IPreferencesModel* preferencesModel = nullptr;
    IWifiHotspotModel* wifiHotspotModel = nullptr;
    IPathManager* pathManager = nullptr;
    IViewManager* viewManager = nullptr;
    IBatteryModel* batteryModel = nullptr;
    IGpsModel* gpsModel = nullptr;
    IOrientationModel* orientationModel = nullptr;
    IAccelerometerModel* accelerometerModel = nullptr;
    IAlignerModel* alignerModel = nullptr;
    IReportManager* reportManager = nullptr;
    IAlignmentDatabaseManager* alignmentDatabaseManager = nullptr;
    IBuzzerDriver* buzzerDriver = nullptr;
    IPowerModel* powerModel = nullptr;
    IPdfRendererModel* helpPdfModel = nullptr;
    // Returned by value from GetVersionString, so a test can change it at any time without
    // affecting strings already handed out.
    QString versionString;
    QVersionNumber version;
    IBluetoothController* bluetoothController = nullptr;
    IHeight* height = nullptr;
    IFirmwareUpgradeModel* firmwareUpgradeModel = nullptr;
    IRevisionManager* revisionManager = nullptr;
    IMCULinkManager* mcuLinkManager = nullptr;
    IManufacturerCalibrationModel* manufacturerCalibrationModel = nullptr;
    IInformationFormatterModel* informationFormatter = nullptr;
    IReportMeasurementManager* reportMeasurementManager = nullptr;
    IBluetoothPeripheralModel* bluetoothPeripheralModel = nullptr;
    ILogManager* logManager = nullptr;
    ISitePreloaderModel* sitePreloaderModel = nullptr;
    IPathPreloaderModel* pathPreloaderModel = nullptr;
    IReportRowFormatter* reportRowFormatter = nullptr;
    IGnssCalibrationManager* gnssCalibrationManager = nullptr;
    INoteManager* noteManager = nullptr;
    IJobManager* jobManager = nullptr;
    IFilterManager* filterManager = nullptr;
    IRestServerModel* restServerModel = nullptr;
    IJobParserModel* jobParserModel = nullptr;
    ISyncfileModel* syncfileModel = nullptr;
    IFileManagerModel* fileManagerModel = nullptr;
    IMetadataManager* metadataManager = nullptr;

    // Recipients in the order they subscribed, one entry per subscription. The fake never calls
    // them, so no tick reaches a recipient unless the test calls it.
    QList<IAnimationTimerRecipient*> tickRecipients;
    // Starts at zero and rises by one for each ShutdownApplication call, so a test can check that
    // a request was made exactly once, or not at all.
    int shutdownRequests = 0;
};
