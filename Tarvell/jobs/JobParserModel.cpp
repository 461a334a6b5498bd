#include "JobParserModel.h"

#include "AlignmentSettings.h"
#include "AtomicFile.h"
#include "AzimuthOffsetSetting.h"
#include "CdmFileNames.h"
#include "CdmTimestamp.h"
#include "DatumFormatSetting.h"
#include "Geolocation.h"
#include "IAlignerModel.h"
#include "ICdmReportGenerator.h"
#include "IGpsModel.h"
#include "IPreferencesModel.h"
#include "IReportManager.h"
#include "GeoidFormatSetting.h"
#include "IApplicationModel.h"
#include "ILogManager.h"
#include "IPathManager.h"
#include "Job.h"
#include "PathAlignmentTask.h"
#include "PathInformation.h"
#include "PathSafety.h"
#include "QtJson.h"
#include "SiteAlignmentTask.h"
#include "SiteInformation.h"
#include "StorageLockGuard.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QJsonDocument>

namespace
{
const int JobsFolder = 12;
const QString JobsFileName = QStringLiteral("tarvell-jobs.json");

const QString AntennaAlign = QStringLiteral("AntennaAlign");
const QString MicrowaveAlign = QStringLiteral("MicrowaveAlign");
const QString FeetUnits = QStringLiteral("Feet (ft)");
const double FeetPerMetre = 3.28083989501;

const QString MobileJob = QStringLiteral("mobileJob");
const QString CorvaneJob = QStringLiteral("corvaneJob");
const QLatin1String WorkflowKey("workflow");
const QLatin1String WorkOrderIdKey("workOrderId");
const QLatin1String TestsKey("tests");
const QLatin1String ModifiedKey("jobModifiedOn");
const QLatin1String ChecksumKey("checkSum");

using Kind = PathSafety::IdentifierKind;

QString WorkOrderIdOf(const QJsonObject& job)
{
    return job.value(WorkflowKey).toObject().value(WorkOrderIdKey).toString();
}

// An upload without a fresh date is dated ten seconds after the date it had, so that the
// office sees that the device's copy changed; an unreadable date gives "".
QString LaterByTenSeconds(const QString& date)
{
    return CdmTimestamp::Format(CdmTimestamp::Parse(date).addSecs(10));
}

QString Text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

QJsonObject Configuration(const QJsonValue& test)
{
    return test.toObject().value(QLatin1String("configuration")).toObject();
}

std::unique_ptr<SiteInformation> SiteInformationFromTest(const QJsonObject& configuration)
{
    const QJsonObject target = configuration.value(QLatin1String("target")).toObject();
    return std::make_unique<SiteInformation>(Text(configuration, "siteId"), Text(configuration, "sector"),
                                             Text(configuration, "antenna"),
                                             float(target.value(QLatin1String("azimuth")).toDouble()),
                                             float(target.value(QLatin1String("tilt")).toDouble()),
                                             float(target.value(QLatin1String("roll")).toDouble()));
}
}

JobParserModel::JobParserModel() = default;

JobParserModel::~JobParserModel() = default;

void JobParserModel::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    IPathManager* paths = Paths();
    if (!paths)
        return;
    const QDir folder = paths->GetDirectory(JobsFolder);
    m_jobsFile = std::make_unique<JobsFile>(folder.filePath(JobsFileName));
    // A rewrite cut short by a crash or a power cut leaves its temporary beside the file.
    StorageLockGuard lock(paths);
    if (lock)
        AtomicFile::RemoveStaleTemporaries(folder.absolutePath());
}

void JobParserModel::Shutdown()
{
}

QJsonArray JobParserModel::ReadCdmArray(bool* read) const
{
    if (!m_jobsFile) {
        if (read)
            *read = false;
        return QJsonArray();
    }
    return m_jobsFile->ReadCdmArray(read);
}

bool JobParserModel::WriteJobsFile(const QJsonArray& jobs)
{
    bool opened = false;
    const bool written = m_jobsFile && m_jobsFile->Write(jobs, &opened);
    if (!opened)
        LogError(QStringLiteral("Couldn't open jobs file"), __LINE__);
    return written;
}

