#include "TarvellApplication.h"

#include "AlignerModel.h"
#include "AlignmentDatabaseManager.h"
#include "BatteryModel.h"
#include "Command.h"
#include "CoordinateConversionLog.h"
#include "Height.h"
#include "IAlignmentDatabase.h"
#include "LogManager.h"
#include "OrientationModel.h"
#include "PathManager.h"
#include "PreferencesModel.h"

#include <QCoreApplication>

#include <initializer_list>

TarvellApplication::TarvellApplication()
    : m_version(2, 12, 15)
    , m_versionString(QStringLiteral("2.12.15"))
    , m_height(std::make_unique<Height>(0.0, HeightSource::Unknown))
{
    // The sub-models that are part of the application so far, in the order of the
    // start-up.
    m_pathManager = std::make_unique<PathManager>();
    m_alignmentDatabaseManager = std::make_unique<AlignmentDatabaseManager>();
    m_preferencesModel = std::make_unique<PreferencesModel>();
    m_batteryModel = std::make_unique<BatteryModel>();
    m_orientationModel = std::make_unique<OrientationModel>();
    m_alignerModel = std::make_unique<AlignerModel>();
    m_logManager = std::make_unique<LogManager>();
    // What the coordinate conversions have to tell (a geoid replaced by another) goes
    // into the application log.
    MSP::CCS::CoordinateConversionLog::setHandler(
        [log = m_logManager.get()](const QString& line) { log->AppendToLog(line); });

    // The command objects are registered here with RegisterCommand, one per command
    // class, as the command library provides them.
}

TarvellApplication::~TarvellApplication()
{
    // Whatever is still held goes in the reverse of its creation: the commands, then the
    // log, then the sub-models that a shutdown deletes.
    if (!m_shutDown)
        ShutDownSubModels();
    qDeleteAll(m_commands);
    m_commands.clear();
    MSP::CCS::CoordinateConversionLog::setHandler(nullptr);
    m_logManager.reset();
    DeleteSubModels();
}

// The GUI animation tick is run by the main window of the view manager. No view manager
// is part of the application yet, so a subscription has nowhere to go and is dropped.
void TarvellApplication::SubscribeForAnimationTimerTicks(IAnimationTimerRecipient* /*recipient*/)
{
}

void TarvellApplication::UnSubscribeFromAnimationTimerTicks(IAnimationTimerRecipient* /*recipient*/)
{
}

IPreferencesModel* TarvellApplication::GetPreferencesModel()
{
    return m_preferencesModel.get();
}

IWifiHotspotModel* TarvellApplication::GetWifiHotspotModel()
{
    return nullptr;
}

IPathManager* TarvellApplication::GetPathManager()
{
    return m_pathManager.get();
}

IViewManager* TarvellApplication::GetViewManager()
{
    return nullptr;
}

IBatteryModel* TarvellApplication::GetBatteryModel()
{
    return m_batteryModel.get();
}

IGpsModel* TarvellApplication::GetGpsModel()
{
    return nullptr;
}

IOrientationModel* TarvellApplication::GetOrientationModel()
{
    return m_orientationModel.get();
}

IAccelerometerModel* TarvellApplication::GetAccelerometerModel()
{
    return nullptr;
}

IAlignerModel* TarvellApplication::GetAlignerModel()
{
    return m_alignerModel.get();
}

IReportManager* TarvellApplication::GetReportManager()
{
    return nullptr;
}

IAlignmentDatabaseManager* TarvellApplication::GetAlignmentDatabaseManager()
{
    return m_alignmentDatabaseManager.get();
}

IBuzzerDriver* TarvellApplication::GetBuzzerDriver()
{
    return nullptr;
}

IPowerModel* TarvellApplication::GetPowerModel()
{
    return nullptr;
}

IPdfRendererModel* TarvellApplication::GetHelpPdfModel()
{
    return nullptr;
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
    return nullptr;
}

IHeight* TarvellApplication::GetHeight()
{
    return m_height.get();
}

IFirmwareUpgradeModel* TarvellApplication::GetFirmwareUpgradeModel()
{
    return nullptr;
}

