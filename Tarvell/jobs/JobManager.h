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
// Every reload builds new job objects. Screens and the aligner may still hold a job (and
// a task's target) of an earlier list, so replaced lists are kept, untouched, until the
// shutdown and only released then.
class JobManager final : public IJobManager, public IApplicationSubModel
{
public:
    JobManager() = default;
    ~JobManager();
    JobManager(const JobManager&) = delete;
    JobManager& operator=(const JobManager&) = delete;

    void Construct(IApplicationModel* applicationModel) override;
    // Releases the jobs of the current and every replaced list.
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
    // Jobs of the lists that reloads replaced, kept alive for whoever still holds one.
    QVector<IJob*> m_replacedJobs;
};
