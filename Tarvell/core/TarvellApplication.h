#pragma once

#include "IApplicationModel.h"

#include <QMap>
#include <QString>
#include <QVersionNumber>

#include <memory>
#include <vector>

class AccelerometerGpsModel;
class AlignerModel;
class AlignmentDatabaseManager;
class BatteryDriver;
class BatteryModel;
class BluetoothController;
class BluetoothPeripheralModel;
class BuzzerDriver;
class Command;
class FileManagerModel;
class FilterManager;
class GnssCalibrationManager;
class GpsModel;
class Height;
class HelpPdfModel;
class IPathInformation;
class ISiteInformation;
class IApplicationSubModel;
class InformationFormatter;
class JobManager;
class JobParserModel;
class LogManager;
class MCULinkManager;
class ManufacturerCalibrationModel;
class MetadataManager;
class NoteManager;
class OrientationModel;
class PathManager;
class PathPreloaderModel;
class PowerModel;
class PreferencesModel;
class ReportManager;
class ReportMeasurementManager;
class ReportRowFormatter;
class RestServerModel;
class RevisionManager;
class SitePreloaderModel;
class SyncfileModel;
class TestFirmwareUpgradeModel;
class ViewManager;
class WifiHotspotModel;

// The application object: its constructor is the whole start-up of the instrument. It
// creates every sub-model, the shared antenna height, the commands and the view manager,
// sets them up in a fixed order, wires a few directly to each other and restores the
// technician's preferences; it is the one place through which every part of the program
// finds the others. Created once by the program entry and kept until the process ends.
class TarvellApplication : public IApplicationModel
{
public:
    TarvellApplication();
    TarvellApplication(const TarvellApplication&) = delete;
    TarvellApplication& operator=(const TarvellApplication&) = delete;
    // The program never deletes the application object; this releases whatever is still
    // held for the sake of tools and tests that do.
    virtual ~TarvellApplication();

    void SubscribeForAnimationTimerTicks(IAnimationTimerRecipient* recipient) override;
    void UnSubscribeFromAnimationTimerTicks(IAnimationTimerRecipient* recipient) override;
    IPreferencesModel* GetPreferencesModel() override;
    IWifiHotspotModel* GetWifiHotspotModel() override;
    IPathManager* GetPathManager() override;
    IViewManager* GetViewManager() override;
    IBatteryModel* GetBatteryModel() override;
    IGpsModel* GetGpsModel() override;
    IOrientationModel* GetOrientationModel() override;
    IAccelerometerModel* GetAccelerometerModel() override;
    IAlignerModel* GetAlignerModel() override;
    IReportManager* GetReportManager() override;
    IAlignmentDatabaseManager* GetAlignmentDatabaseManager() override;
    IBuzzerDriver* GetBuzzerDriver() override;
    IPowerModel* GetPowerModel() override;
    IPdfRendererModel* GetHelpPdfModel() override;
    QString GetVersionString() override;
    QVersionNumber GetVersion() override;
    IBluetoothController* GetBluetoothController() override;
    IHeight* GetHeight() override;
    IFirmwareUpgradeModel* GetFirmwareUpgradeModel() override;
    IRevisionManager* GetRevisionManager() override;
    IMCULinkManager* GetMCULinkManager() override;
    IManufacturerCalibrationModel* GetManufacturerCalibrationModel() override;
    IInformationFormatterModel* GetInformationFormatter() override;
    // Puts the technician's own alignment settings back and saves them with the target
    // entries while a database is held, shuts the sub-models down, deletes those that go
    // at shutdown and ends the event loop. A second request finds nothing left to do.
    void ShutdownApplication() override;
    ICommand* GetCommand(int id) override;
    IReportMeasurementManager* GetReportMeasurementManager() override;
    IBluetoothPeripheralModel* GetBluetoothPeripheralModel() override;
    ILogManager* GetLogManager() override;
    ISitePreloaderModel* GetSitePreloaderModel() override;
    IPathPreloaderModel* GetPathPreloaderModel() override;
    IReportRowFormatter* GetReportRowFormatter() override;
    IGnssCalibrationManager* GetGnssCalibrationManager() override;
    INoteManager* GetNoteManager() override;
    IJobManager* GetJobManager() override;
    IFilterManager* GetFilterManager() override;
    IRestServerModel* GetRestServerModel() override;
    IJobParserModel* GetJobParserModel() override;
    ISyncfileModel* GetSyncfileModel() override;
    IFileManagerModel* GetFileManagerModel() override;
    IMetadataManager* GetMetadataManager() override;

