#pragma once

#include "PathManager.h"

// The program's own path manager (folders under the test's root, the counted lock)
// with a storage availability the test decides: the partition can be marked exported,
// or the export can begin at one chosen availability query, as a technician plugging
// in the USB cable in the middle of an operation would. Every query and every lock is
// counted, so a test can check that an operation let go of each lock it took.
class ScriptedStoragePathManager final : public IPathManager
{
public:
    bool IsStorageAvailable() override
    {
        ++queries;
        if (exportAtQuery > 0 && queries >= exportAtQuery)
            exported = true;
        // The USB mass-storage service's own lock file exports it as well.
        return !exported && m_paths.IsStorageAvailable();
    }
    void LockStorage() override
    {
        ++locks;
        m_paths.LockStorage();
    }
    void UnlockStorage() override
    {
        ++unlocks;
        m_paths.UnlockStorage();
    }
    // Holds taken and not yet given back.
    int Held() const { return locks - unlocks; }

    void Reset()
    {
        exported = false;
        exportAtQuery = 0;
        queries = locks = unlocks = 0;
    }

    QDir GetDirectory(int id) override { return m_paths.GetDirectory(id); }
    QDir GetReportDirectory(IAlignmentInformation* i, bool create) override { return m_paths.GetReportDirectory(i, create); }
    QDir GetReportDirectory(IReportSelector* s) override { return m_paths.GetReportDirectory(s); }
    QDir GetReportDirectory(IPdfReportData* d) override { return m_paths.GetReportDirectory(d); }
    QDir GetReportDirectory(IJob* j) override { return m_paths.GetReportDirectory(j); }
    bool RemoveReportDirectory(IAlignmentInformation* i) override { return m_paths.RemoveReportDirectory(i); }
    bool RemoveReportDirectory(IReportSelector* s) override { return m_paths.RemoveReportDirectory(s); }
    bool RemoveReportDirectory(IPdfReportData* d) override { return m_paths.RemoveReportDirectory(d); }
    bool IsStorageLocked() override { return m_paths.IsStorageLocked(); }
    bool HasFreeSpace() override { return m_paths.HasFreeSpace(); }
    bool WasStorageFullAtStart() override { return m_paths.WasStorageFullAtStart(); }
    bool IsFreeSpaceWarningDismissed() override { return m_paths.IsFreeSpaceWarningDismissed(); }
    void DismissFreeSpaceWarning() override { m_paths.DismissFreeSpaceWarning(); }
    bool HasSpaceFor(qint64 bytes) override { return m_paths.HasSpaceFor(bytes); }

    bool exported = false;
    // From this query on (counted from 1) the partition is exported; 0 never.
    int exportAtQuery = 0;
    int queries = 0;
    int locks = 0;
    int unlocks = 0;

private:
    PathManager m_paths;
};
