/*
 * Builds the instrument program at start-up and takes it down at the end. The constructor creates
 * the shared height, the sub-models and the command map, then calls Construct on the sub-models in
 * ConstructionOrder and then on each command. When a database is held, it restores the preferences
 * and targets from it; then it wires a few sub-models directly to each other and reloads the jobs.
 * ShutdownApplication saves the technician's settings, shuts the sub-models down in reverse order
 * and deletes part of them, so their getters give null afterwards. The destructor repeats the
 * shutdown only when it has not happened, then frees the rest, the log last.
 */
#include "TarvellApplication.h"

#include "AccelerometerGpsModel.h"
#include "AlignerModel.h"
#include "AlignmentDatabaseManager.h"
#include "BatteryDriver.h"
#include "BatteryModel.h"
#include "BluetoothController.h"
#include "BluetoothPeripheralModel.h"
#include "BuzzerDriver.h"
#include "Command.h"
#include "CoordinateConversionLog.h"
#include "FileManagerModel.h"
#include "FilterManager.h"
#include "GnssCalibrationManager.h"
#include "GpsModel.h"
#include "Height.h"
#include "HelpPdfModel.h"
#include "IAlignmentDatabase.h"
#include "IPathInformation.h"
#include "ISiteInformation.h"
#include "InformationFormatter.h"
#include "JobManager.h"
#include "JobParserModel.h"
#include "LogManager.h"
#include "MCULinkManager.h"
#include "ManufacturerCalibrationModel.h"
#include "MetadataManager.h"
#include "NoteManager.h"
#include "OrientationModel.h"
#include "PathManager.h"
#include "PathPreloaderModel.h"
#include "PlaceholderWindow.h"
#include "PowerModel.h"
#include "PreferencesModel.h"
#include "ReportManager.h"
#include "ReportMeasurementManager.h"
#include "ReportRowFormatter.h"
#include "RestServerModel.h"
#include "RevisionManager.h"
#include "SitePreloaderModel.h"
#include "SyncfileModel.h"
#include "TarvellCommand.h"
#include "TestFirmwareUpgradeModel.h"
#include "ViewManager.h"
#include "WifiHotspotModel.h"
#include "BluetoothConnectCommand.h"
#include "DemoModeCommand.h"
#include "DisableAutoPoweroffCommand.h"
#include "StartLoggingCommand.h"
#include "StartWifiHotspotCommand.h"
#include "StopLoggingCommand.h"
#include "StopWifiHotspotCommand.h"
#include "TakeScreenshotCommand.h"
#include "GoBackToPreviousScreenCommand.h"
#include "ResetScreensCommand.h"
#include "SaveReportsCommand.h"
#include "ShowAlignerSettingsScreenCommand.h"
#include "ShowAntennaAlignmentScreenCommand.h"
#include "ShowBluetoothDisplayNameScreenCommand.h"
#include "ShowBluetoothSettingsScreenCommand.h"
#include "ShowCalibrationScreenCommand.h"
#include "ShowCalibrationSelectScreenCommand.h"
#include "ShowDeviceInfoScreenCommand.h"
#include "ShowDisplaySettingsScreenCommand.h"
#include "ShowFactoryResetScreenCommand.h"
#include "ShowFirmwareUpgradeScreenCommand.h"
#include "ShowGnssCalibrationScreenCommand.h"
#include "ShowHeightSettingsScreenCommand.h"
#include "ShowJobEditScreenCommand.h"
#include "ShowJobManagerScreenCommand.h"
#include "ShowManualHeightScreenCommand.h"
#include "ShowNoteScreenCommand.h"
#include "ShowPathInformationEntryScreenCommand.h"
#include "ShowPathPreloadScreenCommand.h"
#include "ShowPointToPointScreenCommand.h"
#include "ShowPreferencesScreenCommand.h"
#include "ShowReportFilterScreenCommand.h"
#include "ShowSatelliteSettingsScreenCommand.h"
#include "ShowSettingsScreenCommand.h"
#include "ShowSiteInformationEntryScreenCommand.h"
#include "ShowSitePreloadScreenCommand.h"
#include "ShowTaskManagerScreenCommand.h"
#include "ShowTechIdEntryScreenCommand.h"
#include "ShowTimeZoneScreenCommand.h"
#include "ShowViewReportsScreenCommand.h"
#include "ClearJobCommand.h"
#include "DeleteSelectedJobCommand.h"
#include "OpenSelectedJobReportCommand.h"
#include "ShowJobManagerCommand.h"
#include "OpenReportCommand.h"
#include "DeleteReportCommand.h"
#include "DeleteReportMeasurementCommand.h"
#include "GoToNextMeasurementCommand.h"
#include "GoToPreviousMeasurementCommand.h"

