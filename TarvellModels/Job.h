#pragma once

#include "IJob.h"
#include "ObservableModel.h"

#include <memory>

// A work order as the job parser builds it. The job lists its tasks but does not own
// them: whoever made the tasks deletes them.
class Job : public IJob, public ObservableModel
{
public:
    // A valid job with no tasks yet. Note the order of the dates: modified, then scheduled.
    Job(AlignmentInformationType type, const QString& siteOrPathName, const QString& workOrderId,
        const QString& techId, const QDateTime& modifiedDate, const QDateTime& scheduledDate);
    // An invalid job: only the work-order identifier, no tasks, kind Unassigned.
    explicit Job(const QString& workOrderId);
    ~Job() override;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // A new invalid job; the caller owns it.
    static Job* CreateInvalidJob(const QString& workOrderId);

    // Appends a task of the job's kind; a task of another kind is left out. A null task
    // throws ExceptionCodeBadArgument.
    void AddTask(IAlignmentTask* task);

    AlignmentInformationType AlignmentInfoType() const override;
    QString WorkOrderId() const override;
    QString TechId() const override;
    QString SiteOrPathName() const override;
    QDateTime ScheduledDate() const override;
    QDateTime ModifiedDate() const override;
    QVector<IAlignmentTask*>* AlignmentTasks() const override;
    int TotalTasks() const override;
    int CompletedTasks() const override;
    bool Valid() const override;

private:
    QString m_siteOrPathName;
    QString m_workOrderId;
    QString m_techId;
    AlignmentInformationType m_type;
    QDateTime m_scheduledDate;
    QDateTime m_modifiedDate;
    bool m_valid;
    std::unique_ptr<QVector<IAlignmentTask*>> m_tasks;
};

// Deletes a job the job parser made together with its tasks (the job itself does not own
// them). Null is ignored.
void ReleaseJob(IJob* job);
