#pragma once

#include "IApplicationSubModel.h"
#include "IPathManager.h"

#include <QFile>
#include <QString>

#include <functional>

// The instrument's folders, the report folders and the data partition's storage lock and
// free space. The folders are created when the path manager is built; the lock file tells
// the mass-storage service that the program is using the partition.
class PathManager final : public IPathManager, public IApplicationSubModel
{
public:
    // The user files may take this many bytes of the data partition.
    static constexpr qint64 StorageLimitBytes = 280000000;

    PathManager();
    PathManager(const PathManager&) = delete;
    PathManager& operator=(const PathManager&) = delete;

    QDir GetDirectory(int directoryId) override;
    QDir GetReportDirectory(IAlignmentInformation* information, bool create) override;
    QDir GetReportDirectory(IReportSelector* selector) override;
    QDir GetReportDirectory(IPdfReportData* reportData) override;
    QDir GetReportDirectory(IJob* job) override;
    bool RemoveReportDirectory(IAlignmentInformation* information) override;
    bool RemoveReportDirectory(IReportSelector* selector) override;
    bool RemoveReportDirectory(IPdfReportData* reportData) override;
    bool IsStorageAvailable() override;
    void LockStorage() override;
    void UnlockStorage() override;
    bool IsStorageLocked() override;
    bool HasFreeSpace() override;
    bool WasStorageFullAtStart() override;
    bool IsFreeSpaceWarningDismissed() override;
    void DismissFreeSpaceWarning() override;
    bool HasSpaceFor(qint64 bytes) override;

    // Checks the free space once at start-up.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // Bytes taken by the files under the folder (hidden ones included); *valid is false
    // when the folder cannot be read.
    qint64 RunDiskUsage(const QDir& folder, bool* valid);
    // Creates one report folder (its parent must exist). A failure is only reported on
    // the debug output: the caller finds out when it writes.
    void MakeReportDirectory(const QString& absolutePath);
    // Makes the folders of the data partition once the application log is up and the
    // partition is not exported: a file that a USB host or an office upload left at one of
    // their names is moved aside whole, a link or FIFO removed, each with a line in the
    // log (the constructor, which runs before the log exists, leaves them where they are).
    // The hidden log folder made here is hidden then.
    void MakePartitionFolders();
    // Hides the folder of the logs on the data partition from the technician's sight on
    // the USB host (its FAT attribute).
    static void HideLogFolder(const QString& folder);
    // Makes folders of the data partition (`make`), and hides the folder of the logs
    // (`logs`) when it stands afterwards where it did not before: each maker of it hides it.
    static void MakeHidingTheLogFolder(const QString& logs, const std::function<void()>& make);

private:
    enum class ReportFolderKind
    {
        Site,
        Path,
        Unresolved
    };

    // The folder of a site or a path report, or the default folder when the kind is
    // neither or the name cannot safely become a folder name.
    QDir ResolveReportDirectory(ReportFolderKind kind, const QString& name);
    QDir ResolveAndMake(ReportFolderKind kind, const QString& name);
    // Whether the folder of the table lies inside the data partition (the root itself not).
    bool IsPartitionFolder(int directoryId);
    bool RemoveResolved(const QDir& folder);

    QFile m_lockFile;
    int m_lockCount = 0;
    bool m_storageFullAtStart = false;
    bool m_freeSpaceWarningDismissed = false;
};
