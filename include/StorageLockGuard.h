#pragma once

#include "IPathManager.h"

// Holds the data partition's storage lock for one scope. The partition must be available
// before the lock is taken and still available once it is held (the USB export may have
// begun in between); otherwise the guard lets go at once and IsLocked() is false. A lock
// taken is released on every exit from the scope.
class StorageLockGuard
{
public:
    explicit StorageLockGuard(IPathManager* pathManager)
    {
        if (!pathManager || !pathManager->IsStorageAvailable())
            return;
        pathManager->LockStorage();
        if (!pathManager->IsStorageAvailable()) {
            pathManager->UnlockStorage();
            return;
        }
        m_pathManager = pathManager;
    }
    ~StorageLockGuard() { Release(); }
    StorageLockGuard(const StorageLockGuard&) = delete;
    StorageLockGuard& operator=(const StorageLockGuard&) = delete;

    bool IsLocked() const { return m_pathManager != nullptr; }
    explicit operator bool() const { return IsLocked(); }

    // Lets go before the end of the scope; nothing when no lock is held.
    void Release()
    {
        if (m_pathManager)
            m_pathManager->UnlockStorage();
        m_pathManager = nullptr;
    }

private:
    IPathManager* m_pathManager = nullptr;
};
