/*
 * Owns the job list built by the parser, and the selected job, which points into that list.
 * ReloadJobs swaps in a freshly parsed list and restores the selection by work-order id. It then
 * refreshes task statuses and notifies observers before it releases the old jobs.
 * RefreshJobCompletion sets each site or path task's status from its result file in the job's
 * report folder, under the storage lock. Selection changes and deletion notify observers too.
 */
#include "JobManager.h"

#include "CdmFileNames.h"
#include "IAlignmentTask.h"
#include "IApplicationModel.h"
#include "ICdmReportGenerator.h"
#include "IJob.h"
#include "IJobParserModel.h"
#include "IPathManager.h"
#include "IReportManager.h"
#include "Job.h"
#include "OutsideJson.h"
#include "PartitionFiles.h"
#include "StorageLockGuard.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

JobManager::~JobManager()
{
    // Releases any jobs still held. Running this after Shutdown is harmless, because the list was
    // emptied the first time.
    ReleaseAllJobs();
}

void JobManager::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void JobManager::Shutdown()
{
    ReleaseAllJobs();
}

void JobManager::ReleaseAllJobs()
{
    // The selection is cleared first so that it never points at a released job.
    m_selectedJob = nullptr;
    for (IJob* job : m_jobs)
        ReleaseJob(job);
    m_jobs.clear();
}

QVector<IJob*>* JobManager::Jobs()
{
    return &m_jobs;
}

void JobManager::ReloadJobs()
{
    IJobParserModel* parser = m_applicationModel ? m_applicationModel->GetJobParserModel() : nullptr;
    // With no parser the loaded list is empty, so the reload empties the job list.
    const QVector<IJob*> loaded = parser ? parser->ReadJobs() : QVector<IJob*>();

    // The old jobs stay alive until the observers have heard of the new list.
    const QVector<IJob*> replaced = m_jobs;
    // The selection is carried across by work-order id, because the new list holds new objects. If
    // no new job has that id, the selection ends up null.
    const QString selectedId = m_selectedJob ? m_selectedJob->WorkOrderId() : QString();
    const bool hadSelection = m_selectedJob != nullptr;
    m_jobs.clear();
    m_jobs += loaded;

    m_selectedJob = nullptr;
    if (hadSelection) {
        for (IJob* job : m_jobs) {
            // Only the first job with a matching id is selected.
            if (job && job->WorkOrderId() == selectedId) {
                m_selectedJob = job;
                break;
            }
        }
    }
    // Statuses are set on the new jobs before observers hear of them. RefreshJobCompletion also
    // notifies when it gets the lock, so observers may hear of one reload twice.
    RefreshJobCompletion();
    NotifyObserversOfChange();
    // The old jobs are released only now, after the observers have been told of the new list.
    for (IJob* job : replaced)
        ReleaseJob(job);
}

void JobManager::RefreshJobCompletion()
{
    IPathManager* paths = m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
    StorageLockGuard lock(paths);
    // Without the lock no status changes and no notification is sent.
    if (!lock)
        return;
    for (IJob* job : m_jobs) {
        if (!job)
            continue;
        // Tasks of jobs with any other alignment type keep the statuses they had.
        switch (job->AlignmentInfoType()) {
        case AlignmentInformationType::Site: RefreshSiteJobCompletion(job); break;
        case AlignmentInformationType::Path: RefreshPathJobCompletion(job); break;
        default: break;
        }
    }
    // The lock is given up before observers are notified, so they run without it held.
    lock.Release();
    NotifyObserversOfChange();
}

