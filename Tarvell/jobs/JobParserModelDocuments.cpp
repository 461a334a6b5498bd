/*
 * Hands out stored work orders as job documents and adds instrument tests to them. GetJobCdm finds
 * a job by its work-order id in the jobs file, strips the workflow template and the old checksum,
 * and parses the job to learn its type and report folder. It then merges the report-file results
 * in under the storage lock and stamps a fresh checksum. GetSiteTest and GetPathTest search those
 * merged tests through FindJobTest. AddTestToJob works on the raw stored array instead: it appends
 * a described test and rewrites the list through ReplaceStoredJob.
 */
#include "JobParserModel.h"

#include "AzimuthOffsetSetting.h"
#include "CdmFileNames.h"
#include "CdmTimestamp.h"
#include "IAlignerModel.h"
#include "IApplicationModel.h"
#include "ICdmReportGenerator.h"
#include "IGpsModel.h"
#include "IPathManager.h"
#include "IPreferencesModel.h"
#include "IReportManager.h"
#include "Job.h"
#include "OutsideJson.h"
#include "PartitionFiles.h"
#include "QtJson.h"
#include "StorageLockGuard.h"
#include "WorkOrderJson.h"

#include <QDebug>
#include <QJsonDocument>

// The job documents: a stored work order handed out with the results of its report files
// and a checksum, its tests looked up, and a test of the instrument's target added to it.

using namespace WorkOrderJson;

// The site test is described from the site plus the instrument's height, tilt inversion and
// azimuth offset. The lambda captures site by reference, which holds because AddTestToJob calls
// describe before it returns.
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

// A path test also takes the aligner's target orientation, which stays null when the application
// has no aligner model.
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

// Finds the stored job by the parsed job's work-order id and gathers TestSettings from the
// application model. It lets describe build the test, appends it, updates or drops the modified
// date and writes the whole list back. A missing job, generator or descriptor is logged and leaves
// the file as it was.
void JobParserModel::AddTestToJob(IJob* job, const QString& notFoundMessage, int notFoundLine,
                                  const std::function<QJsonObject(ICdmReportGenerator*, const TestSettings&)>& describe)
{
    // The stored work order itself, read once: a job document would bring the report
    // results (screenshots included) and its checksum into the file and lose the template.
    bool read = false;
    // Without a jobs file the array is empty, so FindJob fails below and the caller's not-found
    // message is logged.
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
    // When a model is missing, its fields keep their defaults: no height, no tilt inversion, zero
    // offset, no target.
    TestSettings settings;
    settings.height = m_applicationModel->GetHeight();
    if (IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel()) {
        settings.tiltInverted = preferences->GetTiltDisplayInvertedSetting()->GetValue();
        const auto* offset =
            dynamic_cast<const AzimuthOffsetSetting*>(preferences->GetAzimuthOffsetSetting()->GetCurrentValue());
        // A current value that is not an AzimuthOffsetSetting counts as an offset of zero degrees.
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
    // The index is the count before appending, so it is the zero-based position of the new test:
    // with two tests stored, the new one gets 2.
    test.insert(QLatin1String("testPlanIndex"), tests.size());
    tests.append(test);
    document.insert(TestsKey, tests);

    IGpsModel* gps = m_applicationModel->GetGpsModel();
    const IGeolocation* position = gps ? gps->GetGeolocation() : nullptr;
    // The modified date comes only from a valid GPS date and time.
    if (position && position->DateAndTimeIsValid())
        document.insert(ModifiedKey, CdmTimestamp::Format(position->DateAndTime()));
    else
        document.remove(ModifiedKey); // the import moves the stored date on instead
    ReplaceStoredJob(stored, document);
}

QJsonObject JobParserModel::WithChecksum(QJsonObject job)
{
    // Removing the old sum first makes the result the same whether or not the job was stamped
    // before.
    job.remove(QLatin1String("checkSum"));
    const QString checksum = QtJson::IndentedMd5(job);
    job.insert(QLatin1String("checkSum"), checksum);
    return job;
}

QJsonObject JobParserModel::StripWorkflowTemplate(QJsonObject job)
{
    // Returning early when there is no workflow keeps an empty "workflow" object out of the job.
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
    // The read is checked here, unlike the lookups that only need an empty array on failure, so an
    // unreadable file is logged.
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
    // The template and the old checksum go before parsing and merging, so the checksum stamped at
    // the end covers exactly the form handed out.
    job = StripWorkflowTemplate(job);
    job.remove(QLatin1String("checkSum"));

    bool valid = false;
    // The parse supplies the job's type and report folder. A job that fails to parse still counts
    // as found, and goes out as stored, without a checksum.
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
        // A lock that is not taken leaves the stored tests in place; the checksum is stamped
        // either way.
        if (lock)
            job = MergeTestResults(job, parsed);
    }
    // The parsed job is only a helper for the merge and is released on both paths.
    ReleaseJob(parsed);
    return WithChecksum(job);
}

