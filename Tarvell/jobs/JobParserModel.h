#pragma once

#include "IApplicationSubModel.h"
#include "IJobParserModel.h"
#include "JobsFile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <memory>

class AlignmentSettings;
class IAlignmentTask;
class Geolocation;
class ICdmReportGenerator;
class IHeight;
class IOrientation;
class IGeolocation;
class ILogManager;
class IPathManager;
class Job;

// The store of work orders: the only reader and writer of the jobs file in the jobs
// folder. It builds jobs with their alignment tasks for the job list and hands out job
// documents, merged with the results of the work order's report files and stamped with
// a checksum, to whoever needs a stored work order. Work orders come from an office
// system over the hotspot, so every identifier is checked against the device's own
// entry rules before it can name a report file.
class JobParserModel : public IJobParserModel, public IApplicationSubModel
{
public:
    JobParserModel();
    ~JobParserModel();
    JobParserModel(const JobParserModel&) = delete;
    JobParserModel& operator=(const JobParserModel&) = delete;

    QVector<IJob*> ReadJobs() override;
    bool ImportJobs(QJsonArray jobs) override;
    bool UpdateJob(QJsonObject job) override;
    QJsonObject GetJobCdm(QString workOrderId, bool* found) override;
    QJsonObject GetJobCdmForSiteOrPath(QString name, AlignmentInformationType type, bool* found) override;
    QJsonObject GetSiteTest(QString workOrderId, ISiteInformation* site, bool* found) override;
    QJsonObject GetPathTest(QString workOrderId, IPathInformation* path, bool* found) override;
    IJob* ParseJob(QJsonObject job, bool* valid) override;
    bool DeleteJob(QString workOrderId) override;
    void AddSiteTestToJob(IJob* job, ISiteInformation* site) override;
    void AddPathTestToJob(IJob* job, IPathInformation* path) override;
    bool CanAddSiteToJob(IJob* job, ISiteInformation* site) override;

    // Binds the jobs file of the jobs folder and clears what an interrupted rewrite left there.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // The stored work orders (see JobsFile::ReadCdmArray); empty before Construct.
    QJsonArray ReadCdmArray(bool* read) const;
    // Replaces the jobs file's work orders; logs when the file cannot be created.
    bool WriteJobsFile(const QJsonArray& jobs);

    // The job checksum: the MD5 of the job's indented form without its "checkSum",
    // set as its "checkSum".
    static QJsonObject WithChecksum(QJsonObject job);
    // The job without the "template" of its workflow.
    static QJsonObject StripWorkflowTemplate(QJsonObject job);
    // The first test of a work-order report file in the folder; *found false and an empty
    // object when the file is missing, unreadable or holds no test.
    QJsonObject ReadFirstReportTest(const QDir& folder, const QString& fileName, bool* found);
    // The job's tests, each replaced by the first test of its report file where there is
    // one, in the order of the tests while the tests taken so take at most
    // MaximumMergedTestBytes in the document's indented form: each report file is within
    // its size, but nothing else bounds their sum in the one document that the job's
    // checksum, a save in job mode and the office's fetch of the work order build. The
    // tests past it stay as stored, with one line in the log.
    static constexpr qint64 MaximumMergedTestBytes = 32 * 1024 * 1024;
    QJsonObject MergeTestResults(QJsonObject job, IJob* parsedJob);
    // The far end of a path target in WGS 84, from the datum and geoid of the task's
    // settings; a new position owned by the caller.
    Geolocation* ConvertTargetToWgs84(const IGeolocation* position, AlignmentSettings* settings, double heightMeters);

private:
    // What a new test of a job takes from the instrument's current state.
    struct TestSettings
    {
        IHeight* height = nullptr;
        IOrientation* target = nullptr;
        bool tiltInverted = false;
        float azimuthOffset = 0.0f;
    };

    // The uploaded jobs, each merged into the first stored job of its work-order id.
    static QJsonArray MergeIntoStored(const QJsonArray& uploaded, const QJsonArray& stored);
    // Puts the job in place of the first stored one of its id and imports the whole list
    // again; false when no stored job has that id or the file could not be written.
    bool ReplaceStoredJob(const QJsonArray& stored, const QJsonObject& job);
    void AddTestToJob(IJob* job, const QString& notFoundMessage, int notFoundLine,
                      const std::function<QJsonObject(ICdmReportGenerator*, const TestSettings&)>& describe);

    // A task of a job from one of its tests (its configuration and its parsed settings,
    // taken when the task is made), or null when the test makes the work order unusable.
    using TaskFromTest = std::function<IAlignmentTask*(Job* job, const QJsonObject& configuration,
                                                       std::unique_ptr<AlignmentSettings>& settings)>;

    Job* BuildJobFromTests(const QJsonArray& tests, const QString& workOrderId, const QString& techId,
                           const QDateTime& scheduledDate, const QDateTime& modifiedDate, bool* valid);
    Job* BuildSiteJob(const QJsonArray& tests, const QString& workOrderId, const QString& techId,
                      const QString& siteId, const QDateTime& scheduledDate, const QDateTime& modifiedDate,
                      bool* valid);
    Job* BuildPathJob(const QJsonArray& tests, const QString& workOrderId, const QString& techId,
                      const QString& pathId, const QDateTime& scheduledDate, const QDateTime& modifiedDate,
                      bool* valid);
    // The job of one site or one path: every test of the test type (others are passed
    // over) must name the target under the identifier key and make a task, or the whole
    // work order is invalid.
    Job* BuildTargetJob(AlignmentInformationType type, const QString& testType, const char* idKey,
                        const QJsonArray& tests, const QString& workOrderId, const QString& techId,
                        const QString& targetId, const QDateTime& scheduledDate, const QDateTime& modifiedDate,
                        bool* valid, const TaskFromTest& taskFromTest);

    // The first test of the work order whose configuration matches; *found false, and
    // logged, without a flag or a target to match.
    QJsonObject FindJobTest(const QString& workOrderId, bool haveTarget, bool* found,
                            const std::function<bool(const QJsonObject& configuration)>& matches);

    IPathManager* Paths() const;
    void LogError(const QString& message, int line) const;

    IApplicationModel* m_applicationModel = nullptr;
    std::unique_ptr<JobsFile> m_jobsFile;
};
