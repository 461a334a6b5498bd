#pragma once

#include "IJobManager.h"

#include <functional>

// A job manager for tests: a list the test fills (jobs not owned), a selection, and a
// count of reloads and completion refreshes; every change notifies as the real one does.
class RecordingJobManager : public IJobManager
{
public:
    QVector<IJob*>* Jobs() override { return &jobs; }
    void ReloadJobs() override
    {
        ++reloads;
        if (onReload)
            onReload();
        NotifyObserversOfChange();
    }
    void RefreshJobCompletion() override
    {
        ++completionRefreshes;
        NotifyObserversOfChange();
    }
    bool SelectJob(IJob* job) override
    {
        if (!jobs.contains(job))
            return false;
        selected = job;
        NotifyObserversOfChange();
        return true;
    }
    void ClearSelectedJob() override
    {
        selected = nullptr;
        NotifyObserversOfChange();
    }
    IJob* SelectedJob() override { return selected; }
    bool DeleteSelectedJob() override
    {
        if (!selected || failDeletion)
            return false;
        jobs.removeOne(selected);
        selected = nullptr;
        NotifyObserversOfChange();
        return true;
    }

    QVector<IJob*> jobs;
    IJob* selected = nullptr;
    int reloads = 0;
    int completionRefreshes = 0;
    // Runs inside ReloadJobs before the notification: a test replaces the list there as
    // a reload from the jobs file would.
    std::function<void()> onReload;
    // When set, DeleteSelectedJob fails and changes nothing.
    bool failDeletion = false;
};