QVector<IJob*> JobParserModel::ReadJobs()
{
    QVector<IJob*> jobs;
    IPathManager* paths = Paths();
    if (!paths || !paths->IsStorageAvailable()) {
        LogError(QStringLiteral("Read/write locked, can't open jobs"), __LINE__);
        return jobs;
    }
    if (!m_jobsFile || !m_jobsFile->Exists())
        return jobs;
    bool read = false;
    const QJsonArray stored = ReadCdmArray(&read);
    if (!read)
        return jobs;
    jobs.reserve(stored.size());
    for (const QJsonValue& entry : stored) {
        bool valid = false;
        IJob* job = ParseJob(entry.toObject(), &valid);
        if (!valid)
            qDebug().noquote() << QStringLiteral("Appending invalid job with workorder id ") + job->WorkOrderId();
        jobs.append(job);
    }
    return jobs;
}

bool JobParserModel::ImportJobs(QJsonArray jobs)
{
    if (!m_jobsFile || !m_jobsFile->Exists()) {
        // The first upload is stored as it came.
        qDebug() << "Overwriting jobs file";
        return WriteJobsFile(jobs);
    }
    // An unreadable file has no namesakes: every uploaded job is then new.
    bool read = false;
    const QJsonArray stored = ReadCdmArray(&read);
    return WriteJobsFile(MergeIntoStored(jobs, stored));
}

QJsonArray JobParserModel::MergeIntoStored(const QJsonArray& uploaded, const QJsonArray& stored)
{
    // The stored work orders by identifier, the first of each id, so that an upload of
    // many jobs reads and searches the file once rather than once per job.
    QHash<QString, int> storedIndex;
    storedIndex.reserve(stored.size());
    for (int index = 0; index < stored.size(); ++index) {
        const QString id = WorkOrderIdOf(stored.at(index).toObject());
        if (!id.isEmpty() && !storedIndex.contains(id))
            storedIndex.insert(id, index);
    }

    QJsonArray result;
    for (const QJsonValue& element : uploaded) {
        // Anything but an object is kept as an empty job, which reads back as invalid.
        QJsonObject job = element.toObject();
        QJsonObject workflow = job.value(WorkflowKey).toObject();
        if (workflow.value(QLatin1String("type")).toString() == MobileJob) {
            workflow.insert(QLatin1String("type"), CorvaneJob);
            job.insert(WorkflowKey, workflow);
            job.insert(ModifiedKey, LaterByTenSeconds(job.value(ModifiedKey).toString()));
        }
        const auto namesake = storedIndex.constFind(workflow.value(WorkOrderIdKey).toString());
        if (namesake == storedIndex.constEnd()) {
            result.append(job);
            continue;
        }
        // The stored work order as stored (its template with it), not a job document:
        // results of report files and checksums belong to the documents handed out, not
        // to the file.
        QJsonObject merged = stored.at(*namesake).toObject();
        QJsonObject mergedWorkflow = merged.value(WorkflowKey).toObject();
        for (auto member = workflow.constBegin(); member != workflow.constEnd(); ++member)
            mergedWorkflow.insert(member.key(), member.value());
        merged.insert(WorkflowKey, mergedWorkflow);
        merged.insert(TestsKey, job.value(TestsKey).toArray());
        merged.insert(ModifiedKey, job.contains(ModifiedKey) ? job.value(ModifiedKey).toString()
                                                             : LaterByTenSeconds(merged.value(ModifiedKey).toString()));
        merged.remove(ChecksumKey);
        result.append(merged);
    }
    return result;
}

bool JobParserModel::UpdateJob(QJsonObject job)
{
    if (!m_jobsFile || !m_jobsFile->Exists()) {
        LogError(QStringLiteral("Single job update shouldn't only support updating existing jobs file"), __LINE__);
        return false;
    }
    bool read = false;
    const QJsonArray stored = ReadCdmArray(&read);
    if (!read) {
        LogError(QStringLiteral("Failed to get CDM array"), __LINE__);
        return false;
    }
    return ReplaceStoredJob(stored, job);
}

bool JobParserModel::ReplaceStoredJob(const QJsonArray& stored, const QJsonObject& job)
{
    const QJsonValue workOrderId = job.value(WorkflowKey).toObject().value(WorkOrderIdKey);
    // A job without an id names no stored job.
    if (workOrderId.toString().isEmpty())
        return false;
    for (int index = 0; index < stored.size(); ++index) {
        if (stored.at(index).toObject().value(WorkflowKey).toObject().value(WorkOrderIdKey) != workOrderId)
            continue;
        QJsonArray jobs = stored;
        jobs.replace(index, job);
        // Every stored job goes through the import rules once more.
        return WriteJobsFile(MergeIntoStored(jobs, stored));
    }
    return false;
}

