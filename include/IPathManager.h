#pragma once

#include <QDir>
#include <QtGlobal>

class IAlignmentInformation;
class IJob;
class IPdfReportData;
class IReportSelector;

// The instrument's folders, the report folder of every site, path, stored report and
// job, and the use of the data partition, which a service outside the program may
// export to a USB host as mass storage. Whoever reads or writes the partition checks
// IsStorageAvailable first and holds the storage lock around the access.
//
// Folder numbers for GetDirectory:
//   0 default folder for report folders that cannot be resolved ("miscellaneous")
//   1 database files          2 report folders          3 report resources
//   4 binaries (firmware)     5 volatile logs           6 volatile application logs
//   7 logs on the data partition (hidden)               8 application logs on the data partition
//   9 root of the user files (the data partition)       10 system job templates
//   11 user job templates     12 jobs                   any other: the instrument's own folder
class IPathManager
{
public:
    virtual QDir GetDirectory(int directoryId) = 0;
    // The folder of a site ("<name>-A-Report") or a path ("<name>-M-Report"), created
    // only when asked to.
    virtual QDir GetReportDirectory(IAlignmentInformation* information, bool create) = 0;
    // The folder of the selected report, created when missing.
    virtual QDir GetReportDirectory(IReportSelector* selector) = 0;
    // The folder of a stored report, created when missing.
    virtual QDir GetReportDirectory(IPdfReportData* reportData) = 0;
    // The folder of a job's site or path, created when missing.
    virtual QDir GetReportDirectory(IJob* job) = 0;
    // Removes a report folder with everything in it; never the default folder.
    virtual bool RemoveReportDirectory(IAlignmentInformation* information) = 0;
    virtual bool RemoveReportDirectory(IReportSelector* selector) = 0;
    virtual bool RemoveReportDirectory(IPdfReportData* reportData) = 0;
    // False while the data partition is exported as mass storage.
    virtual bool IsStorageAvailable() = 0;
    // Counted: the lock file exists from the first lock to the matching last unlock.
    virtual void LockStorage() = 0;
    virtual void UnlockStorage() = 0;
    virtual bool IsStorageLocked() = 0;
    // Whether the user files are still below the partition's budget.
    virtual bool HasFreeSpace() = 0;
    virtual bool WasStorageFullAtStart() = 0;
    virtual bool IsFreeSpaceWarningDismissed() = 0;
    virtual void DismissFreeSpaceWarning() = 0;
    // Whether that many more bytes fit the budget.
    virtual bool HasSpaceFor(qint64 bytes) = 0;
};
