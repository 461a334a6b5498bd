#include "PathManager.h"

#include "DevicePath.h"
#include "IAlignmentInformation.h"
#include "IJob.h"
#include "IPdfReportData.h"
#include "IReportSelector.h"
#include "ShellCommand.h"
#include "PartitionFiles.h"
#include "PathSafety.h"

#include <QDebug>
#include <QDirIterator>
#include <QFileInfo>

#include <limits>

namespace
{
// The instrument's folders by number, exactly as the instrument names them.
const char* const DirectoryTable[] = {
    "/opt/tarvell/backed/miscellaneous/",      // 0 default report folder
    "/opt/tarvell/database/",                  // 1 database files
    "/opt/tarvell/backed/reports/",            // 2 report folders
    "/opt/tarvell/backed/resources/",          // 3 report resources
    "/root/binaries",                          // 4 firmware files
    "/var/logs/",                              // 5 volatile logs
    "/var/logs//tarvell_logs",                 // 6 volatile application logs
    "/opt/tarvell/backed/.logs",               // 7 logs on the data partition, hidden
    "/opt/tarvell/backed/.logs/tarvell_logs",  // 8 application logs on the data partition
    "/opt/tarvell/backed/",                    // 9 the data partition
    "/etc/templates",                          // 10 system job templates
    "/opt/tarvell/backed/templates/",          // 11 user job templates
    "/opt/tarvell/database/jobs",              // 12 jobs
};
const int DirectoryCount = int(sizeof DirectoryTable / sizeof DirectoryTable[0]);
const char* const OtherDirectory = "/opt/tarvell";

const int DefaultReportFolder = 0;
const int ReportsFolder = 2;
const int HiddenLogsFolder = 7;
const int DataPartitionFolder = 9;

const char* const StorageLockFile = "/var/run/tarvell-msd-lock";
const char* const MassStorageLockFile = "/var/run/inotify-msd-lock";

const int CommandTimeoutMs = 30000;
}

PathManager::PathManager()
{
    m_lockFile.setFileName(DevicePath::Map(QString::fromLatin1(StorageLockFile)));
    // The folders on the data partition are left alone while a USB host holds it: the
    // next start makes them, and each user makes its own folder before it writes there.
    const bool partitionAvailable = IsStorageAvailable();
    const QString partition = GetDirectory(DataPartitionFolder).absolutePath();
    // The partition's own folder first (a mount point on the instrument), its folders then.
    if (!QFileInfo(partition).isDir())
        QDir().mkpath(partition);
    for (int id = 0; id < DirectoryCount; ++id) {
        QDir folder = GetDirectory(id);
        if (IsPartitionFolder(id)) {
            // Made where nothing stands; whatever a USB host left at one of their names (a
            // file, a link, a FIFO) stays until the log is up (MakePartitionFolders).
            if (partitionAvailable)
                PartitionFiles::MakeFolder(partition, folder.absolutePath(), PartitionFiles::FileInTheWay::Stays);
            continue;
        }
        if (!folder.exists())
            folder.mkpath(QStringLiteral("."));
    }

    // The logs kept on the data partition stay out of the technician's sight on the USB
    // host: hidden once their folder stands (where a file stood, it is made and hidden
    // once the log is up).
    const QString logs = GetDirectory(HiddenLogsFolder).absolutePath();
    if (partitionAvailable && PartitionFiles::KindOf(logs) == PartitionFiles::Kind::Folder)
        HideLogFolder(logs);
}

void PathManager::HideLogFolder(const QString& folder)
{
    ShellCommand::Run("mattrib +h " + QFile::encodeName(folder), CommandTimeoutMs);
}

void PathManager::MakeHidingTheLogFolder(const QString& logs, const std::function<void()>& make)
{
    const bool stood = PartitionFiles::KindOf(logs) == PartitionFiles::Kind::Folder;
    make();
    if (!stood && PartitionFiles::KindOf(logs) == PartitionFiles::Kind::Folder)
        HideLogFolder(logs);
}

bool PathManager::IsPartitionFolder(int directoryId)
{
    if (directoryId == DataPartitionFolder)
        return false;
    const QString partition = GetDirectory(DataPartitionFolder).absolutePath() + QLatin1Char('/');
    return GetDirectory(directoryId).absolutePath().startsWith(partition);
}