#include <QCoreApplication>

#include <algorithm>

// The two version members are set independently of each other; neither is derived from the other,
// so a new version has to be written into both.
TarvellApplication::TarvellApplication()
    : m_version(2, 12, 15)
    , m_versionString(QStringLiteral("2.12.15"))
{
    // The splash covers the rest of the start-up, which can take a while (the receiver's
    // sessions connect, external programs run).
    auto placeholder = std::make_unique<PlaceholderWindow>();
    // The splash is a local object, so it stays up until the constructor returns. Processing
    // events once here lets it paint before the long steps below block the event loop.
    QCoreApplication::processEvents();

    // The height exists before any sub-model is constructed, so Construct can already reach it. It
    // starts at 0.0 with an unknown source until something sets it.
    m_height = std::make_unique<Height>(0.0, HeightSource::Unknown);
    // The view manager is created after the sub-models and commands, but it is last in
    // ConstructionOrder too, so it is constructed after every other sub-model.
    CreateSubModels();
    CreateCommands();
    m_viewManager = std::make_unique<ViewManager>();

    // The path manager comes before the log manager in the order, so it is already constructed
    // when the partition folders are made below.
    for (IApplicationSubModel* subModel : ConstructionOrder()) {
        subModel->Construct(this);
        // Once the log is up, the partition's folders are made whatever stood at their
        // names (the path manager's constructor leaves a file there, unlogged).
        if (subModel == m_logManager.get())
            m_pathManager->MakePartitionFolders();
    }
    // QMap iterates by ascending key, so the commands are constructed and enabled in identifier
    // order (0, 1, 2, … 51), not in the order CreateCommands registers them.
    for (Command* command : m_commands) {
        command->Construct(this);
        command->Enable();
    }
    // Every command is enabled first; only the save command is then switched off, and only when it
    // is registered.
    if (ICommand* saveReports = GetCommand(SaveReports))
        saveReports->Disable();

    // Without a database, the preferences keep their defaults and the restored targets stay null.
    if (IAlignmentDatabase* database = m_alignmentDatabaseManager->GetDatabase()) {
        database->RestorePreferences(m_preferencesModel.get());
        database->RestoreInputContents(m_alignerModel.get());
        // The application takes ownership of whatever the aligner returns; a null result just
        // leaves the holder empty. These holders are members, so they are freed after the
        // destructor body, after the aligner is gone.
        m_restoredSite.reset(m_alignerModel->GetSiteInformation());
        m_restoredPath.reset(m_alignerModel->GetPathInformation());
    }
    // Taken when the path manager was created: the partition is the program's own while
    // the preferences and the target entries are read.
    m_pathManager->UnlockStorage();
    // Both report steps run after the storage is unlocked and before the sub-models are wired and
    // the jobs reloaded.
    m_reportManager->RemoveOrphanedReports();
    // A save or deletion that a crash or a power cut interrupted gets its reports now,
    // before the office can fetch them.
    m_reportManager->RecoverInterruptedSaves();

    WireSubModels();
    // The jobs are reloaded last, once every sub-model is constructed and wired.
    m_jobManager->ReloadJobs();
}