bool JobParserModel::DeleteJob(QString workOrderId)
{
    IPathManager* paths = Paths();
    if (!paths || !paths->IsStorageAvailable()) {
        LogError(QStringLiteral("Read/write locked, can't open jobs"), __LINE__);
        return false;
    }
    StorageLockGuard lock(paths);
    if (!lock) {
        LogError(QStringLiteral("Read/write locked, can't open jobs"), __LINE__);
        return false;
    }
    if (!m_jobsFile || !m_jobsFile->Exists()) {
        LogError(QStringLiteral("Attempted to delete job without job file present"), __LINE__);
        return false;
    }
    bool read = false;
    QJsonArray stored = ReadCdmArray(&read);
    if (!read) {
        LogError(QStringLiteral("Couldn't read jobs file"), __LINE__);
        return false;
    }
    const QJsonValue id(workOrderId);
    for (int index = 0; index < stored.size(); ++index) {
        const QJsonObject workflow = stored.at(index).toObject().value(WorkflowKey).toObject();
        if (workflow.contains(WorkOrderIdKey) && workflow.value(WorkOrderIdKey) == id) {
            stored.removeAt(index);
            return WriteJobsFile(stored);
        }
    }
    return false;
}

void JobParserModel::AddSiteTestToJob(IJob* job, ISiteInformation* site)
{
    if (!job || !site) {
        LogError(QStringLiteral("NULL job append input"), __LINE__);
        return;
    }
    AddTestToJob(job, QStringLiteral("Attempte to get CDM of non-existent job"), __LINE__,
                 [&](ICdmReportGenerator* generator, const TestSettings& settings) {
                     return generator->AntennaAlignTestDescriptor(site, settings.height, settings.tiltInverted,
                                                                  settings.azimuthOffset);
                 });
}

void JobParserModel::AddPathTestToJob(IJob* job, IPathInformation* path)
{
    if (!job || !path) {
        LogError(QStringLiteral("NULL job append input"), __LINE__);
        return;
    }
    AddTestToJob(job, QStringLiteral("Attempted to get CDM of non-existent job"), __LINE__,
                 [&](ICdmReportGenerator* generator, const TestSettings& settings) {
                     return generator->MicrowaveAlignTestDescriptor(path, settings.target, settings.height,
                                                                    settings.tiltInverted, settings.azimuthOffset);
                 });
}

void JobParserModel::AddTestToJob(IJob* job, const QString& notFoundMessage, int notFoundLine,
                                  const std::function<QJsonObject(ICdmReportGenerator*, const TestSettings&)>& describe)
{
    // The stored work order itself, read once: a job document would bring the report
    // results (screenshots included) and its checksum into the file and lose the template.
    bool read = false;
    const QJsonArray stored = m_jobsFile && m_jobsFile->Exists() ? ReadCdmArray(&read) : QJsonArray();
    bool found = false;
    QJsonObject document = JobsFile::FindJob(stored, job->WorkOrderId(), &found);
    if (!found) {
        LogError(notFoundMessage, notFoundLine);
        return;
    }

    IReportManager* reports = m_applicationModel->GetReportManager();
    ICdmReportGenerator* generator = reports ? reports->GetCdmReportGenerator() : nullptr;
    if (!generator) {
        LogError(QStringLiteral("No CDM report generator"), __LINE__);
        return;
    }
    TestSettings settings;
    settings.height = m_applicationModel->GetHeight();
    if (IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel()) {
        settings.tiltInverted = preferences->GetTiltDisplayInvertedSetting()->GetValue();
        const auto* offset =
            dynamic_cast<const AzimuthOffsetSetting*>(preferences->GetAzimuthOffsetSetting()->GetCurrentValue());
        settings.azimuthOffset = offset ? offset->OffsetInDegrees() : 0.0f;
    }
    if (IAlignerModel* aligner = m_applicationModel->GetAlignerModel())
        settings.target = aligner->GetTargetOrientation();
    QJsonObject test = describe(generator, settings);
    if (test.isEmpty()) {
        // A test without its configuration would only make the job unusable.
        LogError(QStringLiteral("No test descriptor"), __LINE__);
        return;
    }

    QJsonArray tests = document.value(TestsKey).toArray();
    test.insert(QLatin1String("testPlanIndex"), tests.size());
    tests.append(test);
    document.insert(TestsKey, tests);

    IGpsModel* gps = m_applicationModel->GetGpsModel();
    const IGeolocation* position = gps ? gps->GetGeolocation() : nullptr;
    if (position && position->DateAndTimeIsValid())
        document.insert(ModifiedKey, CdmTimestamp::Format(position->DateAndTime()));
    else
        document.remove(ModifiedKey); // the import moves the stored date on instead
    ReplaceStoredJob(stored, document);
}