QJsonObject JobParserModel::MergeTestResults(QJsonObject job, IJob* parsedJob)
{
    if (!parsedJob) {
        LogError(QStringLiteral("Null argument"), __LINE__);
        return job;
    }
    // An invalid or unassigned job, a missing path manager or a missing report folder each return
    // the job as passed.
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
    qint64 merged = 0;
    // An index walk lets replace keep each test in its place. A test whose file name comes out
    // empty, or whose report holds no test, stays as stored.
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
        if (!found)
            continue;
        // A test of the job's "tests" stands two levels deep in its document.
        merged += QtJson::IndentedExtent(reported).BytesAt(2);
        if (merged > MaximumMergedTestBytes) {
            LogError(QStringLiteral("The report files of work order %1 from %2 on are left out of its document: "
                                    "their tests would pass %3 bytes")
                         .arg(workOrderId, fileName)
                         .arg(MaximumMergedTestBytes),
                     __LINE__);
            // Break rather than continue: once the limit is passed, no later report is merged,
            // even a small one.
            break;
        }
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
    // Only a regular result file of a result file's size is taken into the job: a link is
    // not followed, a FIFO not waited on.
    QJsonDocument document;
    // The read is capped at MaximumFileBytes. A missing file returns silently, and every other
    // failed result is logged.
    switch (OutsideJson::Read(folder.filePath(fileName), CdmFileNames::MaximumFileBytes, &document)) {
    case PartitionFiles::ReadResult::Missing: return QJsonObject();
    case PartitionFiles::ReadResult::Read: break;
    default: LogError(QStringLiteral("Failed to open cdm file"), __LINE__); return QJsonObject();
    }
    const QJsonArray tests = document.object().value(QLatin1String("tests")).toArray();
    // An empty "tests" array, or a first entry that is not an object, gives not found without a
    // log line.
    if (tests.isEmpty() || !tests.first().isObject())
        return QJsonObject();
    *found = true;
    return tests.first().toObject();
}

// Finds the first job in file order whose first test names the site or path under siteId or
// pathId. Unlike GetJobCdm it parses nothing and merges no report results; it only strips the
// template and restamps the checksum.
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
    // Types other than Site and Path have no identifier key and report not found.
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
        // Only each job's first test is compared, so a site named in a later test is not found.
        if (Configuration(tests.first()).value(key).toString() != name)
            continue;
        *found = true;
        QJsonObject document = StripWorkflowTemplate(job);
        document.remove(QLatin1String("checkSum"));
        return WithChecksum(document);
    }
    return QJsonObject();
}

// All three of site id, sector and antenna must match. The lambda dereferences site only after
// FindJobTest has checked haveTarget.
QJsonObject JobParserModel::GetSiteTest(QString workOrderId, ISiteInformation* site, bool* found)
{
    return FindJobTest(workOrderId, site != nullptr, found, [site](const QJsonObject& configuration) {
        return Text(configuration, "siteId") == site->SiteIdentifier()
               && Text(configuration, "sector") == site->SectorIdentifier()
               && Text(configuration, "antenna") == site->AntennaPosition();
    });
}

// The path is only checked for null; its identifier is not compared.
QJsonObject JobParserModel::GetPathTest(QString workOrderId, IPathInformation* path, bool* found)
{
    // A path job has one test: its first.
    return FindJobTest(workOrderId, path != nullptr, found, [](const QJsonObject&) { return true; });
}

// Goes through GetJobCdm, so the tests searched are the merged ones: a test with a report file
// comes back as its reported result, not as stored.
QJsonObject JobParserModel::FindJobTest(const QString& workOrderId, bool haveTarget, bool* found,
                                        const std::function<bool(const QJsonObject& configuration)>& matches)
{
    if (!found || !haveTarget) {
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
        if (matches(Configuration(test))) {
            *found = true;
            return test.toObject();
        }
    }
    return QJsonObject();
}