// Unlike ShutdownApplication, this path saves no preferences or target entries; it only shuts down
// and frees.
TarvellApplication::~TarvellApplication()
{
    // Whatever is still held goes: the sub-models are shut down when that has not
    // happened, then deleted in the reverse of their creation, the commands and the log
    // last of all.
    if (!m_shutDown)
        ShutDownSubModels();
    // DeleteSubModels frees the objects that go at shutdown. The resets that follow free the
    // remaining sub-models in roughly the reverse of CreateSubModels. The height and restored
    // targets go with the members after the body.
    DeleteSubModels();
    m_metadataManager.reset();
    m_jobParserModel.reset();
    m_filterManager.reset();
    m_fileManagerModel.reset();
    m_syncfileModel.reset();
    m_jobManager.reset();
    m_noteManager.reset();
    m_gnssCalibrationManager.reset();
    m_reportRowFormatter.reset();
    m_pathPreloaderModel.reset();
    m_sitePreloaderModel.reset();
    m_wifiHotspotModel.reset();
    m_reportMeasurementManager.reset();
    m_informationFormatter.reset();
    m_restServerModel.reset();
    m_bluetoothPeripheralModel.reset();
    m_manufacturerCalibrationModel.reset();
    m_revisionManager.reset();
    m_mcuLinkManager.reset();
    m_firmwareUpgradeModel.reset();
    m_bluetoothController.reset();
    m_helpPdfModel.reset();
    // The battery driver was created in WireSubModels and is not in ConstructionOrder, so it gets
    // no Shutdown call; it is only deleted here.
    m_batteryDriver.reset();
    m_powerModel.reset();
    m_accelerometerModel.reset();
    m_buzzerDriver.reset();
    // The map holds raw pointers, so each command is deleted by hand and the map emptied, leaving
    // no dangling entries.
    qDeleteAll(m_commands);
    m_commands.clear();
    // The conversion-log handler captures the raw log pointer, so it is removed before the log
    // manager is deleted; a conversion message after that reaches no handler.
    MSP::CCS::CoordinateConversionLog::setHandler(nullptr);
    m_logManager.reset();
}

// Creates the objects but does not construct them. Construct is called later from the constructor,
// once every object exists, so no sub-model may depend on another at creation time.
void TarvellApplication::CreateSubModels()
{
    m_buzzerDriver = std::make_unique<BuzzerDriver>();
    m_pathManager = std::make_unique<PathManager>();
    // The partition stays the program's own until the preferences are restored.
    m_pathManager->LockStorage();
    m_alignmentDatabaseManager = std::make_unique<AlignmentDatabaseManager>();
    m_preferencesModel = std::make_unique<PreferencesModel>();
    m_batteryModel = std::make_unique<BatteryModel>();
    // Its worker threads start here and connect the dual-antenna receiver.
    m_gpsModel = std::make_unique<GpsModel>();
    m_orientationModel = std::make_unique<OrientationModel>();
    m_alignerModel = std::make_unique<AlignerModel>();
    m_reportManager = std::make_unique<ReportManager>();
    m_accelerometerModel = std::make_unique<AccelerometerGpsModel>();
    m_powerModel = std::make_unique<PowerModel>();
    m_helpPdfModel = std::make_unique<HelpPdfModel>();
    m_bluetoothController = std::make_unique<BluetoothController>();
    m_firmwareUpgradeModel = std::make_unique<TestFirmwareUpgradeModel>();
    m_mcuLinkManager = std::make_unique<MCULinkManager>();
    m_revisionManager = std::make_unique<RevisionManager>();
    m_manufacturerCalibrationModel = std::make_unique<ManufacturerCalibrationModel>();
    m_bluetoothPeripheralModel = std::make_unique<BluetoothPeripheralModel>();
    m_restServerModel = std::make_unique<RestServerModel>();
    m_informationFormatter = std::make_unique<InformationFormatter>();
    m_reportMeasurementManager = std::make_unique<ReportMeasurementManager>();
    m_wifiHotspotModel = std::make_unique<WifiHotspotModel>();
    // The log manager is created before the handler that refers to it is installed.
    m_logManager = std::make_unique<LogManager>();
    // What the coordinate conversions have to tell (a geoid replaced by another) goes
    // into the application log.
    MSP::CCS::CoordinateConversionLog::setHandler(
        [log = m_logManager.get()](const QString& line) { log->AppendToLog(line); });
    m_sitePreloaderModel = std::make_unique<SitePreloaderModel>();
    m_pathPreloaderModel = std::make_unique<PathPreloaderModel>();
    m_reportRowFormatter = std::make_unique<ReportRowFormatter>();
    m_gnssCalibrationManager = std::make_unique<GnssCalibrationManager>();
    m_noteManager = std::make_unique<NoteManager>();
    // The screen of the same name would hide the class.
    m_jobManager = std::make_unique<class JobManager>();
    m_jobParserModel = std::make_unique<JobParserModel>();
    m_syncfileModel = std::make_unique<SyncfileModel>();
    m_fileManagerModel = std::make_unique<FileManagerModel>();
    m_metadataManager = std::make_unique<MetadataManager>();
    m_filterManager = std::make_unique<FilterManager>();
}

