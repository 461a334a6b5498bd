#pragma once

#include "IApplicationSubModel.h"
#include "IJobManager.h"

// The list of work orders and the one selected. So far it takes its place in the
// start-up and the shutdown; the list it reloads is empty.
class JobManager : public IJobManager, public IApplicationSubModel
{
public:
    JobManager() = default;
    JobManager(const JobManager&) = delete;
    JobManager& operator=(const JobManager&) = delete;

    void Shutdown() override;
    void ReloadJobs() override;
};
