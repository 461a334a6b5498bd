#include "ReportManager.h"

#include "PartitionFiles.h"
#include "CdmReportGenerator.h"
#include "CsvReportGenerator.h"
#include "PdfReportGenerator.h"
#include "ReportSortEntry.h"
#include "ReportTarget.h"
#include "SaveSteps.h"
#include "ShellCommand.h"
#include "StorageLockGuard.h"
#include "SystemClockEffect.h"

#include "AntennaAlignmentPdfReportData.h"
#include "AntennaAlignmentReportData.h"
#include "AzimuthOffsetSetting.h"
#include "IAlignerModel.h"
#include "IAlignmentDatabase.h"
#include "IAlignmentDatabaseManager.h"
#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "IEnumeratedSetting.h"
#include "IFilterManager.h"
#include "IGpsModel.h"
#include "IJob.h"
#include "IJobManager.h"
#include "ILogManager.h"
#include "INoteManager.h"
#include "INumericSetting.h"
#include "IOrientationModel.h"
#include "IPathManager.h"
#include "IPreferencesModel.h"
#include "IReportMeasurementManager.h"
#include "IReportSelector.h"
#include "ISyncfileModel.h"
#include "IULongSetting.h"
#include "IViewManager.h"
#include "MeasurementOptions.h"
#include "PathAlignmentPdfReportData.h"
#include "PathAlignmentReportData.h"
#include "PathInformation.h"
#include "ScreenshotFiles.h"
#include "SiteInformation.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>

#include <algorithm>

namespace
{
const int SyncTimeoutMs = 10000;
const int ScreenshotQuality = 65;
}

// What every save reads once, before it branches on site or path.
struct ReportManager::SaveContext
{
    IPathManager* paths = nullptr;
    IAlignmentDatabase* database = nullptr;
    IPreferencesModel* preferences = nullptr;
    IAlignerModel* aligner = nullptr;
    bool tiltInverted = false;
    QString workOrderId;
};

ReportManager::ReportManager()
    : m_pdfReportGenerator(std::make_unique<PdfReportGenerator>())
    , m_csvReportGenerator(std::make_unique<CsvReportGenerator>())
    , m_cdmReportGenerator(std::make_unique<CdmReportGenerator>())
    , m_capturedHeight(std::make_unique<Height>(0.0, HeightSource::Unknown))
{
}

ReportManager::~ReportManager()
{
    // The generators go in the order they were made: PDF, CSV, CDM.
    m_pdfReportGenerator.reset();
    m_csvReportGenerator.reset();
    m_cdmReportGenerator.reset();
}

void ReportManager::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_pdfReportGenerator->Construct(applicationModel);
    m_csvReportGenerator->Construct(applicationModel);
    m_cdmReportGenerator->Construct(applicationModel);
}

void ReportManager::Shutdown()
{
    m_pdfReportGenerator->Shutdown();
}

IPathManager* ReportManager::Paths() const
{
    return m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
}

IAlignmentDatabase* ReportManager::Database() const
{
    IAlignmentDatabaseManager* databases =
        m_applicationModel ? m_applicationModel->GetAlignmentDatabaseManager() : nullptr;
    return databases ? databases->GetDatabase() : nullptr;
}

void ReportManager::LogError(const QString& message, int line) const
{
    if (ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr)
        log->LogError(message, "reportmanager", line);
}

ICdmReportGenerator* ReportManager::GetCdmReportGenerator()
{
    return m_cdmReportGenerator.get();
}

bool ReportManager::WriteJobCdm(IJob* job)
{
    return m_cdmReportGenerator->WriteJobCdm(job);
}

void ReportManager::SetSaveStatus(int status)
{
    m_saveStatus = status;
}

int ReportManager::SaveStatus()
{
    return m_saveStatus;
}

// ---------------------------------------------------------------------------------------
// Capture