// One object of every command class, under its identifier. The commands of the
// actions that are not part of the program yet have no entry: GetCommand gives null.
void TarvellApplication::CreateCommands()
{
    RegisterCommand(0, std::make_unique<GoBackToPreviousScreenCommand>());
    RegisterCommand(1, std::make_unique<ShowAntennaAlignmentScreenCommand>());
    RegisterCommand(2, std::make_unique<ShowPointToPointScreenCommand>());
    RegisterCommand(3, std::make_unique<ShowAlignerSettingsScreenCommand>());
    RegisterCommand(4, std::make_unique<ShowViewReportsScreenCommand>());
    RegisterCommand(5, std::make_unique<ShowReportFilterScreenCommand>());
    RegisterCommand(6, std::make_unique<ShowSettingsScreenCommand>());
    RegisterCommand(7, std::make_unique<ShowBluetoothSettingsScreenCommand>());
    RegisterCommand(8, std::make_unique<ShowCalibrationScreenCommand>());
    RegisterCommand(10, std::make_unique<ShowDeviceInfoScreenCommand>());
    RegisterCommand(11, std::make_unique<ShowDisplaySettingsScreenCommand>());
    RegisterCommand(12, std::make_unique<ShowFactoryResetScreenCommand>());
    RegisterCommand(13, std::make_unique<ShowFirmwareUpgradeScreenCommand>());
    RegisterCommand(14, std::make_unique<ShowSatelliteSettingsScreenCommand>());
    RegisterCommand(15, std::make_unique<ShowTimeZoneScreenCommand>());
    RegisterCommand(16, std::make_unique<ShowHeightSettingsScreenCommand>());
    RegisterCommand(17, std::make_unique<ShowPreferencesScreenCommand>());
    RegisterCommand(18, std::make_unique<ShowManualHeightScreenCommand>());
    RegisterCommand(29, std::make_unique<ShowSiteInformationEntryScreenCommand>());
    RegisterCommand(30, std::make_unique<ShowPathInformationEntryScreenCommand>());
    RegisterCommand(33, std::make_unique<ShowBluetoothDisplayNameScreenCommand>());
    RegisterCommand(35, std::make_unique<ShowSitePreloadScreenCommand>());
    RegisterCommand(36, std::make_unique<ShowGnssCalibrationScreenCommand>());
    RegisterCommand(37, std::make_unique<ShowNoteScreenCommand>());
    RegisterCommand(38, std::make_unique<ShowCalibrationSelectScreenCommand>());
    RegisterCommand(39, std::make_unique<ShowJobManagerScreenCommand>());
    RegisterCommand(40, std::make_unique<ShowTaskManagerScreenCommand>());
    RegisterCommand(43, std::make_unique<ResetScreensCommand>());
    RegisterCommand(46, std::make_unique<ShowTechIdEntryScreenCommand>());
    RegisterCommand(47, std::make_unique<ShowJobEditScreenCommand>());
    RegisterCommand(51, std::make_unique<ShowPathPreloadScreenCommand>());
    RegisterCommand(26, std::make_unique<BluetoothConnectCommand>());
    RegisterCommand(31, std::make_unique<StartWifiHotspotCommand>());
    RegisterCommand(32, std::make_unique<StopWifiHotspotCommand>());
    RegisterCommand(34, std::make_unique<DisableAutoPoweroffCommand>());
    RegisterCommand(48, std::make_unique<TakeScreenshotCommand>());
    RegisterCommand(49, std::make_unique<StartLoggingCommand>());
    RegisterCommand(50, std::make_unique<StopLoggingCommand>());
    RegisterCommand(19, std::make_unique<SaveReportsCommand>());
    RegisterCommand(41, std::make_unique<ClearJobCommand>());
    RegisterCommand(42, std::make_unique<OpenSelectedJobReportCommand>());
    RegisterCommand(44, std::make_unique<ShowJobManagerCommand>());
    RegisterCommand(45, std::make_unique<DeleteSelectedJobCommand>());
    RegisterCommand(20, std::make_unique<DeleteReportCommand>());
    RegisterCommand(21, std::make_unique<DeleteReportMeasurementCommand>());
    RegisterCommand(23, std::make_unique<OpenReportCommand>());
    RegisterCommand(27, std::make_unique<GoToNextMeasurementCommand>());
    RegisterCommand(28, std::make_unique<GoToPreviousMeasurementCommand>());
    RegisterCommand(22, std::make_unique<DemoModeCommand>());
}

