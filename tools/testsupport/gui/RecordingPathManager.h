#pragma once

#include "IPathManager.h"

#include <QStringList>
#include <functional>

// A path manager for tests of what touches the data partition: the test sets whether the
// partition is exported over USB, whether space is left and whether it was full at start;
// every check and every lock is logged in order ("IsStorageAvailable", "HasFreeSpace",
// "LockStorage", "UnlockStorage", "DismissFreeSpaceWarning"), and the lock is counted.
class RecordingPathManager : public IPathManager
{
public:
    QDir GetDirectory(int /*directoryId*/) override { return directory; }
    QDir GetReportDirectory(IAlignmentInformation*, bool) override { return directory; }
    QDir GetReportDirectory(IReportSelector*) override { return directory; }
    QDir GetReportDirectory(IPdfReportData*) override { return directory; }
    QDir GetReportDirectory(IJob*) override { return directory; }
    bool RemoveReportDirectory(IAlignmentInformation*) override { return false; }
    bool RemoveReportDirectory(IReportSelector*) override { return false; }
    bool RemoveReportDirectory(IPdfReportData*) override { return false; }
    bool IsStorageAvailable() override
    {
        calls.append(QStringLiteral("IsStorageAvailable"));
        return storageAvailable;
    }
    void LockStorage() override
    {
        calls.append(QStringLiteral("LockStorage"));
        ++locks;
        if (onLock)
            onLock();
    }
    void UnlockStorage() override
    {
        calls.append(QStringLiteral("UnlockStorage"));
        --locks;
    }
    bool IsStorageLocked() override { return locks > 0; }
    // Like the real one, no space while the partition is exported.
    bool HasFreeSpace() override
    {
        calls.append(QStringLiteral("HasFreeSpace"));
        return storageAvailable && freeSpace;
    }
    bool WasStorageFullAtStart() override { return fullAtStart; }
    bool IsFreeSpaceWarningDismissed() override { return warningDismissed; }
    void DismissFreeSpaceWarning() override
    {
        calls.append(QStringLiteral("DismissFreeSpaceWarning"));
        warningDismissed = true;
    }
    bool HasSpaceFor(qint64 /*bytes*/) override { return storageAvailable && freeSpace; }

    QDir directory;
    bool storageAvailable = true;
    bool freeSpace = true;
    bool fullAtStart = false;
    bool warningDismissed = false;
    int locks = 0;
    QStringList calls;
    // Runs inside each LockStorage, to look at the partition the moment it is taken.
    std::function<void()> onLock;
};