void PathManager::MakePartitionFolders()
{
    if (!IsStorageAvailable())
        return;
    const QString partition = GetDirectory(DataPartitionFolder).absolutePath();
    MakeHidingTheLogFolder(GetDirectory(HiddenLogsFolder).absolutePath(), [&] {
        for (int id = 0; id < DirectoryCount; ++id) {
            if (IsPartitionFolder(id))
                PartitionFiles::MakeFolder(partition, GetDirectory(id).absolutePath(),
                                           PartitionFiles::FileInTheWay::MoveAside);
        }
    });
}

QDir PathManager::GetDirectory(int directoryId)
{
    const char* path = directoryId >= 0 && directoryId < DirectoryCount ? DirectoryTable[directoryId] : OtherDirectory;
    return QDir(DevicePath::Map(QString::fromLatin1(path)));
}

QDir PathManager::GetReportDirectory(IAlignmentInformation* information, bool create)
{
    if (!information) {
        qDebug() << "null info passed to path manager, returning default folder";
        return GetDirectory(DefaultReportFolder);
    }
    ReportFolderKind kind = ReportFolderKind::Unresolved;
    switch (information->AlignmentInfoType()) {
    case AlignmentInformationType::Site: kind = ReportFolderKind::Site; break;
    case AlignmentInformationType::Path: kind = ReportFolderKind::Path; break;
    default: break;
    }
    return create ? ResolveAndMake(kind, information->SiteOrPathName())
                  : ResolveReportDirectory(kind, information->SiteOrPathName());
}

QDir PathManager::GetReportDirectory(IReportSelector* selector)
{
    if (!selector) {
        qDebug() << "null info passed to path manager, returning default folder";
        return GetDirectory(DefaultReportFolder);
    }
    switch (selector->SelectedReportMode()) {
    case ReportMode::Site: return ResolveAndMake(ReportFolderKind::Site, selector->SelectedSiteID());
    case ReportMode::Path: return ResolveAndMake(ReportFolderKind::Path, selector->SelectedPathID());
    default: return ResolveAndMake(ReportFolderKind::Unresolved, QString());
    }
}

QDir PathManager::GetReportDirectory(IPdfReportData* reportData)
{
    if (!reportData) {
        qDebug() << "Null data passed to report manger, returning default folder";
        return GetDirectory(DefaultReportFolder);
    }
    switch (reportData->GetReportType()) {
    case 0: return ResolveAndMake(ReportFolderKind::Site, reportData->Name());
    case 1: return ResolveAndMake(ReportFolderKind::Path, reportData->Name());
    default: return ResolveAndMake(ReportFolderKind::Unresolved, QString());
    }
}

QDir PathManager::GetReportDirectory(IJob* job)
{
    if (!job) {
        qDebug() << "Null data passed to report manger, returning default folder";
        return GetDirectory(DefaultReportFolder);
    }
    switch (job->AlignmentInfoType()) {
    case AlignmentInformationType::Site: return ResolveAndMake(ReportFolderKind::Site, job->SiteOrPathName());
    case AlignmentInformationType::Path: return ResolveAndMake(ReportFolderKind::Path, job->SiteOrPathName());
    default: return ResolveAndMake(ReportFolderKind::Unresolved, QString());
    }
}

bool PathManager::RemoveReportDirectory(IAlignmentInformation* information)
{
    if (!information)
        return false;
    return RemoveResolved(GetReportDirectory(information, false));
}

bool PathManager::RemoveReportDirectory(IReportSelector* selector)
{
    if (!selector)
        return false;
    return RemoveResolved(GetReportDirectory(selector));
}

bool PathManager::RemoveReportDirectory(IPdfReportData* reportData)
{
    if (!reportData)
        return false;
    return RemoveResolved(GetReportDirectory(reportData));
}

bool PathManager::IsStorageAvailable()
{
    return !QFileInfo::exists(DevicePath::Map(QString::fromLatin1(MassStorageLockFile)));
}

void PathManager::LockStorage()
{
    ++m_lockCount;
    if (!m_lockFile.isOpen() && !m_lockFile.open(QIODevice::ReadWrite))
        qDebug() << "Failed to create the storage lock file" << m_lockFile.fileName();
}

void PathManager::UnlockStorage()
{
    if (m_lockCount > 0)
        --m_lockCount;
    if (m_lockFile.isOpen() && m_lockCount == 0)
        m_lockFile.remove();
}

bool PathManager::IsStorageLocked()
{
    return m_lockCount > 0;
}

bool PathManager::HasFreeSpace()
{
    if (!IsStorageAvailable())
        return false;
    bool valid = false;
    const qint64 used = RunDiskUsage(GetDirectory(DataPartitionFolder), &valid);
    return valid && used < StorageLimitBytes;
}