// Runs after every sub-model and command is constructed and the database restore is done. The
// links made here bypass Construct and are set once.
void TarvellApplication::WireSubModels()
{
    m_buzzerDriver->SetPreferencesModel(m_preferencesModel.get());
    // The brightness is set here on each start-up; it is not read from the preferences in this
    // method.
    m_powerModel->SetBrightness(50);
    // The battery driver is made only here, with the application and the battery model; until this
    // point its member is null.
    m_batteryDriver = std::make_unique<BatteryDriver>(this, m_batteryModel.get());

    // One orientation object, owned by the orientation model, is shared by the GPS model and the
    // accelerometer model. The accelerometer model also listens to the GPS tilt and roll.
    MutableOrientation* measured = m_orientationModel->GetOrientation();
    // The GPS start-up is completed before it is given the orientation and the listener.
    m_gpsModel->CompleteStartup();
    m_gpsModel->SetOrientation(measured);
    m_gpsModel->AddTiltAndRollListener(m_accelerometerModel.get());
    m_accelerometerModel->SetOrientation(measured);
    m_accelerometerModel->CheckAccelerometerOffsets();

    // One geolocation object from the GPS model feeds both the manufacturer calibration (as its
    // date source) and the aligner.
    IMutableGeolocation* position = m_gpsModel->GetGeolocation();
    m_manufacturerCalibrationModel->SetDateSource(position);
    m_alignerModel->SetGeolocationSource(position);
}

// This order drives both Construct (forward) and Shutdown (reverse). The preferences model and the
// battery driver are not in the list, so neither gets either call here.
std::vector<IApplicationSubModel*> TarvellApplication::ConstructionOrder() const
{
    std::vector<IApplicationSubModel*> order{
        m_revisionManager.get(),       m_pathManager.get(),           m_logManager.get(),
        m_alignmentDatabaseManager.get(), m_wifiHotspotModel.get(),   m_batteryModel.get(),
        m_gpsModel.get(),              m_orientationModel.get(),      m_alignerModel.get(),
        m_reportManager.get(),         m_accelerometerModel.get(),    m_buzzerDriver.get(),
        m_powerModel.get(),            m_helpPdfModel.get(),          m_bluetoothController.get(),
        m_firmwareUpgradeModel.get(),  m_mcuLinkManager.get(),        m_manufacturerCalibrationModel.get(),
        m_bluetoothPeripheralModel.get(), m_restServerModel.get(),    m_informationFormatter.get(),
        m_reportMeasurementManager.get(), m_sitePreloaderModel.get(), m_pathPreloaderModel.get(),
        m_reportRowFormatter.get(),    m_gnssCalibrationManager.get(), m_noteManager.get(),
        m_jobParserModel.get(),        m_jobManager.get(),            m_syncfileModel.get(),
        m_fileManagerModel.get(),      m_metadataManager.get(),       m_filterManager.get(),
        m_viewManager.get()};
    // Deleted sub-models drop out. For example, after DeleteSubModels the 34 entries shrink to 26,
    // so a later ShutDownSubModels never calls through a freed object.
    order.erase(std::remove(order.begin(), order.end(), nullptr), order.end());
    return order;
}

