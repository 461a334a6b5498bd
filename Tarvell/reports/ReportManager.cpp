#include "ReportManager.h"

#include "CdmReportGenerator.h"
#include "CsvReportGenerator.h"
#include "IAlignmentDatabase.h"
#include "IAlignmentDatabaseManager.h"
#include "IApplicationModel.h"
#include "IPathManager.h"
#include "PathInformation.h"
#include "SiteInformation.h"

#include "AntennaAlignmentReportData.h"
#include "AzimuthOffsetSetting.h"
#include "IAlignerModel.h"
#include "IBooleanSetting.h"
#include "IEnumeratedSetting.h"
#include "IGpsModel.h"
#include "INumericSetting.h"
#include "IOrientationModel.h"
#include "IPreferencesModel.h"
#include "IULongSetting.h"
#include "IViewManager.h"
#include "MeasurementOptions.h"
#include "PathAlignmentReportData.h"

#include <QDebug>

ReportManager::ReportManager()
    : m_csvReportGenerator(std::make_unique<CsvReportGenerator>())
    , m_cdmReportGenerator(std::make_unique<CdmReportGenerator>())
{
}

ReportManager::~ReportManager() = default;

void ReportManager::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_csvReportGenerator->Construct(applicationModel);
    m_cdmReportGenerator->Construct(applicationModel);
}

void ReportManager::Shutdown()
{
}

ICdmReportGenerator* ReportManager::GetCdmReportGenerator()
{
    return m_cdmReportGenerator.get();
}

bool ReportManager::WriteJobCdm(IJob* job)
{
    return m_cdmReportGenerator->WriteJobCdm(job);
}

bool ReportManager::DeleteSelectedReport()
{
    return false;
}

bool ReportManager::DeleteMeasurement()
{
    return false;
}

QVector<QString> ReportManager::GetSiteReportNames()
{
    return {};
}

QVector<QString> ReportManager::GetPathReportNames()
{
    return {};
}

void ReportManager::RemoveOrphanedReports()
{
    IPathManager* paths = m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
    IAlignmentDatabaseManager* databases =
        m_applicationModel ? m_applicationModel->GetAlignmentDatabaseManager() : nullptr;
    if (!paths || !databases || !paths->IsStorageAvailable())
        return;
    IAlignmentDatabase* database = databases->GetDatabase();
    if (!database)
        return;

    paths->LockStorage();
    for (QString site : database->GetSiteIdentifiers()) {
        SiteInformation information(site, QString(), QString(), 0.0f, 0.0f, 0.0f);
        if (paths->GetReportDirectory(&information, false).exists())
            continue;
        qDebug().noquote() << QStringLiteral("Deleting site ") + site;
        QString allSectors;
        database->DeleteReportsBySiteAndSector(site, allSectors);
    }
    for (QString path : database->GetPathIdentifiers()) {
        PathInformation information(path, 0.0, 0.0, 0.0);
        if (paths->GetReportDirectory(&information, false).exists())
            continue;
        qDebug().noquote() << QStringLiteral("Deleting path ") + path;
        database->DeleteReportsByPath(path);
    }
    paths->UnlockStorage();
}

void ReportManager::SetSaveStatus(int status)
{
    m_saveStatus = status;
}

int ReportManager::SaveStatus()
{
    return m_saveStatus;
}

bool ReportManager::CaptureScreenshot()
{
    IViewManager* views = m_applicationModel ? m_applicationModel->GetViewManager() : nullptr;
    if (!views)
        return false;
    std::unique_ptr<QImage> image(views->TakeScreenshot());
    if (!image)
        return false;
    m_screenshot = std::move(image);
    return true;
}

bool ReportManager::CaptureMeasurementValues()
{
    if (!m_applicationModel)
        return false;
    IOrientationModel* orientationModel = m_applicationModel->GetOrientationModel();
    IOrientation* measured = orientationModel ? orientationModel->GetOrientation() : nullptr;
    IGpsModel* gps = m_applicationModel->GetGpsModel();
    IGeolocation* position = gps ? gps->GetGeolocation() : nullptr;
    IHeight* height = m_applicationModel->GetHeight();
    if (!measured || !position || !height)
        return false;

    m_capturedGeolocation.UpdateGeolocation(position->LatitudeInDegreesNorth(), position->LongitudeInDegreesEast(),
                                            position->ElevationInMeters());
    m_capturedOrientation.UpdateOrientation(measured->AzimuthInDegrees(), measured->TiltInDegrees(),
                                            measured->RollInDegrees());

    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    IEnumeratedSetting* sourceSetting = preferences ? preferences->GetHeightSourceSetting() : nullptr;
    IEnumeratedSettingValue* source = sourceSetting ? sourceSetting->GetCurrentValue() : nullptr;
    if (source) {
        HeightSource key = static_cast<HeightSource>(source->KeyValue());
        m_capturedHeight.SetActiveHeightSourceByKey(key);
        bool valid = false;
        double value = height->HeightValueByKey(key, &valid);
        // An unknown height keeps the last one captured rather than storing garbage.
        if (valid)
            m_capturedHeight.SetActiveSourceHeight(value);
    }
    return true;
}