void JobManager::RefreshSiteJobCompletion(IJob* job)
{
    // Called only from RefreshJobCompletion after it has found a path manager, so the application
    // model is set here.
    IReportManager* reports = m_applicationModel->GetReportManager();
    ICdmReportGenerator* generator = reports ? reports->GetCdmReportGenerator() : nullptr;
    const QDir folder = m_applicationModel->GetPathManager()->GetReportDirectory(job);
    for (IAlignmentTask* task : *job->AlignmentTasks()) {
        bool isSite = false;
        ISiteInformation* site = task ? task->SiteInfo(&isSite) : nullptr;
        if (!isSite || !site)
            continue;
        // The task is reset to Incomplete first, so a result file that has gone takes the task
        // back to incomplete.
        task->SetTaskStatus(AlignmentTaskStatus::Incomplete);
        const QString name = generator ? generator->SiteCdmFileName(job->WorkOrderId(), site) : QString();
        const QString path = folder.filePath(name);
        // An empty name (no report generator) leaves the task Incomplete. With a regular file, a
        // pass gives Passed and anything else gives Complete.
        if (!name.isEmpty() && PartitionFiles::IsRegularFile(path))
            task->SetTaskStatus(ResultFilePassed(path) ? AlignmentTaskStatus::Passed : AlignmentTaskStatus::Complete);
    }
}

// Works the same way as the site variant, but for tasks whose path information is set.
void JobManager::RefreshPathJobCompletion(IJob* job)
{
    IReportManager* reports = m_applicationModel->GetReportManager();
    ICdmReportGenerator* generator = reports ? reports->GetCdmReportGenerator() : nullptr;
    const QDir folder = m_applicationModel->GetPathManager()->GetReportDirectory(job);
    for (IAlignmentTask* task : *job->AlignmentTasks()) {
        bool isPath = false;
        IPathInformation* path = task ? task->PathInfo(&isPath) : nullptr;
        if (!isPath || !path)
            continue;
        task->SetTaskStatus(AlignmentTaskStatus::Incomplete);
        const QString name = generator ? generator->PathCdmFileName(job->WorkOrderId(), path) : QString();
        const QString file = folder.filePath(name);
        if (!name.isEmpty() && PartitionFiles::IsRegularFile(file))
            task->SetTaskStatus(ResultFilePassed(file) ? AlignmentTaskStatus::Passed : AlignmentTaskStatus::Complete);
    }
}

bool JobManager::ResultFilePassed(const QString& path)
{
    // A result file on the partition is read only as a regular file of a result file's
    // size: a link is not followed, a FIFO not waited on.
    QJsonDocument document;
    QJsonParseError error;
    // The read is bounded by CdmFileNames::MaximumFileBytes. A failed read or a parse error counts
    // as not passed.
    const PartitionFiles::ReadResult read = OutsideJson::Read(path, CdmFileNames::MaximumFileBytes, &document, &error);
    if (read != PartitionFiles::ReadResult::Read || error.error != QJsonParseError::NoError)
        return false;
    // Example: {"tests":[{"results":{"status":"pass"}}]} passes. An empty tests array, a missing
    // results object or any other status does not.
    const QJsonArray tests = document.object().value(QLatin1String("tests")).toArray();
    if (tests.isEmpty())
        return false;
    const QJsonObject results = tests.first().toObject().value(QLatin1String("results")).toObject();
    return results.value(QLatin1String("status")).toString() == QLatin1String("pass");
}

bool JobManager::SelectJob(IJob* job)
{
    // A job that is not in the current list, such as one kept from before a reload, is refused and
    // the selection stays as it was.
    if (!job || !m_jobs.contains(job))
        return false;
    m_selectedJob = job;
    NotifyObserversOfChange();
    return true;
}

void JobManager::ClearSelectedJob()
{
    m_selectedJob = nullptr;
    NotifyObserversOfChange();
}

IJob* JobManager::SelectedJob()
{
    return m_selectedJob;
}

bool JobManager::DeleteSelectedJob()
{
    // Having no selection counts as success, with nothing deleted.
    if (!m_selectedJob)
        return true;
    IJobParserModel* parser = m_applicationModel ? m_applicationModel->GetJobParserModel() : nullptr;
    // The parser deletes by work-order id. On failure the list and the selection stay as they
    // were.
    if (!parser || !parser->DeleteJob(m_selectedJob->WorkOrderId()))
        return false;
    // The reload drops the deleted job and clears the selection, unless another job has the same
    // id.
    ReloadJobs();
    NotifyObserversOfChange();
    return true;
}