// Before the view manager exists or after shutdown deletes it, subscribing does nothing, and the
// recipient gets no ticks.
void TarvellApplication::SubscribeForAnimationTimerTicks(IAnimationTimerRecipient* recipient)
{
    if (m_viewManager)
        m_viewManager->SubscribeForAnimationTimerTicks(recipient);
}

// Like subscribing, this does nothing once the view manager is gone.
void TarvellApplication::UnSubscribeFromAnimationTimerTicks(IAnimationTimerRecipient* recipient)
{
    if (m_viewManager)
        m_viewManager->UnSubscribeFromAnimationTimerTicks(recipient);
}

void TarvellApplication::ShutdownApplication()
{
    // The first request released the sub-models; a second one (another interrupt, or the
    // window closing after one) must not touch them.
    if (m_shutDown)
        return;
    // The flag is set before any work, so a request arriving while this runs returns at once.
    m_shutDown = true;

    // The data partition is in use while the technician's settings are stored.
    m_pathManager->LockStorage();
    // Whatever a job put in force goes back to the technician's own values, so that those
    // are what is stored.
    m_preferencesModel->RestoreAlignmentSettings();
    // Without a database nothing is saved; the sub-models are still shut down and deleted.
    if (IAlignmentDatabase* database = m_alignmentDatabaseManager->GetDatabase()) {
        database->SavePreferences(m_preferencesModel.get());
        database->StoreInputContents(m_alignerModel.get());
    }
    // The storage is unlocked before ShutDownSubModels, so sub-models can use the partition while
    // shutting down.
    m_pathManager->UnlockStorage();

    ShutDownSubModels();
    // The log, the shared height, the commands and the other sub-models stay until the
    // process ends; the getters of the deleted ones give null from now on.
    DeleteSubModels();

    // This only asks the event loop to end; the objects still held live until the process exits or
    // the destructor runs.
    QCoreApplication::quit();
}

// Reverse of ConstructionOrder: the view manager is shut down first and the revision manager last.
void TarvellApplication::ShutDownSubModels()
{
    std::vector<IApplicationSubModel*> order = ConstructionOrder();
    for (auto subModel = order.rbegin(); subModel != order.rend(); ++subModel) {
        // Neither ever gets a shutdown: they hold no resource and stay until the end.
        if (*subModel == m_jobParserModel.get() || *subModel == m_metadataManager.get())
            continue;
        (*subModel)->Shutdown();
    }
}

void TarvellApplication::DeleteSubModels()
{
    // The view manager goes first, while the sub-models its screens may reach are still alive.
    m_viewManager.reset();
    m_reportManager.reset();
    m_alignerModel.reset();
    m_orientationModel.reset();
    m_gpsModel.reset();
    m_batteryModel.reset();
    // The buzzer driver stays installed as an event filter after the shutdown: it must not
    // read the preferences once they are gone (a press in the same pass would).
    if (m_buzzerDriver)
        m_buzzerDriver->SetPreferencesModel(nullptr);
    m_preferencesModel.reset();
    m_alignmentDatabaseManager.reset();
    // The path manager is freed last among these, after the objects above that used the storage.
    m_pathManager.reset();
}

IPreferencesModel* TarvellApplication::GetPreferencesModel()
{
    return m_preferencesModel.get();
}

IWifiHotspotModel* TarvellApplication::GetWifiHotspotModel()
{
    return m_wifiHotspotModel.get();
}

IPathManager* TarvellApplication::GetPathManager()
{
    return m_pathManager.get();
}

IViewManager* TarvellApplication::GetViewManager()
{
    return m_viewManager.get();
}

IBatteryModel* TarvellApplication::GetBatteryModel()
{
    return m_batteryModel.get();
}

IGpsModel* TarvellApplication::GetGpsModel()
{
    return m_gpsModel.get();
}

IOrientationModel* TarvellApplication::GetOrientationModel()
{
    return m_orientationModel.get();
}

IAccelerometerModel* TarvellApplication::GetAccelerometerModel()
{
    return m_accelerometerModel.get();
}

IAlignerModel* TarvellApplication::GetAlignerModel()
{
    return m_alignerModel.get();
}

IReportManager* TarvellApplication::GetReportManager()
{
    return m_reportManager.get();
}