bool ReportManager::CaptureScreenshot()
{
    IViewManager* views = m_applicationModel ? m_applicationModel->GetViewManager() : nullptr;
    std::unique_ptr<QImage> image(views ? views->TakeScreenshot() : nullptr);
    m_screenshot = std::move(image);
    return m_screenshot != nullptr;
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

    // A height the chosen source cannot give is stored as 0.0 of that source, never as
    // the height of the measurement captured before.
    m_capturedHeight = std::make_unique<Height>(0.0, HeightSource::Unknown);
    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    IEnumeratedSetting* sourceSetting = preferences ? preferences->GetHeightSourceSetting() : nullptr;
    IEnumeratedSettingValue* source = sourceSetting ? sourceSetting->GetCurrentValue() : nullptr;
    if (source) {
        const HeightSource key = static_cast<HeightSource>(source->KeyValue());
        m_capturedHeight->SetActiveHeightSourceByKey(key);
        bool valid = false;
        const double value = height->HeightValueByKey(key, &valid);
        if (valid)
            m_capturedHeight->SetActiveSourceHeight(value);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Save

bool ReportManager::SaveScreenshotImage(IAlignmentReportData* stored, IAlignmentInformation* information)
{
    IPathManager* paths = Paths();
    if (!stored || !information || !m_screenshot || !paths || !paths->HasFreeSpace())
        return false;
    const QString path = paths->GetReportDirectory(information, true).filePath(stored->ScreenShotFilename());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The measurement stays saved without its picture: the reports show an empty slot.
    if (!m_screenshot->save(&buffer, "JPG", ScreenshotQuality) ||
        !PartitionFiles::Write(PartitionFiles::Root(paths), path, bytes))
        LogError(QStringLiteral("Could not write the screenshot ") + path, __LINE__);
    else
        SaveSteps::Passed(SaveStep::ScreenshotWritten);
    return true;
}

bool ReportManager::SyncStorage()
{
    bool finished = false;
    ShellCommand::Run(QByteArrayLiteral("sync"), SyncTimeoutMs, &finished);
    return finished;
}

QDateTime ReportManager::MeasurementTime()
{
    IGpsModel* gps = m_applicationModel->GetGpsModel();
    IGeolocation* live = gps ? gps->GetGeolocation() : nullptr;
    if (live && live->DateAndTimeIsValid())
        return live->DateAndTime();
    // Without a receiver date the clock the receiver last set is the best there is; a
    // stale receiver date would file the measurement under another day.
    std::int64_t seconds = 0;
    if (DeviceEffects::Clock().Get().Now(&seconds))
        return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return QDateTime::currentDateTimeUtc();
}

QString ReportManager::SelectedWorkOrderId()
{
    IJobManager* jobs = m_applicationModel->GetJobManager();
    IJob* job = jobs ? jobs->SelectedJob() : nullptr;
    IAlignerModel* aligner = m_applicationModel->GetAlignerModel();
    if (job && aligner && aligner->IsJobMode())
        return job->WorkOrderId();
    return QString();
}

bool ReportManager::ClearSyncMarkers(IAlignmentInformation* information, const QString& cdmFileName)
{
    ISyncfileModel* sync = m_applicationModel->GetSyncfileModel();
    if (!sync || !sync->ClearReportSyncMarkers(information, cdmFileName)) {
        LogError(QStringLiteral("A sync marker of the reports of ") + information->SiteOrPathName() +
                     QStringLiteral(" could not be removed; they are not rewritten"),
                 __LINE__);
        return false;
    }
    SaveSteps::Passed(SaveStep::MarkersCleared);
    return true;
}

bool ReportManager::WriteReports(ReportTarget& target, IAlignmentReportData* measurement, const QDir& folder,
                                 const QString& workOrderId, bool writeResultFile)
{
    // The reports about to be written are pending again before the first of them changes:
    // the office cannot keep a report marked as fetched that the disk no longer holds, and
    // if the save stops part-way it only fetches an unchanged report again. A marker that
    // stays would mark a new report as fetched: nothing is written then. A result file
    // that is not written keeps its marker.
    const QString cdmName = writeResultFile ? target.CdmFileName(*m_cdmReportGenerator, workOrderId) : QString();
    if (!ClearSyncMarkers(target.Information(), cdmName))
        return false;
    // Each generator gets its own copy of the work-order identifier: the PDF and CSV ones
    // may replace theirs with the work order that names the site.
    return target.WritePdf(*m_pdfReportGenerator, folder, workOrderId) &&
           target.WriteCsv(*m_csvReportGenerator, folder, workOrderId) &&
           (!writeResultFile || target.WriteCdm(*m_cdmReportGenerator, measurement, folder, workOrderId));
}

bool ReportManager::SaveMeasurement(QString& error)
{
    error.clear();
    IPathManager* paths = Paths();
    StorageLockGuard lock(paths);
    if (paths && !lock) {
        error = QStringLiteral("Read/Write currently disabled");
        return false;
    }
    if (!m_applicationModel) {
        error = QStringLiteral("Database/storage not available.");
        return false;
    }

    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    IEnumeratedSetting* sourceSetting = preferences ? preferences->GetHeightSourceSetting() : nullptr;
    IEnumeratedSettingValue* source = sourceSetting ? sourceSetting->GetCurrentValue() : nullptr;
    IHeight* shared = m_applicationModel->GetHeight();
    if (shared && source)
        shared->SetActiveHeightSourceByKey(static_cast<HeightSource>(source->KeyValue()));

    SaveContext save;
    save.paths = paths;
    save.database = Database();
    save.preferences = preferences;
    save.aligner = m_applicationModel->GetAlignerModel();
    if (!save.paths || !save.database || !save.preferences || !save.aligner) {
        error = QStringLiteral("Database/storage not available.");
        return false;
    }
    save.tiltInverted = preferences->GetTiltDisplayInvertedSetting()->GetValue();
    save.workOrderId = SelectedWorkOrderId();

    bool saved = false;
    switch (static_cast<int>(save.aligner->GetMode())) {
    case 0:
        FinishJournal(false);
        saved = SaveSiteMeasurement(save, error);
        break;
    case 1:
        FinishJournal(false);
        saved = SavePathMeasurement(save, error);
        break;
    default: return false;
    }
    lock.Release();
    if (saved) {
        if (INoteManager* notes = m_applicationModel->GetNoteManager())
            notes->ClearNote();
    }
    return saved;
}

namespace
{
float AzimuthOffset(IPreferencesModel* preferences)
{
    auto* offset = dynamic_cast<AzimuthOffsetSetting*>(preferences->GetAzimuthOffsetSetting()->GetCurrentValue());
    return offset ? offset->OffsetInDegrees() : 0.0f;
}

// The note that goes with the measurement: one that cannot stand in a report (a comma or
// a line break) is left out rather than stopping the save.
QString ValidNote(IApplicationModel* application)
{
    INoteManager* notes = application->GetNoteManager();
    bool valid = false;
    const QString note = notes ? notes->GetNote(&valid) : QString();
    return valid ? note : QString();
}

SaveJournal::Entry SiteEntry(SaveJournal::Entry::Kind kind, ISiteInformation* site, const QString& workOrderId,
                             const QDateTime& time)
{
    SaveJournal::Entry entry;
    entry.kind = kind;
    entry.mode = AlignmentInformationType::Site;
    entry.identifier = site->SiteIdentifier();
    entry.sector = site->SectorIdentifier();
    entry.antenna = site->AntennaPosition();
    entry.workOrderId = workOrderId;
    entry.measuredAt = QDateTime::fromSecsSinceEpoch(time.toSecsSinceEpoch(), Qt::UTC);
    return entry;
}

SaveJournal::Entry PathEntry(SaveJournal::Entry::Kind kind, IPathInformation* path, const QString& workOrderId,
                             const QDateTime& time)
{
    SaveJournal::Entry entry;
    entry.kind = kind;
    entry.mode = AlignmentInformationType::Path;
    entry.identifier = path->PathIdentifier();
    entry.workOrderId = workOrderId;
    entry.measuredAt = QDateTime::fromSecsSinceEpoch(time.toSecsSinceEpoch(), Qt::UTC);
    return entry;
}
}

bool ReportManager::SaveSiteMeasurement(SaveContext& save, QString& error)
{
    ISiteInformation* site = save.aligner->GetSiteInformation();
    if (!site) {
        error = QStringLiteral("Site information must be specified.");
        return false;
    }
    const float azimuthOffset = AzimuthOffset(save.preferences);
    // The stored record refers to a copy, so that a new target entered while the save runs
    // cannot change what is stored.
    SiteInformation copy(*site);
    const QString note = ValidNote(m_applicationModel);
    const unsigned long rollPrecision = save.preferences->GetRollPrecisionSetting()->GetValue();
    const float azimuthThreshold = static_cast<float>(save.preferences->GetAzimuthThresholdSetting()->GetValue());
    const float tiltThreshold = static_cast<float>(save.preferences->GetTiltThresholdSetting()->GetValue());
    const float rollThreshold = static_cast<float>(save.preferences->GetRollThresholdSetting()->GetValue());
    MeasurementOptions options(azimuthOffset, save.tiltInverted, azimuthThreshold, tiltThreshold, rollThreshold,
                               -1.0f, note, rollPrecision);
    const QDateTime time = MeasurementTime();

    // The report folder exists before the measurement does, so that the next start's
    // clean-up never takes a new site for one whose folder was deleted; the journal entry
    // is on the disk before the database changes, or nothing is stored. The entry stays
    // when the save does not get through its reports: the next start, or the next save,
    // writes them.
    const QDir folder = save.paths->GetReportDirectory(&copy, true);
    if (!folder.exists()) {
        LogError(QStringLiteral("The report folder could not be made: ") + folder.absolutePath(), __LINE__);
        return false;
    }
    const SaveJournal::Entry entry = SiteEntry(SaveJournal::Entry::Kind::Save, &copy, save.workOrderId, time);
    if (!BeginJournalEntry(save.paths, entry))
        return false;
    std::unique_ptr<AntennaAlignmentReportData> stored(save.database->SaveAlignmentReportData(
        &copy, &m_capturedGeolocation, &m_capturedOrientation, m_capturedHeight.get(), time, &options));
    if (!stored) {
        NotifyObserversOfChange();
        return false;
    }
    SaveSteps::Passed(SaveStep::MeasurementStored);
    SaveScreenshotImage(stored.get(), site);
    // From here on the reports look for each screenshot once.
    ScreenshotFiles::Scope screenshots;
    ReportTarget reports(entry, save.database);
    if (!WriteReports(reports, stored.get(), folder, save.workOrderId))
        return false;
    stored.reset();

    FinishSave(entry);
    return true;
}

bool ReportManager::SavePathMeasurement(SaveContext& save, QString& error)
{
    IPathInformation* path = save.aligner->GetPathInformation();
    if (!path) {
        error = QStringLiteral("Path information must be specified.");
        return false;
    }
    const float azimuthOffset = AzimuthOffset(save.preferences);
    const QString note = ValidNote(m_applicationModel);
    const float azimuthThreshold = static_cast<float>(save.preferences->GetAzimuthThresholdSetting()->GetValue());
    const float tiltThreshold = static_cast<float>(save.preferences->GetTiltThresholdSetting()->GetValue());
    float pathLengthThreshold = -1.0f;
    if (save.preferences->GetPathLengthThresholdEnabledSetting()->GetValue())
        pathLengthThreshold = static_cast<float>(save.preferences->GetPathLengthThresholdSetting()->GetValue());
    MeasurementOptions options(azimuthOffset, save.tiltInverted, azimuthThreshold, tiltThreshold, 0.0f,
                               pathLengthThreshold, note, 0);
    const QDateTime time = MeasurementTime();

    const QDir folder = save.paths->GetReportDirectory(path, true);
    if (!folder.exists()) {
        LogError(QStringLiteral("The report folder could not be made: ") + folder.absolutePath(), __LINE__);
        return false;
    }
    const SaveJournal::Entry entry = PathEntry(SaveJournal::Entry::Kind::Save, path, save.workOrderId, time);
    if (!BeginJournalEntry(save.paths, entry))
        return false;
    std::unique_ptr<PathAlignmentReportData> stored(
        save.database->SavePathReportData(path, &m_capturedGeolocation, save.aligner->GetTargetOrientation(),
                                          &m_capturedOrientation, m_capturedHeight.get(), time, &options));
    if (!stored) {
        NotifyObserversOfChange();
        return false;
    }
    SaveSteps::Passed(SaveStep::MeasurementStored);
    SaveScreenshotImage(stored.get(), path);
    ScreenshotFiles::Scope screenshots;
    ReportTarget reports(entry, save.database);
    if (!WriteReports(reports, stored.get(), folder, save.workOrderId))
        return false;
    stored.reset();

    FinishSave(entry);
    return true;
}

void ReportManager::FinishSave(const SaveJournal::Entry& entry)
{
    NotifyObserversOfChange();
    SyncStorage();
    SaveSteps::Passed(SaveStep::Synced);
    EndJournalEntry(Paths(), entry);
    // Earlier saves of the same result file left unfinished are covered now: finishing
    // them later would put an older measurement back in it.
    SettleCoveredEntries(Paths(), {entry});
    if (IJobManager* jobs = m_applicationModel->GetJobManager())
        jobs->RefreshJobCompletion();
}

// ---------------------------------------------------------------------------------------
// Report lists

qint64 ReportManager::LatestSiteMeasurementTime(AntennaAlignmentPdfReportData* report)
{
    qint64 latest = 0;
    if (!report || !report->AlignmentData())
        return latest;
    for (IAntennaAlignmentReportData* measurement : *report->AlignmentData())
        if (measurement)
            latest = std::max(latest, measurement->Time().toMSecsSinceEpoch());
    return latest;
}

qint64 ReportManager::LatestPathMeasurementTime(PathAlignmentPdfReportData* report)
{
    qint64 latest = 0;
    if (!report || !report->PathData())
        return latest;
    for (IPathAlignmentReportData* measurement : *report->PathData())
        if (measurement)
            latest = std::max(latest, measurement->Time().toMSecsSinceEpoch());
    return latest;
}

template <class Entry>
QVector<QString> ReportManager::SortedReportNames(const QVector<QString>& identifiers, const Entry& entryOf)
{
    IFilterManager* filters = m_applicationModel ? m_applicationModel->GetFilterManager() : nullptr;
    const QString filter = filters ? filters->GetFilter() : QString();
    QVector<ReportSortEntry> entries;
    for (const QString& identifier : identifiers)
        if (identifier.indexOf(filter, 0, Qt::CaseSensitive) >= 0)
            entries.append(entryOf(identifier));
    std::sort(entries.begin(), entries.end(), CompareReportEntries);
    QVector<QString> names;
    names.reserve(entries.size());
    for (const ReportSortEntry& entry : entries)
        names.append(entry.name);
    return names;
}

QVector<QString> ReportManager::GetSiteReportNames()
{
    IAlignmentDatabase* database = Database();
    if (!database)
        return {};
    // A report the database cannot read keeps its name, last in the list, so that the
    // technician can still see and delete it.
    return SortedReportNames(database->GetSiteIdentifiers(), [database](QString identifier) {
        std::unique_ptr<AntennaAlignmentPdfReportData> report(database->GetAlignmentReportDataForSite(identifier));
        return ReportSortEntry{identifier, LatestSiteMeasurementTime(report.get())};
    });
}

QVector<QString> ReportManager::GetPathReportNames()
{
    IAlignmentDatabase* database = Database();
    if (!database)
        return {};
    return SortedReportNames(database->GetPathIdentifiers(), [database](const QString& identifier) {
        std::unique_ptr<PathAlignmentPdfReportData> report(database->GetPathAlignmentReportDataForSite(identifier));
        return ReportSortEntry{identifier, LatestPathMeasurementTime(report.get())};
    });
}

// ---------------------------------------------------------------------------------------
// Deletion

void ReportManager::EndDeletion(const SaveJournal::Entry* entry)
{
    SyncStorage();
    if (entry) {
        SaveSteps::Passed(SaveStep::Synced);
        EndJournalEntry(Paths(), *entry);
    }
    if (IJobManager* jobs = m_applicationModel->GetJobManager())
        jobs->RefreshJobCompletion();
}

bool ReportManager::DeleteSelectedReport()
{
    IPathManager* paths = Paths();
    StorageLockGuard lock(paths);
    if (!lock)
        return false;
    FinishJournal(false);
    IReportMeasurementManager* browser = m_applicationModel->GetReportMeasurementManager();
    IReportSelector* selector = browser ? browser->GetReportSelector() : nullptr;
    IAlignmentDatabase* database = Database();
    if (selector && database) {
        switch (selector->SelectedReportMode()) {
        case ReportMode::Site: {
            QString name = selector->SelectedSiteID();
            std::unique_ptr<AntennaAlignmentPdfReportData> report(database->GetAlignmentReportDataForSite(name));
            if (report)
                m_pdfReportGenerator->DeleteSiteScreenshots(report.get());
            QString allSectors;
            database->DeleteReportsBySiteAndSector(name, allSectors);
            // The selector still names the report while its PDF goes.
            m_pdfReportGenerator->DeleteSelectedPdfReport();
            if (report) {
                const QDir folder = paths->GetReportDirectory(static_cast<IPdfReportData*>(report.get()));
                m_csvReportGenerator->DeleteCsvReport(report.get(), folder);
                m_cdmReportGenerator->RemoveCdmFiles(report.get(), folder);
                paths->RemoveReportDirectory(static_cast<IPdfReportData*>(report.get()));
            }
            selector->UpdateSelectedSiteID(QString());
            report.reset();
            NotifyObserversOfChange();
            break;
        }
        case ReportMode::Path: {
            QString name = selector->SelectedPathID();
            std::unique_ptr<PathAlignmentPdfReportData> report(database->GetPathAlignmentReportDataForSite(name));
            if (report)
                m_pdfReportGenerator->DeletePathScreenshots(report.get());
            database->DeleteReportsByPath(name);
            if (report) {
                const QDir folder = paths->GetReportDirectory(static_cast<IPdfReportData*>(report.get()));
                m_csvReportGenerator->DeleteCsvReport(report.get(), folder);
                m_cdmReportGenerator->RemoveCdmFiles(report.get(), folder);
            }
            m_pdfReportGenerator->DeleteSelectedPdfReport();
            if (report)
                paths->RemoveReportDirectory(static_cast<IPdfReportData*>(report.get()));
            selector->UpdatedSelectedPathID(QString());
            report.reset();
            NotifyObserversOfChange();
            break;
        }
        default:
            break;
        }
    }
    EndDeletion(nullptr);
    return false;
}

bool ReportManager::DeleteMeasurement()
{
    IPathManager* paths = Paths();
    StorageLockGuard lock(paths);
    if (!lock)
        return false;
    IReportMeasurementManager* browser = m_applicationModel->GetReportMeasurementManager();
    IAlignmentDatabase* database = Database();
    if (!browser || !database) {
        EndDeletion(nullptr);
        return false;
    }
    FinishJournal(false);
    QString name = browser->CurrentReportName();
    const int index = browser->CurrentMeasurementIndex();
    // The measurement at the browser's place, named for the journal: its antenna or path,
    // its time and its screenshot, which holds its key.
    std::unique_ptr<SaveJournal::Entry> entry;
    const ReportMode mode = browser->CurrentReportMode();
    if (mode == ReportMode::Site) {
        std::unique_ptr<AntennaAlignmentPdfReportData> report(database->GetAlignmentReportDataForSite(name));
        QVector<IAntennaAlignmentReportData*>* measurements = report ? report->AlignmentData() : nullptr;
        IAntennaAlignmentReportData* measurement =
            measurements && index >= 0 && index < measurements->size() ? measurements->at(index) : nullptr;
        if (measurement && measurement->SiteInformation()) {
            entry = std::make_unique<SaveJournal::Entry>(SiteEntry(
                SaveJournal::Entry::Kind::Deletion, measurement->SiteInformation(), QString(), measurement->Time()));
            entry->screenshot = measurement->ScreenShotFilename();
        }
    } else if (mode == ReportMode::Path) {
        std::unique_ptr<PathAlignmentPdfReportData> report(database->GetPathAlignmentReportDataForSite(name));
        QVector<IPathAlignmentReportData*>* measurements = report ? report->PathData() : nullptr;
        IPathAlignmentReportData* measurement =
            measurements && index >= 0 && index < measurements->size() ? measurements->at(index) : nullptr;
        if (measurement && measurement->PathInformation()) {
            entry = std::make_unique<SaveJournal::Entry>(PathEntry(
                SaveJournal::Entry::Kind::Deletion, measurement->PathInformation(), QString(), measurement->Time()));
            entry->screenshot = measurement->ScreenShotFilename();
        }
    }
    // The journal names the deletion on the disk before the database changes, or nothing
    // is deleted; the files follow the database, and what a crash or a failed write leaves
    // undone the next save or start finishes.
    if (entry && BeginJournalEntry(paths, *entry)) {
        const bool deleted = mode == ReportMode::Site ? database->DeleteReportsBySiteAndIndex(name, index)
                                                      : database->DeleteReportsByPathAndIndex(name, index);
        if (deleted) {
            SaveSteps::Passed(SaveStep::MeasurementDeleted);
            // The entry stays for the next pass when a report was not written.
            if (!FinishMeasurementDeletion(*entry))
                entry.reset();
            NotifyObserversOfChange();
            browser->ReloadReport();
        } else {
            // The measurement is still stored: its files stay as they are.
            LogError(QStringLiteral("Could not delete the measurement from the database"), __LINE__);
            EndJournalEntry(paths, *entry);
            entry.reset();
        }
    } else {
        entry.reset();
    }
    EndDeletion(entry.get());
    return false;
}

bool ReportManager::FinishMeasurementDeletion(const SaveJournal::Entry& entry)
{
    IPathManager* paths = Paths();
    IAlignmentDatabase* database = Database();
    if (!paths || !database)
        return false;
    ReportTarget target(entry, database);
    const QDir folder = target.Folder(paths, false);
    m_pdfReportGenerator->DeleteScreenshotFile(entry.screenshot, folder);
    SaveSteps::Passed(SaveStep::ScreenshotRemoved);
    // A report that cannot be read again keeps its files as they are, until a later pass
    // over the journal reads it.
    if (!target.Readable())
        return false;
    if (target.Measurements().isEmpty()) {
        // The site's or path's last measurement: its reports go, and the site or path
        // with them.
        target.RemoveEverything(*m_pdfReportGenerator, *m_csvReportGenerator, *m_cdmReportGenerator, paths, folder);
        return true;
    }
    target.Folder(paths, true);
    // The rewritten reports belong to no work order. A marker that stays would mark them
    // as fetched: nothing is rewritten then.
    if (!ClearSyncMarkers(target.Information(), target.CdmFileName(*m_cdmReportGenerator, QString())))
        return false;
    // Each is written whatever became of the one before.
    const bool cdm = target.ReplaceCdm(*m_cdmReportGenerator, entry.measuredAt, folder);
    const bool pdf = target.WritePdf(*m_pdfReportGenerator, folder, QString());
    const bool csv = target.WriteCsv(*m_csvReportGenerator, folder, QString());
    return cdm && pdf && csv;
}

void ReportManager::RemoveOrphanedReports()
{
    IPathManager* paths = Paths();
    IAlignmentDatabase* database = Database();
    if (!database)
        return;
    StorageLockGuard lock(paths);
    if (!lock)
        return;

    const QVector<QString> sites = database->GetSiteIdentifiers();
    const QVector<QString> pathIds = database->GetPathIdentifiers();
    QVector<QString> goneSites;
    QVector<QString> gonePaths;
    for (const QString& site : sites) {
        SiteInformation information(site, QString(), QString(), 0.0f, 0.0f, 0.0f);
        if (!paths->GetReportDirectory(&information, false).exists())
            goneSites.append(site);
    }
    for (const QString& path : pathIds) {
        PathInformation information(path, 0.0, 0.0, 0.0);
        if (!paths->GetReportDirectory(&information, false).exists())
            gonePaths.append(path);
    }
    // Every folder gone at once is no technician's doing but a partition that came up
    // empty; deleting the measurements then would lose the only copy of the reports.
    const bool anyNamed = !sites.isEmpty() || !pathIds.isEmpty();
    const bool noneExists = goneSites.size() == sites.size() && gonePaths.size() == pathIds.size();
    if (anyNamed && noneExists) {
        LogError(QStringLiteral("No report folder of the database exists; orphaned reports are kept"), __LINE__);
        return;
    }
    for (QString site : goneSites) {
        qDebug().noquote() << QStringLiteral("Deleting site ") + site;
        QString allSectors;
        database->DeleteReportsBySiteAndSector(site, allSectors);
    }
    for (QString path : gonePaths) {
        qDebug().noquote() << QStringLiteral("Deleting path ") + path;
        database->DeleteReportsByPath(path);
    }
}
