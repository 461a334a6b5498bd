#include "TarvellApplication.h"

#include "Command.h"
#include "Height.h"
#include "PreferencesModel.h"

#include <QCoreApplication>

TarvellApplication::TarvellApplication()
    : m_version(2, 12, 15)
    , m_versionString(QStringLiteral("2.12.15"))
    , m_preferencesModel(std::make_unique<PreferencesModel>())
    , m_height(std::make_unique<Height>(0.0, HeightSource::Unknown))
{
    // The command objects are registered here with RegisterCommand, one per command
    // class, as the command library provides them.
}

TarvellApplication::~TarvellApplication()
{
    qDeleteAll(m_commands);
    m_commands.clear();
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
    return nullptr;
}

IViewManager* TarvellApplication::GetViewManager()
{
    return nullptr;
}

IBatteryModel* TarvellApplication::GetBatteryModel()
{
    return nullptr;
}

IGpsModel* TarvellApplication::GetGpsModel()
{
    return nullptr;
}

IOrientationModel* TarvellApplication::GetOrientationModel()
{
    return nullptr;
}

IAccelerometerModel* TarvellApplication::GetAccelerometerModel()
{
    return nullptr;
}

IAlignerModel* TarvellApplication::GetAlignerModel()
{
    return nullptr;
}

IReportManager* TarvellApplication::GetReportManager()
{
    return nullptr;
}

IAlignmentDatabaseManager* TarvellApplication::GetAlignmentDatabaseManager()
{
    return nullptr;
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

    // Whatever a job put in force goes back to the technician's own values.
    if (m_preferencesModel)
        m_preferencesModel->RestoreAlignmentSettings();

    // The shared height and the commands stay until the process ends.
    m_preferencesModel.reset();

    QCoreApplication::quit();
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
    return nullptr;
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