IJob* JobParserModel::ParseJob(QJsonObject job, bool* valid)
{
    if (!valid) {
        LogError(QStringLiteral("NULL valid flag"), __LINE__);
        return Job::CreateInvalidJob(QString());
    }
    *valid = false;
    const QDateTime modified = CdmTimestamp::Parse(Text(job, "jobModifiedOn"));
    if (!job.contains(QLatin1String("workflow"))) {
        LogError(QStringLiteral("no workflow value found"), __LINE__);
        return Job::CreateInvalidJob(QString());
    }
    const QJsonObject workflow = job.value(QLatin1String("workflow")).toObject();
    if (!workflow.contains(QLatin1String("workOrderId"))) {
        LogError(QStringLiteral("no workOrderId value found"), __LINE__);
        return Job::CreateInvalidJob(QString());
    }
    const QString workOrderId = Text(workflow, "workOrderId");
    // The work order names report files and is the key of every lookup: it must be one
    // plain file-name part (an id of another JSON type reads as "" and fails here too).
    if (!PathSafety::IsSafeNameComponent(workOrderId)) {
        LogError(QStringLiteral("Invalid work order ID"), __LINE__);
        return Job::CreateInvalidJob(workOrderId);
    }
    const QDateTime scheduled =
        workflow.contains(QLatin1String("date")) ? CdmTimestamp::Parse(Text(workflow, "date")) : QDateTime();
    const QString techId = Text(workflow.value(QLatin1String("techInfo")).toObject(), "techId");
    return BuildJobFromTests(job.value(QLatin1String("tests")).toArray(), workOrderId, techId, scheduled, modified,
                             valid);
}

Job* JobParserModel::BuildJobFromTests(const QJsonArray& tests, const QString& workOrderId, const QString& techId,
                                       const QDateTime& scheduledDate, const QDateTime& modifiedDate, bool* valid)
{
    if (!valid) {
        LogError(QStringLiteral("NULL valid flag"), __LINE__);
        return Job::CreateInvalidJob(workOrderId);
    }
    *valid = false;
    // The first test of a known kind decides the kind of the whole job.
    for (const QJsonValue& test : tests) {
        const QString type = Text(test.toObject(), "type");
        if (type == AntennaAlign) {
            const QString siteId = Text(Configuration(test), "siteId");
            if (!PathSafety::IsUsableIdentifier(Kind::Site, siteId)) {
                LogError(QStringLiteral("Invalid Site ID"), __LINE__);
                return Job::CreateInvalidJob(workOrderId);
            }
            return BuildSiteJob(tests, workOrderId, techId, siteId, scheduledDate, modifiedDate, valid);
        }
        if (type == MicrowaveAlign) {
            const QString pathId = Text(Configuration(test), "pathId");
            if (!PathSafety::IsUsableIdentifier(Kind::Path, pathId)) {
                LogError(QStringLiteral("Invalid Path ID"), __LINE__);
                return Job::CreateInvalidJob(workOrderId);
            }
            return BuildPathJob(tests, workOrderId, techId, pathId, scheduledDate, modifiedDate, valid);
        }
    }
    // No tests, or none of a kind the instrument aligns: a job the technician can fill.
    *valid = true;
    return new Job(AlignmentInformationType::Unassigned, QString(), workOrderId, techId, modifiedDate, scheduledDate);
}

