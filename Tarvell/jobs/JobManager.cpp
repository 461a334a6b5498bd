#include "JobManager.h"

void JobManager::Shutdown()
{
}

QVector<IJob*>* JobManager::Jobs()
{
    return &m_jobs;
}

void JobManager::ReloadJobs()
{
    if (!m_jobs.contains(m_selectedJob))
        m_selectedJob = nullptr;
    NotifyObserversOfChange();
}

void JobManager::RefreshJobCompletion()
{
    NotifyObserversOfChange();
}

bool JobManager::SelectJob(IJob* job)
{
    if (!job || !m_jobs.contains(job))
        return false;
    m_selectedJob = job;
    NotifyObserversOfChange();
    return true;
}

void JobManager::ClearSelectedJob()
{
    m_selectedJob = nullptr;
    NotifyObserversOfChange();
}

IJob* JobManager::SelectedJob()
{
    return m_selectedJob;
}

bool JobManager::DeleteSelectedJob()
{
    return false;
}
