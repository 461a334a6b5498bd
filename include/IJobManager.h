#pragma once

#include "IJob.h"
#include "ObservableModel.h"

#include <QVector>

// The work orders the technician can work on, the one selected (the active job) and how
// far each task has got. Observers hear of every change of list, selection or completion.
class IJobManager : public ObservableModel
{
public:
    // The manager's own list, the same object for its whole life.
    virtual QVector<IJob*>* Jobs() = 0;
    // Reads the jobs again, keeps the selection by work-order identifier and notifies;
    // then the old list's jobs are released: nobody keeps a job across a reload.
    virtual void ReloadJobs() = 0;
    // Task statuses from the report files; notifies.
    virtual void RefreshJobCompletion() = 0;
    // False and no change for a job that is not in the list.
    virtual bool SelectJob(IJob* job) = 0;
    virtual void ClearSelectedJob() = 0;
    // Null when no job is selected.
    virtual IJob* SelectedJob() = 0;
    // Removes the selected job from the jobs file and reloads.
    virtual bool DeleteSelectedJob() = 0;
};
