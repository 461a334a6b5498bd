#pragma once

#include "ObservableModel.h"

// The list of work orders and the one selected. Observers hear when the list is
// reloaded or the selection changes.
class IJobManager : public ObservableModel
{
public:
    // Rereads the list from the jobs file, keeping the selected job while it is still
    // there, and tells the observers.
    virtual void ReloadJobs() = 0;

    virtual ~IJobManager() = default;
};
