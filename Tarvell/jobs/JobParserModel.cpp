#include "JobParserModel.h"

#include "AtomicFile.h"
#include "CdmTimestamp.h"
#include "IApplicationModel.h"
#include "ILogManager.h"
#include "IPathManager.h"
#include "Job.h"
#include "StorageLockGuard.h"
#include "WorkOrderJson.h"

#include <QDebug>
#include <QHash>

// The jobs file: reading the stored work orders as jobs, importing uploads into it,
// replacing and deleting a work order. The building of jobs from work orders and the job
// documents handed out have sources of their own.

using namespace WorkOrderJson;

namespace
{
const int JobsFolder = 12;
const QString JobsFileName = QStringLiteral("tarvell-jobs.json");

const QString MobileJob = QStringLiteral("mobileJob");
const QString CorvaneJob = QStringLiteral("corvaneJob");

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
    QString refused;
    const bool written = m_jobsFile && m_jobsFile->Write(jobs, &opened, &refused);
    if (!refused.isEmpty())
        LogError(QStringLiteral("Work orders not stored: %1").arg(refused), __LINE__);
    else if (!opened)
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
