/*
 * Builds jobs that each own a heap vector of task pointers, filled through AddTask. Task counts
 * are computed from that vector on every call. The vector does not delete the tasks it holds.
 * ReleaseJob deletes each task first and then the job.
 */
#include "Job.h"

#include "ExceptionCodes.h"

Job::Job(AlignmentInformationType type, const QString& siteOrPathName, const QString& workOrderId,
         const QString& techId, const QDateTime& modifiedDate, const QDateTime& scheduledDate)
    : m_siteOrPathName(siteOrPathName)
    , m_workOrderId(workOrderId)
    , m_techId(techId)
    , m_type(type)
    , m_scheduledDate(scheduledDate)
    , m_modifiedDate(modifiedDate)
    , m_valid(true)
    , m_tasks(std::make_unique<QVector<IAlignmentTask*>>())
{
}

Job::Job(const QString& workOrderId)
    : m_workOrderId(workOrderId)
    , m_type(AlignmentInformationType::Unassigned)
    , m_valid(false)
    , m_tasks(std::make_unique<QVector<IAlignmentTask*>>())
{
}

Job::~Job() = default;

Job* Job::CreateInvalidJob(const QString& workOrderId)
{
    return new Job(workOrderId);
}

void Job::AddTask(IAlignmentTask* task)
{
    if (!task)
        throw ExceptionCodeBadArgument;
    // A task of the other kind is dropped without error. An invalid job's type is Unassigned, so
    // it keeps only tasks that report Unassigned.
    if (task->Type() == m_type)
        m_tasks->append(task);
}

AlignmentInformationType Job::AlignmentInfoType() const
{
    return m_type;
}

QString Job::WorkOrderId() const
{
    return m_workOrderId;
}

QString Job::TechId() const
{
    return m_techId;
}

QString Job::SiteOrPathName() const
{
    return m_siteOrPathName;
}

QDateTime Job::ScheduledDate() const
{
    return m_scheduledDate;
}

QDateTime Job::ModifiedDate() const
{
    return m_modifiedDate;
}

QVector<IAlignmentTask*>* Job::AlignmentTasks() const
{
    return m_tasks.get();
}

int Job::TotalTasks() const
{
    return m_tasks->size();
}

int Job::CompletedTasks() const
{
    int completed = 0;
    for (const IAlignmentTask* task : *m_tasks) {
        // Null entries are skipped, and Complete and Passed both count. Example: statuses
        // Incomplete, Complete and Passed give 2.
        if (task && task->GetStatus() != AlignmentTaskStatus::Incomplete)
            ++completed;
    }
    return completed;
}

bool Job::Valid() const
{
    return m_valid;
}

void ReleaseJob(IJob* job)
{
    if (!job)
        return;
    // Tasks are deleted through IAlignmentTask, whose destructor is virtual. The list is then
    // cleared, so it holds no dangling pointers before the job is deleted.
    if (QVector<IAlignmentTask*>* tasks = job->AlignmentTasks()) {
        for (IAlignmentTask* task : *tasks)
            delete task;
        tasks->clear();
    }
    delete job;
}