bool ReportManager::SaveScreenshotImage(IAlignmentReportData* stored, IAlignmentInformation* information)
{
    IPathManager* paths = m_applicationModel->GetPathManager();
    if (!stored || !information || !m_screenshot || !paths || !paths->HasFreeSpace())
        return false;
    QDir folder = paths->GetReportDirectory(information, true);
    m_screenshot->save(folder.filePath(stored->ScreenShotFilename()), "JPG", 65);
    return true;
}

bool ReportManager::SaveMeasurement(QString& error)
{
    error.clear();
    IPathManager* paths = m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
    if (paths && !paths->IsStorageAvailable()) {
        error = QStringLiteral("Read/Write currently disabled");
        return false;
    }
    IAlignmentDatabaseManager* databases =
        m_applicationModel ? m_applicationModel->GetAlignmentDatabaseManager() : nullptr;
    IAlignmentDatabase* database = databases ? databases->GetDatabase() : nullptr;
    if (!paths || !database) {
        error = QStringLiteral("Database/storage not available.");
        return false;
    }

    paths->LockStorage();
    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    IAlignerModel* aligner = m_applicationModel->GetAlignerModel();
    IGpsModel* gps = m_applicationModel->GetGpsModel();
    IGeolocation* live = gps ? gps->GetGeolocation() : nullptr;
    if (!preferences || !aligner || !live) {
        error = QStringLiteral("Database/storage not available.");
        paths->UnlockStorage();
        return false;
    }
    if (IHeight* shared = m_applicationModel->GetHeight()) {
        if (IEnumeratedSettingValue* source = preferences->GetHeightSourceSetting()->GetCurrentValue())
            shared->SetActiveHeightSourceByKey(static_cast<HeightSource>(source->KeyValue()));
    }

    bool tiltInverted = preferences->GetTiltDisplayInvertedSetting()->GetValue();
    auto* offset = dynamic_cast<AzimuthOffsetSetting*>(preferences->GetAzimuthOffsetSetting()->GetCurrentValue());
    float azimuthOffset = offset ? offset->OffsetInDegrees() : 0.0f;
    float azimuthThreshold = static_cast<float>(preferences->GetAzimuthThresholdSetting()->GetValue());
    float tiltThreshold = static_cast<float>(preferences->GetTiltThresholdSetting()->GetValue());
    QDateTime time = live->DateAndTime();
    QString note;

    bool saved = false;
    switch (static_cast<int>(aligner->GetMode())) {
    case 0: {
        ISiteInformation* site = aligner->GetSiteInformation();
        if (!site) {
            error = QStringLiteral("Site information must be specified.");
            break;
        }
        // The stored record refers to a copy, so that a new target entered while the
        // save runs cannot change what is stored.
        IOrientation* target = site->TargetOrientation();
        SiteInformation copy(site->SiteIdentifier(), site->SectorIdentifier(), site->AntennaPosition(),
                             target ? target->AzimuthInDegrees() : 0.0f, target ? target->TiltInDegrees() : 0.0f,
                             target ? target->RollInDegrees() : 0.0f);
        unsigned long rollPrecision = preferences->GetRollPrecisionSetting()->GetValue();
        float rollThreshold = static_cast<float>(preferences->GetRollThresholdSetting()->GetValue());
        MeasurementOptions options(azimuthOffset, tiltInverted, azimuthThreshold, tiltThreshold, rollThreshold,
                                   -1.0f, note, rollPrecision);
        std::unique_ptr<AntennaAlignmentReportData> stored(database->SaveAlignmentReportData(
            &copy, &m_capturedGeolocation, &m_capturedOrientation, &m_capturedHeight, time, &options));
        if (stored) {
            SaveScreenshotImage(stored.get(), site);
            saved = true;
        }
        NotifyObserversOfChange();
        break;
    }
    case 1: {
        IPathInformation* path = aligner->GetPathInformation();
        if (!path) {
            error = QStringLiteral("Path information must be specified.");
            break;
        }
        float pathLengthThreshold = -1.0f;
        if (preferences->GetPathLengthThresholdEnabledSetting()->GetValue())
            pathLengthThreshold = static_cast<float>(preferences->GetPathLengthThresholdSetting()->GetValue());
        MeasurementOptions options(azimuthOffset, tiltInverted, azimuthThreshold, tiltThreshold, 0.0f,
                                   pathLengthThreshold, note, 0);
        std::unique_ptr<PathAlignmentReportData> stored(
            database->SavePathReportData(path, &m_capturedGeolocation, aligner->GetTargetOrientation(),
                                         &m_capturedOrientation, &m_capturedHeight, time, &options));
        if (stored) {
            SaveScreenshotImage(stored.get(), path);
            saved = true;
        }
        NotifyObserversOfChange();
        break;
    }
    default:
        break;
    }
    paths->UnlockStorage();
    return saved;
}
