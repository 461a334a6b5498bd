#pragma once

#include "IApplicationModel.h"

#include <QMap>
#include <QString>
#include <QVersionNumber>

#include <memory>

class AlignerModel;
class AlignmentDatabaseManager;
class BatteryModel;
class Command;
class Height;
class LogManager;
class OrientationModel;
class PathManager;
class PreferencesModel;

// The application object: creates and owns every sub-model, the shared antenna height
// and the commands, and is the one place through which every part of the program finds
// the others. Created once by the program entry and kept until the process ends.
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
    // Puts the technician's own alignment settings back, saves them and the target
    // entries while a database is held, shuts the sub-models down and deletes those that
    // go at shutdown; the log, the shared height and the commands stay. A second request
    // finds nothing left to do.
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

protected:
    // Takes the command into the command map under its TarvellCommand identifier; the
    // application object owns it from then on. A command already registered under the
    // identifier is replaced and deleted. A null command is not registered.
    void RegisterCommand(int id, std::unique_ptr<Command> command);
    int RegisteredCommandCount() const;

private:
    // Shutdown of the sub-models that exist, in the reverse of the order they are set up.
    void ShutDownSubModels();
    // Deletes the sub-models that go at shutdown, in the reverse of their creation.
    void DeleteSubModels();

    const QVersionNumber m_version;
    const QString m_versionString;
    std::unique_ptr<PathManager> m_pathManager;
    // View manager: not part of the application yet.
    std::unique_ptr<BatteryModel> m_batteryModel;
    // GNSS model: not part of the application yet.
    std::unique_ptr<OrientationModel> m_orientationModel;
    std::unique_ptr<AlignerModel> m_alignerModel;
    // Report manager: not part of the application yet.
    std::unique_ptr<AlignmentDatabaseManager> m_alignmentDatabaseManager;
    std::unique_ptr<PreferencesModel> m_preferencesModel;
    // Battery driver, accelerometer model, buzzer driver, power model, Wi-Fi hotspot
    // model, help manual model, Bluetooth controller: not part of the application yet.
    // The one antenna height of the instrument; it outlives the shutdown.
    const std::unique_ptr<Height> m_height;
    // MCU link manager, firmware-upgrade model, revision manager, calibration-date model,
    // Bluetooth peripheral model, information formatter: not part of the application yet.
    // One command object per identifier, owned here and kept until the process ends.
    QMap<int, Command*> m_commands;
    // Report measurement manager: not part of the application yet.
    // The application log; it stays open until the process ends.
    std::unique_ptr<LogManager> m_logManager;
    // Site and path preloaders, report row formatter, GNSS calibration manager, note
    // manager, job manager, filter manager, REST server, job parser, sync-file model, file
    // manager model, metadata manager: not part of the application yet.
    bool m_shutDown = false;
};
