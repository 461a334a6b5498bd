#pragma once

#include "IApplicationSubModel.h"
#include "IJobManager.h"

// The list of work orders and the one selected. So far it takes its place in the
// start-up and the shutdown; its list stays empty until the jobs file is read.
class JobManager final : public IJobManager, public IApplicationSubModel
{
public:
    JobManager() = default;
    JobManager(const JobManager&) = delete;
    JobManager& operator=(const JobManager&) = delete;

    void Shutdown() override;

    QVector<IJob*>* Jobs() override;
    void ReloadJobs() override;
    void RefreshJobCompletion() override;
    bool SelectJob(IJob* job) override;
    void ClearSelectedJob() override;
    IJob* SelectedJob() override;
    bool DeleteSelectedJob() override;

private:
    QVector<IJob*> m_jobs;
    IJob* m_selectedJob = nullptr;
};