Job* JobParserModel::BuildSiteJob(const QJsonArray& tests, const QString& workOrderId, const QString& techId,
                                  const QString& siteId, const QDateTime& scheduledDate,
                                  const QDateTime& modifiedDate, bool* valid)
{
    if (!valid || tests.isEmpty()) {
        LogError(QStringLiteral("NULL valid flag"), __LINE__);
        return Job::CreateInvalidJob(workOrderId);
    }
    *valid = false;
    auto* job = new Job(AlignmentInformationType::Site, siteId, workOrderId, techId, modifiedDate, scheduledDate);
    const auto refuse = [&]() -> Job* {
        ReleaseJob(job);
        return Job::CreateInvalidJob(workOrderId);
    };
    for (const QJsonValue& test : tests) {
        if (Text(test.toObject(), "type") != AntennaAlign)
            continue;
        const QJsonObject configuration = Configuration(test);
        auto settings = std::make_unique<AlignmentSettings>();
        settings->ParseFromJson(configuration);
        if (Text(configuration, "siteId") != siteId)
            return refuse();
        std::unique_ptr<SiteInformation> site = SiteInformationFromTest(configuration);
        if (!PathSafety::IsUsableIdentifier(Kind::Sector, site->SectorIdentifier())) {
            LogError(QStringLiteral("Invalid Sector ID"), __LINE__);
            return refuse();
        }
        if (!PathSafety::IsUsableIdentifier(Kind::Antenna, site->AntennaPosition())) {
            LogError(QStringLiteral("Invalid Antenna ID"), __LINE__);
            return refuse();
        }
        if (!CanAddSiteToJob(job, site.get()))
            return refuse();
        auto* task = new SiteAlignmentTask(settings.get(), site.get());
        settings.release();
        site.release();
        job->AddTask(task);
    }
    *valid = true;
    return job;
}

Job* JobParserModel::BuildPathJob(const QJsonArray& tests, const QString& workOrderId, const QString& techId,
                                  const QString& pathId, const QDateTime& scheduledDate,
                                  const QDateTime& modifiedDate, bool* valid)
{
    if (!valid || tests.isEmpty()) {
        LogError(QStringLiteral("NULL valid flag"), __LINE__);
        return Job::CreateInvalidJob(workOrderId);
    }
    *valid = false;
    auto* job = new Job(AlignmentInformationType::Path, pathId, workOrderId, techId, modifiedDate, scheduledDate);
    const auto refuse = [&]() -> Job* {
        ReleaseJob(job);
        return Job::CreateInvalidJob(workOrderId);
    };
    for (const QJsonValue& test : tests) {
        if (Text(test.toObject(), "type") != MicrowaveAlign)
            continue;
        const QJsonObject configuration = Configuration(test);
        auto settings = std::make_unique<AlignmentSettings>();
        settings->ParseFromJson(configuration);
        if (Text(configuration, "pathId") != pathId)
            return refuse();
        // A path job aligns one path: a second test makes the work order unusable.
        if (job->TotalTasks() > 0)
            return refuse();
        const QJsonObject target = configuration.value(QLatin1String("target")).toObject();
        double height = target.value(QLatin1String("height")).toDouble();
        if (Text(configuration, "units") == FeetUnits)
            height /= FeetPerMetre;
        const QJsonObject farEnd = target.value(QLatin1String("geoLocation")).toObject();
        const Geolocation position(farEnd.value(QLatin1String("latitude")).toDouble(),
                                   farEnd.value(QLatin1String("longitude")).toDouble(), height, GpsDatum(0),
                                   QDateTime::currentDateTime(), true);
        std::unique_ptr<Geolocation> wgs84(ConvertTargetToWgs84(&position, settings.get(), height));
        auto path = std::make_unique<PathInformation>(pathId, wgs84->LatitudeInDegreesNorth(),
                                                      wgs84->LongitudeInDegreesEast(), wgs84->ElevationInMeters());
        auto* task = new PathAlignmentTask(settings.get(), path.get());
        settings.release();
        path.release();
        job->AddTask(task);
    }
    *valid = true;
    return job;
}

