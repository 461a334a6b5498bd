#include "JobManager.h"

void JobManager::Shutdown()
{
}

void JobManager::ReloadJobs()
{
    NotifyObserversOfChange();
}
