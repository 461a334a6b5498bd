#pragma once

#include "IAnimationTimerProvider.h"

#include <QString>
#include <QVersionNumber>

class IAccelerometerModel;
class IAlignerModel;
class IAlignmentDatabaseManager;
class IBatteryModel;
class IBluetoothController;
class IBluetoothPeripheralModel;
class IBuzzerDriver;
class ICommand;
class IFileManagerModel;
class IFilterManager;
class IFirmwareUpgradeModel;
class IGnssCalibrationManager;
class IGpsModel;
class IHeight;
class IInformationFormatterModel;
class IJobManager;
class IJobParserModel;
class ILogManager;
class IManufacturerCalibrationModel;
class IMCULinkManager;
class IMetadataManager;
class INoteManager;
class IOrientationModel;
class IPathManager;
class IPathPreloaderModel;
class IPdfRendererModel;
class IPowerModel;
class IPreferencesModel;
class IReportManager;
class IReportMeasurementManager;
class IReportRowFormatter;
class IRestServerModel;
class IRevisionManager;
class ISitePreloaderModel;
class ISyncfileModel;
class IViewManager;
class IWifiHotspotModel;

// The one way every part of the program reaches every other: screens, controllers,
// commands, the REST server and the sub-models receive it in Construct and ask it for
// the collaborator they need. Every library calls through this interface, so the order
// of its operations must not change. The getters are plain reads and create nothing.
class IApplicationModel : public IAnimationTimerProvider
{
public:
    virtual IPreferencesModel* GetPreferencesModel() = 0;
    virtual IWifiHotspotModel* GetWifiHotspotModel() = 0;
    virtual IPathManager* GetPathManager() = 0;
    // Null while the view manager does not exist.
    virtual IViewManager* GetViewManager() = 0;
    virtual IBatteryModel* GetBatteryModel() = 0;
    virtual IGpsModel* GetGpsModel() = 0;
    virtual IOrientationModel* GetOrientationModel() = 0;
    virtual IAccelerometerModel* GetAccelerometerModel() = 0;
    virtual IAlignerModel* GetAlignerModel() = 0;
    virtual IReportManager* GetReportManager() = 0;
    virtual IAlignmentDatabaseManager* GetAlignmentDatabaseManager() = 0;
    // A QObject, so that it can watch every event as an event filter.
    virtual IBuzzerDriver* GetBuzzerDriver() = 0;
    // A QObject, so that it can watch every event as an event filter.
    virtual IPowerModel* GetPowerModel() = 0;
    // The user manual renderer.
    virtual IPdfRendererModel* GetHelpPdfModel() = 0;
    virtual QString GetVersionString() = 0;
    virtual QVersionNumber GetVersion() = 0;
    virtual IBluetoothController* GetBluetoothController() = 0;
    // The one antenna height of the instrument, shared by every writer and reader.
    virtual IHeight* GetHeight() = 0;
    virtual IFirmwareUpgradeModel* GetFirmwareUpgradeModel() = 0;
    virtual IRevisionManager* GetRevisionManager() = 0;
    virtual IMCULinkManager* GetMCULinkManager() = 0;
    // The calibration due date.
    virtual IManufacturerCalibrationModel* GetManufacturerCalibrationModel() = 0;
    virtual IInformationFormatterModel* GetInformationFormatter() = 0;
    // The orderly end of the program.
    virtual void ShutdownApplication() = 0;
    // The command registered under a TarvellCommand identifier, or null.
    virtual ICommand* GetCommand(int id) = 0;
    virtual IReportMeasurementManager* GetReportMeasurementManager() = 0;
    virtual IBluetoothPeripheralModel* GetBluetoothPeripheralModel() = 0;
    virtual ILogManager* GetLogManager() = 0;
    virtual ISitePreloaderModel* GetSitePreloaderModel() = 0;
    virtual IPathPreloaderModel* GetPathPreloaderModel() = 0;
    virtual IReportRowFormatter* GetReportRowFormatter() = 0;
    virtual IGnssCalibrationManager* GetGnssCalibrationManager() = 0;
    virtual INoteManager* GetNoteManager() = 0;
    virtual IJobManager* GetJobManager() = 0;
    virtual IFilterManager* GetFilterManager() = 0;
    virtual IRestServerModel* GetRestServerModel() = 0;
    virtual IJobParserModel* GetJobParserModel() = 0;
    virtual ISyncfileModel* GetSyncfileModel() = 0;
    virtual IFileManagerModel* GetFileManagerModel() = 0;
    virtual IMetadataManager* GetMetadataManager() = 0;
};
