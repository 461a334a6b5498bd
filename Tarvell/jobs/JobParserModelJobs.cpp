/*
 * Turns a work order's JSON into a Job with alignment tasks. ParseJob checks the workflow and the
 * work-order id, then hands the tests to BuildJobFromTests, where the first AntennaAlign or
 * MicrowaveAlign test makes the job a site job or a path job. BuildTargetJob then builds one task
 * per test of that type through a site or path callback, and any failing test replaces the whole
 * job with an invalid one. Site tasks are refused for an unusable sector or antenna, or for a pair
 * already in the job; path tasks first convert the far end to WGS 84.
 */
#include "JobParserModel.h"

#include "AlignmentSettings.h"
#include "CdmTimestamp.h"
#include "DatumFormatSetting.h"
#include "GeoidFormatSetting.h"
#include "Geolocation.h"
#include "Job.h"
#include "PathAlignmentTask.h"
#include "PathInformation.h"
#include "PathSafety.h"
#include "SiteAlignmentTask.h"
#include "SiteInformation.h"
#include "WorkOrderJson.h"

// Work orders into jobs: a work order's tests become the tasks of one site or one path,
// and every identifier that will name a report file is checked on the way.

using namespace WorkOrderJson;

namespace
{
const QString AntennaAlign = QStringLiteral("AntennaAlign");
const QString MicrowaveAlign = QStringLiteral("MicrowaveAlign");
const QString FeetUnits = QStringLiteral("Feet (ft)");
// Dividing by this turns feet into metres: 100 ft becomes 30.48 m.
const double FeetPerMetre = 3.28083989501;

using Kind = PathSafety::IdentifierKind;

// Absent fields read as empty text or zero, and the three angles are narrowed to float.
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

// Every path returns a job object, invalid on failure and carrying the work-order id once it has
// been read, so callers such as GetJobCdm always have a job to release.
IJob* JobParserModel::ParseJob(QJsonObject job, bool* valid)
{
    if (!valid) {
        LogError(QStringLiteral("NULL valid flag"), __LINE__);
        return Job::CreateInvalidJob(QString());
    }
    *valid = false;
    // The modified date comes from the job's top level, the scheduled date from its workflow.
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
    // A workflow without a date leaves the scheduled date null.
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
            // Only the first known test's site id is checked here. BuildTargetJob then requires
            // every test of that type to carry the same id, so this one check covers them all.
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

Job* JobParserModel::BuildTargetJob(AlignmentInformationType type, const QString& testType, const char* idKey,
                                    const QJsonArray& tests, const QString& workOrderId, const QString& techId,
                                    const QString& targetId, const QDateTime& scheduledDate,
                                    const QDateTime& modifiedDate, bool* valid, const TaskFromTest& taskFromTest)
{
    // Callers reach this only after finding a test of the type, so the tests are never empty on
    // that route.
    if (!valid || tests.isEmpty()) {
        LogError(QStringLiteral("NULL valid flag"), __LINE__);
        return Job::CreateInvalidJob(workOrderId);
    }
    *valid = false;
    auto* job = new Job(type, targetId, workOrderId, techId, modifiedDate, scheduledDate);
    for (const QJsonValue& test : tests) {
        if (Text(test.toObject(), "type") != testType)
            continue;
        const QJsonObject configuration = Configuration(test);
        // Each test gets fresh settings. The callback takes them over by release only when it
        // makes a task; otherwise the unique_ptr frees them.
        auto settings = std::make_unique<AlignmentSettings>();
        settings->ParseFromJson(configuration);
        // A test naming another target never reaches the callback and makes the whole job invalid:
        // a site job whose second test names another site fails as a whole.
        IAlignmentTask* task = Text(configuration, idKey) == targetId ? taskFromTest(job, configuration, settings)
                                                                      : nullptr;
        if (!task) {
            // The partly built job is released and an invalid job for the work order takes its
            // place, so no half-filled job is returned.
            ReleaseJob(job);
            return Job::CreateInvalidJob(workOrderId);
        }
        job->AddTask(task);
    }
    *valid = true;
    return job;
}

Job* JobParserModel::BuildSiteJob(const QJsonArray& tests, const QString& workOrderId, const QString& techId,
                                  const QString& siteId, const QDateTime& scheduledDate,
                                  const QDateTime& modifiedDate, bool* valid)
{
    return BuildTargetJob(AlignmentInformationType::Site, AntennaAlign, "siteId", tests, workOrderId, techId, siteId,
                          scheduledDate, modifiedDate, valid,
                          [this](Job* job, const QJsonObject& configuration,
                                 std::unique_ptr<AlignmentSettings>& settings) -> IAlignmentTask* {
                              // The site is freed with its unique_ptr on each refusal below.
                              std::unique_ptr<SiteInformation> site = SiteInformationFromTest(configuration);
                              if (!PathSafety::IsUsableIdentifier(Kind::Sector, site->SectorIdentifier())) {
                                  LogError(QStringLiteral("Invalid Sector ID"), __LINE__);
                                  return nullptr;
                              }
                              if (!PathSafety::IsUsableIdentifier(Kind::Antenna, site->AntennaPosition())) {
                                  LogError(QStringLiteral("Invalid Antenna ID"), __LINE__);
                                  return nullptr;
                              }
                              // A sector and antenna pair that the job already holds is refused
                              // here, so a repeated test invalidates the work order.
                              if (!CanAddSiteToJob(job, site.get()))
                                  return nullptr;
                              // The pointers are released only after the task is built, so an
                              // exception in its construction still frees both.
                              auto* task = new SiteAlignmentTask(settings.get(), site.get());
                              settings.release();
                              site.release();
                              return task;
                          });
}

Job* JobParserModel::BuildPathJob(const QJsonArray& tests, const QString& workOrderId, const QString& techId,
                                  const QString& pathId, const QDateTime& scheduledDate,
                                  const QDateTime& modifiedDate, bool* valid)
{
    return BuildTargetJob(AlignmentInformationType::Path, MicrowaveAlign, "pathId", tests, workOrderId, techId, pathId,
                          scheduledDate, modifiedDate, valid,
                          [this, &pathId](Job* job, const QJsonObject& configuration,
                                          std::unique_ptr<AlignmentSettings>& settings) -> IAlignmentTask* {
                              // A path job aligns one path: a second test makes the work order unusable.
                              if (job->TotalTasks() > 0)
                                  return nullptr;
                              const QJsonObject target = configuration.value(QLatin1String("target")).toObject();
                              // The height is in metres unless the units text equals the feet
                              // label exactly; 328.08 ft becomes about 100 m.
                              double height = target.value(QLatin1String("height")).toDouble();
                              if (Text(configuration, "units") == FeetUnits)
                                  height /= FeetPerMetre;
                              const QJsonObject farEnd = target.value(QLatin1String("geoLocation")).toObject();
                              // A latitude or longitude missing from geoLocation reads as 0.
                              const Geolocation position(farEnd.value(QLatin1String("latitude")).toDouble(),
                                                         farEnd.value(QLatin1String("longitude")).toDouble(), height,
                                                         GpsDatum(0), QDateTime::currentDateTime(), true);
                              // The conversion returns a new object on every path, so wgs84 is
                              // never null here.
                              std::unique_ptr<Geolocation> wgs84(ConvertTargetToWgs84(&position, settings.get(), height));
                              auto path = std::make_unique<PathInformation>(pathId, wgs84->LatitudeInDegreesNorth(),
                                                                            wgs84->LongitudeInDegreesEast(),
                                                                            wgs84->ElevationInMeters());
                              auto* task = new PathAlignmentTask(settings.get(), path.get());
                              settings.release();
                              path.release();
                              return task;
                          });
}

// Without a position it returns a new zero position and logs. Without both a datum and a geoid
// setting, the coordinates pass through unchanged, with only the height narrowed to float.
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
    // The height is taken from the argument, not from the position, so the caller decides which
    // height is converted.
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

// Accepts the site only for a site job with the same site id whose tasks are all site tasks. A job
// of another site, a task that is not a site task, or a task with the same sector and antenna
// refuses it. An empty job of the right site accepts.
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