IAlignmentDatabaseManager* TarvellApplication::GetAlignmentDatabaseManager()
{
    return m_alignmentDatabaseManager.get();
}

IBuzzerDriver* TarvellApplication::GetBuzzerDriver()
{
    return m_buzzerDriver.get();
}

IPowerModel* TarvellApplication::GetPowerModel()
{
    return m_powerModel.get();
}

IPdfRendererModel* TarvellApplication::GetHelpPdfModel()
{
    return m_helpPdfModel.get();
}

QString TarvellApplication::GetVersionString()
{
    return m_versionString;
}

QVersionNumber TarvellApplication::GetVersion()
{
    return m_version;
}

IBluetoothController* TarvellApplication::GetBluetoothController()
{
    return m_bluetoothController.get();
}

IHeight* TarvellApplication::GetHeight()
{
    return m_height.get();
}

IFirmwareUpgradeModel* TarvellApplication::GetFirmwareUpgradeModel()
{
    return m_firmwareUpgradeModel.get();
}

IRevisionManager* TarvellApplication::GetRevisionManager()
{
    return m_revisionManager.get();
}

IMCULinkManager* TarvellApplication::GetMCULinkManager()
{
    return m_mcuLinkManager.get();
}

IManufacturerCalibrationModel* TarvellApplication::GetManufacturerCalibrationModel()
{
    return m_manufacturerCalibrationModel.get();
}

IInformationFormatterModel* TarvellApplication::GetInformationFormatter()
{
    return m_informationFormatter.get();
}

// The returned pointer stays owned by the application; callers must not delete it.
ICommand* TarvellApplication::GetCommand(int id)
{
    // value() rather than operator[]: looking up an unknown identifier must not add an
    // empty entry to the map.
    return m_commands.value(id, nullptr);
}

IReportMeasurementManager* TarvellApplication::GetReportMeasurementManager()
{
    return m_reportMeasurementManager.get();
}

IBluetoothPeripheralModel* TarvellApplication::GetBluetoothPeripheralModel()
{
    return m_bluetoothPeripheralModel.get();
}

ILogManager* TarvellApplication::GetLogManager()
{
    return m_logManager.get();
}

ISitePreloaderModel* TarvellApplication::GetSitePreloaderModel()
{
    return m_sitePreloaderModel.get();
}

IPathPreloaderModel* TarvellApplication::GetPathPreloaderModel()
{
    return m_pathPreloaderModel.get();
}

IReportRowFormatter* TarvellApplication::GetReportRowFormatter()
{
    return m_reportRowFormatter.get();
}

IGnssCalibrationManager* TarvellApplication::GetGnssCalibrationManager()
{
    return m_gnssCalibrationManager.get();
}

INoteManager* TarvellApplication::GetNoteManager()
{
    return m_noteManager.get();
}

IJobManager* TarvellApplication::GetJobManager()
{
    return m_jobManager.get();
}

IFilterManager* TarvellApplication::GetFilterManager()
{
    return m_filterManager.get();
}

IRestServerModel* TarvellApplication::GetRestServerModel()
{
    return m_restServerModel.get();
}

IJobParserModel* TarvellApplication::GetJobParserModel()
{
    return m_jobParserModel.get();
}

ISyncfileModel* TarvellApplication::GetSyncfileModel()
{
    return m_syncfileModel.get();
}

IFileManagerModel* TarvellApplication::GetFileManagerModel()
{
    return m_fileManagerModel.get();
}

IMetadataManager* TarvellApplication::GetMetadataManager()
{
    return m_metadataManager.get();
}

// A null command returns early, so any command already under that identifier is kept. Otherwise
// the old command is deleted and the new one replaces it. For example, registering twice under 5
// leaves the map size unchanged, with only the second command held.
void TarvellApplication::RegisterCommand(int id, std::unique_ptr<Command> command)
{
    if (!command)
        return;
    delete m_commands.value(id, nullptr);
    m_commands.insert(id, command.release());
}

// This counts map entries, not registrations: re-registering an identifier does not raise it, and
// a null registration adds nothing.
int TarvellApplication::RegisteredCommandCount() const
{
    return m_commands.size();
}