Geolocation* JobParserModel::ConvertTargetToWgs84(const IGeolocation* position, AlignmentSettings* settings,
                                                  double heightMeters)
{
    if (!position) {
        LogError(QStringLiteral("NULL input geolocation"), __LINE__);
        return new Geolocation(0, 0, 0, GpsDatum(0), QDateTime::currentDateTime(), true);
    }
    KLT_CoordinateSystem_t record{};
    record.geodetic.latitude = position->LatitudeInDegreesNorth();
    record.geodetic.longitude = position->LongitudeInDegreesEast();
    record.geodetic.height = float(heightMeters);

    const auto* datum = settings ? dynamic_cast<const IDatumFormatSetting*>(settings->DatumFormat()->GetCurrentValue())
                                 : nullptr;
    const auto* geoid = settings ? dynamic_cast<const IGeoidFormatSetting*>(settings->GeoidFormat()->GetCurrentValue())
                                 : nullptr;
    if (datum && geoid)
        record = datum->ConvertToWGS84(&record, HeightSource::Gps, geoid->SelectedGeoid());
    return new Geolocation(record.geodetic.latitude, record.geodetic.longitude, record.geodetic.height, GpsDatum(0),
                           QDateTime::currentDateTime(), true);
}

bool JobParserModel::CanAddSiteToJob(IJob* job, ISiteInformation* site)
{
    if (!job || !site)
        return false;
    if (job->AlignmentInfoType() != AlignmentInformationType::Site || job->SiteOrPathName() != site->SiteIdentifier())
        return false;
    for (IAlignmentTask* task : *job->AlignmentTasks()) {
        bool isSite = false;
        ISiteInformation* taskSite = task ? task->SiteInfo(&isSite) : nullptr;
        if (!isSite || !taskSite)
            return false;
        if (taskSite->SectorIdentifier() == site->SectorIdentifier()
            && taskSite->AntennaPosition() == site->AntennaPosition())
            return false;
    }
    return true;
}

QJsonObject JobParserModel::WithChecksum(QJsonObject job)
{
    job.remove(QLatin1String("checkSum"));
    const QString checksum = QtJson::IndentedMd5(job);
    job.insert(QLatin1String("checkSum"), checksum);
    return job;
}

QJsonObject JobParserModel::StripWorkflowTemplate(QJsonObject job)
{
    if (!job.contains(QLatin1String("workflow")))
        return job;
    QJsonObject workflow = job.value(QLatin1String("workflow")).toObject();
    if (!workflow.contains(QLatin1String("template")))
        return job;
    workflow.remove(QLatin1String("template"));
    job.insert(QLatin1String("workflow"), workflow);
    return job;
}

QJsonObject JobParserModel::GetJobCdm(QString workOrderId, bool* found)
{
    if (!found) {
        LogError(QStringLiteral("NULL found flag"), __LINE__);
        return QJsonObject();
    }
    *found = false;
    // No work order has the empty id: a report made outside job mode asks with "", and a
    // stored job whose id is missing or not a string must not land in it.
    if (workOrderId.isEmpty() || !m_jobsFile || !m_jobsFile->Exists())
        return QJsonObject();
    bool read = false;
    const QJsonArray stored = ReadCdmArray(&read);
    if (!read) {
        LogError(QStringLiteral("Couldn't read CDM array"), __LINE__);
        return QJsonObject();
    }
    bool matched = false;
    QJsonObject job = JobsFile::FindJob(stored, workOrderId, &matched);
    if (!matched)
        return QJsonObject();
    *found = true;
    job = StripWorkflowTemplate(job);
    job.remove(QLatin1String("checkSum"));

    bool valid = false;
    IJob* parsed = ParseJob(job, &valid);
    if (!valid) {
        qDebug() << "Invalid job";
        ReleaseJob(parsed);
        return job;
    }
    {
        // The report files lie on the data partition, which may be exported meanwhile;
        // the stored tests are handed out then.
        StorageLockGuard lock(Paths());
        if (lock)
            job = MergeTestResults(job, parsed);
    }
    ReleaseJob(parsed);
    return WithChecksum(job);
}

QJsonObject JobParserModel::MergeTestResults(QJsonObject job, IJob* parsedJob)
{
    if (!parsedJob) {
        LogError(QStringLiteral("Null argument"), __LINE__);
        return job;
    }
    if (!parsedJob->Valid())
        return job;
    const AlignmentInformationType type = parsedJob->AlignmentInfoType();
    if (type != AlignmentInformationType::Site && type != AlignmentInformationType::Path)
        return job;
    IPathManager* paths = Paths();
    if (!paths)
        return job;
    const QDir folder = paths->GetReportDirectory(parsedJob);
    if (!folder.exists())
        return job;

    const QString workOrderId = parsedJob->WorkOrderId();
    QJsonArray tests = job.value(QLatin1String("tests")).toArray();
    for (int index = 0; index < tests.size(); ++index) {
        const QJsonObject configuration = Configuration(tests.at(index));
        const QString fileName =
            type == AlignmentInformationType::Site
                ? CdmFileNames::Site(workOrderId, Text(configuration, "siteId"), Text(configuration, "sector"),
                                     Text(configuration, "antenna"))
                : CdmFileNames::Path(workOrderId, Text(configuration, "pathId"));
        if (fileName.isEmpty())
            continue;
        bool found = false;
        const QJsonObject reported = ReadFirstReportTest(folder, fileName, &found);
        if (found)
            tests.replace(index, reported);
    }
    job.insert(QLatin1String("tests"), tests);
    return job;
}