    // Whether ShutdownApplication has run.
    bool IsShutDown() const { return m_shutDown; }

protected:
    // Takes the command into the command map under its TarvellCommand identifier; the
    // application object owns it from then on. A command already registered under the
    // identifier is replaced and deleted. A null command is not registered.
    void RegisterCommand(int id, std::unique_ptr<Command> command);
    int RegisteredCommandCount() const;
    // The sub-models in the order they are set up, without those already gone.
    std::vector<IApplicationSubModel*> ConstructionOrder() const;

private:
    void CreateSubModels();
    void CreateCommands();
    void WireSubModels();
    // Shutdown of the sub-models in the reverse of the order they are set up, all but
    // the job parser and the metadata manager.
    void ShutDownSubModels();
    // Deletes the sub-models that go at shutdown, the view manager first.
    void DeleteSubModels();

    const QVersionNumber m_version;
    const QString m_versionString;
    // The targets restored at start-up: the aligner keeps them without owning them, so
    // the application holds them to its very end.
    std::unique_ptr<ISiteInformation> m_restoredSite;
    std::unique_ptr<IPathInformation> m_restoredPath;
    std::unique_ptr<PathManager> m_pathManager;
    std::unique_ptr<ViewManager> m_viewManager;
    std::unique_ptr<BatteryModel> m_batteryModel;
    std::unique_ptr<GpsModel> m_gpsModel;
    std::unique_ptr<OrientationModel> m_orientationModel;
    std::unique_ptr<AlignerModel> m_alignerModel;
    std::unique_ptr<ReportManager> m_reportManager;
    std::unique_ptr<AlignmentDatabaseManager> m_alignmentDatabaseManager;
    std::unique_ptr<PreferencesModel> m_preferencesModel;
    std::unique_ptr<BatteryDriver> m_batteryDriver;
    std::unique_ptr<AccelerometerGpsModel> m_accelerometerModel;
    std::unique_ptr<BuzzerDriver> m_buzzerDriver;
    std::unique_ptr<PowerModel> m_powerModel;
    std::unique_ptr<WifiHotspotModel> m_wifiHotspotModel;
    std::unique_ptr<HelpPdfModel> m_helpPdfModel;
    std::unique_ptr<BluetoothController> m_bluetoothController;
    // The one antenna height of the instrument; it outlives the shutdown.
    std::unique_ptr<Height> m_height;
    std::unique_ptr<MCULinkManager> m_mcuLinkManager;
    std::unique_ptr<TestFirmwareUpgradeModel> m_firmwareUpgradeModel;
    std::unique_ptr<RevisionManager> m_revisionManager;
    std::unique_ptr<ManufacturerCalibrationModel> m_manufacturerCalibrationModel;
    std::unique_ptr<BluetoothPeripheralModel> m_bluetoothPeripheralModel;
    std::unique_ptr<InformationFormatter> m_informationFormatter;
    // One command object per identifier, owned here and kept until the process ends.
    QMap<int, Command*> m_commands;
    std::unique_ptr<ReportMeasurementManager> m_reportMeasurementManager;
    // The application log; it stays open until the process ends.
    std::unique_ptr<LogManager> m_logManager;
    std::unique_ptr<SitePreloaderModel> m_sitePreloaderModel;
    std::unique_ptr<PathPreloaderModel> m_pathPreloaderModel;
    std::unique_ptr<ReportRowFormatter> m_reportRowFormatter;
    std::unique_ptr<GnssCalibrationManager> m_gnssCalibrationManager;
    std::unique_ptr<NoteManager> m_noteManager;
    std::unique_ptr<class JobManager> m_jobManager;
    std::unique_ptr<FilterManager> m_filterManager;
    std::unique_ptr<RestServerModel> m_restServerModel;
    std::unique_ptr<JobParserModel> m_jobParserModel;
    std::unique_ptr<SyncfileModel> m_syncfileModel;
    std::unique_ptr<FileManagerModel> m_fileManagerModel;
    std::unique_ptr<MetadataManager> m_metadataManager;
    bool m_shutDown = false;
};