IRevisionManager* TarvellApplication::GetRevisionManager()
{
    return nullptr;
}

IMCULinkManager* TarvellApplication::GetMCULinkManager()
{
    return nullptr;
}

IManufacturerCalibrationModel* TarvellApplication::GetManufacturerCalibrationModel()
{
    return nullptr;
}

IInformationFormatterModel* TarvellApplication::GetInformationFormatter()
{
    return nullptr;
}

void TarvellApplication::ShutdownApplication()
{
    // The first request released the sub-models; a second one (another interrupt, or the
    // window closing after one) must not touch them.
    if (m_shutDown)
        return;
    m_shutDown = true;

    // The data partition is in use while the technician's settings are stored.
    m_pathManager->LockStorage();
    // Whatever a job put in force goes back to the technician's own values, so that those
    // are what is stored.
    m_preferencesModel->RestoreAlignmentSettings();
    if (IAlignmentDatabase* database = m_alignmentDatabaseManager->GetDatabase()) {
        database->SavePreferences(m_preferencesModel.get());
        database->StoreInputContents(m_alignerModel.get());
    }
    m_pathManager->UnlockStorage();

    ShutDownSubModels();
    // The log, the shared height and the commands stay until the process ends. The log's
    // mirror stopped with its shutdown, and the getters of the deleted sub-models give
    // null from now on, so nothing left reaches a deleted object.
    DeleteSubModels();

    QCoreApplication::quit();
}

void TarvellApplication::ShutDownSubModels()
{
    for (IApplicationSubModel* subModel : std::initializer_list<IApplicationSubModel*>{
             m_alignerModel.get(), m_orientationModel.get(), m_batteryModel.get(), m_alignmentDatabaseManager.get(),
             m_logManager.get(), m_pathManager.get()}) {
        if (subModel)
            subModel->Shutdown();
    }
}

void TarvellApplication::DeleteSubModels()
{
    m_alignerModel.reset();
    m_orientationModel.reset();
    m_batteryModel.reset();
    m_preferencesModel.reset();
    m_alignmentDatabaseManager.reset();
    m_pathManager.reset();
}

ICommand* TarvellApplication::GetCommand(int id)
{
    // value() rather than operator[]: looking up an unknown identifier must not add an
    // empty entry to the map.
    return m_commands.value(id, nullptr);
}

IReportMeasurementManager* TarvellApplication::GetReportMeasurementManager()
{
    return nullptr;
}

IBluetoothPeripheralModel* TarvellApplication::GetBluetoothPeripheralModel()
{
    return nullptr;
}

ILogManager* TarvellApplication::GetLogManager()
{
    return m_logManager.get();
}

ISitePreloaderModel* TarvellApplication::GetSitePreloaderModel()
{
    return nullptr;
}

IPathPreloaderModel* TarvellApplication::GetPathPreloaderModel()
{
    return nullptr;
}

IReportRowFormatter* TarvellApplication::GetReportRowFormatter()
{
    return nullptr;
}

IGnssCalibrationManager* TarvellApplication::GetGnssCalibrationManager()
{
    return nullptr;
}

INoteManager* TarvellApplication::GetNoteManager()
{
    return nullptr;
}

IJobManager* TarvellApplication::GetJobManager()
{
    return nullptr;
}

IFilterManager* TarvellApplication::GetFilterManager()
{
    return nullptr;
}

IRestServerModel* TarvellApplication::GetRestServerModel()
{
    return nullptr;
}

IJobParserModel* TarvellApplication::GetJobParserModel()
{
    return nullptr;
}

ISyncfileModel* TarvellApplication::GetSyncfileModel()
{
    return nullptr;
}

IFileManagerModel* TarvellApplication::GetFileManagerModel()
{
    return nullptr;
}

IMetadataManager* TarvellApplication::GetMetadataManager()
{
    return nullptr;
}

void TarvellApplication::RegisterCommand(int id, std::unique_ptr<Command> command)
{
    if (!command)
        return;
    delete m_commands.value(id, nullptr);
    m_commands.insert(id, command.release());
}

int TarvellApplication::RegisteredCommandCount() const
{
    return m_commands.size();
}
