#pragma once

#include "IApplicationSubModel.h"
#include "IJobManager.h"

#include <QString>
#include <QVector>

class IJob;

// The work orders of the job list, the one selected (the active job) and how far each
// task has got, read from the result files that saving a measurement writes: no file is
// incomplete, a file whose first test passed is passed, any other file is complete.
//
// Every reload builds new job objects and releases the old ones once the observers have
// heard of the new list: nobody keeps a job across a reload. The job screens remember the
// row touched last by its place and work order, and the aligner is handed a copy of a
// task's target.
class JobManager final : public IJobManager, public IApplicationSubModel
{
public:
    JobManager() = default;
    ~JobManager();
    JobManager(const JobManager&) = delete;
    JobManager& operator=(const JobManager&) = delete;

    void Construct(IApplicationModel* applicationModel) override;
    // Releases the jobs.
    void Shutdown() override;

    QVector<IJob*>* Jobs() override;
    void ReloadJobs() override;
    void RefreshJobCompletion() override;
    bool SelectJob(IJob* job) override;
    void ClearSelectedJob() override;
    IJob* SelectedJob() override;
    bool DeleteSelectedJob() override;

    // Whether a result file holds a first test whose status is "pass".
    static bool ResultFilePassed(const QString& path);

private:
    void RefreshSiteJobCompletion(IJob* job);
    void RefreshPathJobCompletion(IJob* job);
    void ReleaseAllJobs();

    IApplicationModel* m_applicationModel = nullptr;
    QVector<IJob*> m_jobs;
    IJob* m_selectedJob = nullptr;
};