bool PathManager::WasStorageFullAtStart()
{
    return m_storageFullAtStart;
}

bool PathManager::IsFreeSpaceWarningDismissed()
{
    return m_freeSpaceWarningDismissed;
}

void PathManager::DismissFreeSpaceWarning()
{
    m_freeSpaceWarningDismissed = true;
}

bool PathManager::HasSpaceFor(qint64 bytes)
{
    if (!IsStorageAvailable())
        return false;
    bool valid = false;
    const qint64 used = RunDiskUsage(GetDirectory(DataPartitionFolder), &valid);
    // The limit itself may be reached; compared so that a huge request cannot overflow.
    return valid && bytes <= StorageLimitBytes - used;
}

void PathManager::Construct(IApplicationModel* /*applicationModel*/)
{
    m_storageFullAtStart = !HasFreeSpace();
    if (!m_storageFullAtStart)
        m_freeSpaceWarningDismissed = true;
    qDebug().noquote() << QStringLiteral("Read Write Full on Boot: ")
                              + (m_storageFullAtStart ? QStringLiteral("true") : QStringLiteral("false"));
}

void PathManager::Shutdown()
{
}

qint64 PathManager::RunDiskUsage(const QDir& folder, bool* valid)
{
    if (valid)
        *valid = false;
    const QString root = folder.absolutePath();
    const QFileInfo rootInfo(root);
    if (!rootInfo.isDir() || !rootInfo.isReadable()) {
        qDebug() << "Cannot measure the files under" << root;
        return 0;
    }
    // Every file counts, the hidden log copies included; links are not followed.
    qint64 total = 0;
    QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        const qint64 size = files.fileInfo().size();
        total = size > std::numeric_limits<qint64>::max() - total ? std::numeric_limits<qint64>::max() : total + size;
    }
    if (valid)
        *valid = true;
    return total;
}

void PathManager::MakeReportDirectory(const QString& absolutePath)
{
    // Whatever stands in the folder's place (or in the reports folder's) goes, a link or
    // FIFO removed and a file moved aside whole, and a folder is made there: reports are
    // never written through a link to another folder, and a file there stops no save.
    if (!PartitionFiles::MakeFolder(GetDirectory(DataPartitionFolder).absolutePath(), absolutePath,
                                    PartitionFiles::FileInTheWay::MoveAside))
        qDebug() << "Directory creation failed";
}

QDir PathManager::ResolveReportDirectory(ReportFolderKind kind, const QString& name)
{
    if (kind == ReportFolderKind::Unresolved)
        return GetDirectory(DefaultReportFolder);
    // The identifier becomes a folder name under the reports folder, and that folder is
    // later removed with everything in it: only an identifier the device itself would
    // accept may do so, never one that could name another folder.
    const auto identifierKind =
        kind == ReportFolderKind::Site ? PathSafety::IdentifierKind::Site : PathSafety::IdentifierKind::Path;
    if (!PathSafety::IsUsableIdentifier(identifierKind, name)) {
        qDebug() << "Report folder name not usable, returning default folder:" << name;
        return GetDirectory(DefaultReportFolder);
    }
    const QString suffix = kind == ReportFolderKind::Site ? QStringLiteral("-A-Report/") : QStringLiteral("-M-Report/");
    return QDir(DevicePath::Map(QString::fromLatin1(DirectoryTable[ReportsFolder])) + name + suffix);
}

QDir PathManager::ResolveAndMake(ReportFolderKind kind, const QString& name)
{
    const QDir folder = ResolveReportDirectory(kind, name);
    MakeReportDirectory(folder.absolutePath());
    return folder;
}

bool PathManager::RemoveResolved(const QDir& folder)
{
    if (folder.dirName() == GetDirectory(DefaultReportFolder).dirName())
        return false;
    const QString path = folder.absolutePath();
    const QString partition = GetDirectory(DataPartitionFolder).absolutePath();
    // A link in the report folder's place is removed itself: what it points to is not the
    // program's to empty.
    if (PartitionFiles::KindOf(path) == PartitionFiles::Kind::Link)
        return PartitionFiles::Remove(partition, path);
    // Only a folder inside the data partition is emptied (removeRecursively removes the
    // links inside it as links).
    if (!PartitionFiles::IsConfinedFolder(partition, path))
        return false;
    return QDir(folder).removeRecursively();
}