QJsonObject JobParserModel::ReadFirstReportTest(const QDir& folder, const QString& fileName, bool* found)
{
    if (!found)
        return QJsonObject();
    *found = false;
    QFile file(folder.filePath(fileName));
    if (!file.exists())
        return QJsonObject();
    if (!file.open(QIODevice::ReadOnly)) {
        LogError(QStringLiteral("Failed to open cdm file"), __LINE__);
        return QJsonObject();
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    file.close();
    const QJsonArray tests = document.object().value(QLatin1String("tests")).toArray();
    if (tests.isEmpty() || !tests.first().isObject())
        return QJsonObject();
    *found = true;
    return tests.first().toObject();
}

QJsonObject JobParserModel::GetJobCdmForSiteOrPath(QString name, AlignmentInformationType type, bool* found)
{
    if (!found) {
        LogError(QStringLiteral("NULL found flag"), __LINE__);
        return QJsonObject();
    }
    *found = false;
    QLatin1String key("");
    switch (type) {
    case AlignmentInformationType::Site: key = QLatin1String("siteId"); break;
    case AlignmentInformationType::Path: key = QLatin1String("pathId"); break;
    default: return QJsonObject();
    }
    // An empty name is no site or path: it would match every test without one.
    if (name.isEmpty() || !m_jobsFile || !m_jobsFile->Exists())
        return QJsonObject();
    bool read = false;
    const QJsonArray stored = ReadCdmArray(&read);
    if (!read)
        return QJsonObject();
    for (const QJsonValue& entry : stored) {
        const QJsonObject job = entry.toObject();
        const QJsonArray tests = job.value(QLatin1String("tests")).toArray();
        if (tests.isEmpty())
            continue;
        if (Configuration(tests.first()).value(key).toString() != name)
            continue;
        *found = true;
        QJsonObject document = StripWorkflowTemplate(job);
        document.remove(QLatin1String("checkSum"));
        return WithChecksum(document);
    }
    return QJsonObject();
}

QJsonObject JobParserModel::GetSiteTest(QString workOrderId, ISiteInformation* site, bool* found)
{
    if (!found || !site) {
        LogError(QStringLiteral("NULL found flag"), __LINE__);
        if (found)
            *found = false;
        return QJsonObject();
    }
    *found = false;
    bool jobFound = false;
    const QJsonObject job = GetJobCdm(workOrderId, &jobFound);
    if (!jobFound)
        return QJsonObject();
    for (const QJsonValue& test : job.value(QLatin1String("tests")).toArray()) {
        const QJsonObject configuration = Configuration(test);
        if (Text(configuration, "siteId") == site->SiteIdentifier()
            && Text(configuration, "sector") == site->SectorIdentifier()
            && Text(configuration, "antenna") == site->AntennaPosition()) {
            *found = true;
            return test.toObject();
        }
    }
    return QJsonObject();
}

QJsonObject JobParserModel::GetPathTest(QString workOrderId, IPathInformation* path, bool* found)
{
    if (!found || !path) {
        LogError(QStringLiteral("NULL found flag"), __LINE__);
        if (found)
            *found = false;
        return QJsonObject();
    }
    *found = false;
    bool jobFound = false;
    const QJsonObject job = GetJobCdm(workOrderId, &jobFound);
    if (!jobFound)
        return QJsonObject();
    const QJsonArray tests = job.value(QLatin1String("tests")).toArray();
    if (tests.isEmpty())
        return QJsonObject();
    *found = true;
    return tests.first().toObject();
}

IPathManager* JobParserModel::Paths() const
{
    return m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
}

void JobParserModel::LogError(const QString& message, int line) const
{
    ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
    if (log)
        log->LogError(message, "jobparsermodel", line);
}
