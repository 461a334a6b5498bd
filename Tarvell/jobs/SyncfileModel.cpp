#include "SyncfileModel.h"

#include "IAlignmentInformation.h"
#include "IApplicationModel.h"
#include "ILogManager.h"
#include "IMetadataManager.h"
#include "IPathManager.h"
#include "PartitionFiles.h"
#include "PathSafety.h"
#include "StorageLockGuard.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Flushes a folder's entries to the disk.
void SyncFolder(const QString& folder)
{
    int fd;
    do {
        fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The most of a report file read whole.
const qint64 MaximumWholeFileBytes = 64 * 1024 * 1024;

// The reports a client fetches: PDF, CSV and work-order JSON, by the exact suffix the
// generators give them.
bool IsReportSuffix(const QString& suffix)
{
    return suffix == QLatin1String("csv") || suffix == QLatin1String("pdf") || suffix == QLatin1String("json");
}
}

void SyncfileModel::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void SyncfileModel::Shutdown()
{
}

IPathManager* SyncfileModel::Paths() const
{
    return m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
}

QString SyncfileModel::SyncMarkerName(const QString& fileName)
{
    return QLatin1Char('.') + fileName + QStringLiteral(".sync");
}

bool SyncfileModel::IsInReportsDirectory(const QString& path, QString* resolvedPath)
{
    IPathManager* paths = Paths();
    if (!paths)
        return false;
    return PathSafety::IsInside(paths->GetDirectory(2).absolutePath(), path, resolvedPath);
}

bool SyncfileModel::IsFileSynced(const QString& path)
{
    const QFileInfo file(path);
    return QFileInfo::exists(file.dir().filePath(SyncMarkerName(file.fileName())));
}

QJsonArray SyncfileModel::PendingFiles()
{
    return ReportFiles(true);
}

QJsonArray SyncfileModel::AllFiles()
{
    return ReportFiles(false);
}

QJsonArray SyncfileModel::ReportFiles(bool pendingOnly)
{
    QJsonArray documents;
    IPathManager* paths = Paths();
    StorageLockGuard lock(paths);
    if (!lock)
        return documents;
    IMetadataManager* metadata = m_applicationModel->GetMetadataManager();
    if (!metadata)
        return documents;

    // Hidden entries (side files, markers, hidden folders) are neither listed nor entered,
    // and no link is followed: a link to a parent folder would walk forever, and one
    // leading off the partition would offer files that are no reports.
    QDirIterator walk(paths->GetDirectory(2).absolutePath(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo entry = walk.fileInfo();
        if (entry.isSymLink() || !entry.isFile() || !IsReportSuffix(entry.suffix()))
            continue;
        if (pendingOnly && IsFileSynced(entry.absoluteFilePath()))
            continue;
        bool found = false;
        const QJsonObject document = metadata->GetMetadata(entry.absoluteFilePath(), &found);
        if (found)
            documents.append(document);
    }
    return documents;
}

QByteArray SyncfileModel::ReadSyncFile(QString path, bool* valid)
{
    if (!valid) {
        LogError(QStringLiteral("Null valid flag"), __LINE__);
        return QByteArray();
    }
    *valid = false;
    StorageLockGuard lock(Paths());
    if (!lock)
        return QByteArray();
    // The client names the file; it must stay inside the reports folder once ".." and
    // links are resolved, and only the resolved path is read.
    QString resolved;
    if (!IsInReportsDirectory(path, &resolved))
        return QByteArray();
    // Whole, and so within a bound: the office's download reads a report piece by piece,
    // whatever its size. Only a regular file is read; a link is not followed, a FIFO not
    // waited on.
    QByteArray bytes;
    switch (PartitionFiles::Read(resolved, MaximumWholeFileBytes, &bytes)) {
    case PartitionFiles::ReadResult::Read: *valid = true; return bytes;
    case PartitionFiles::ReadResult::Missing:
    case PartitionFiles::ReadResult::NotRegular: return QByteArray();
    case PartitionFiles::ReadResult::TooLarge:
    case PartitionFiles::ReadResult::Failed: break;
    }
    LogError(QStringLiteral("Could not open file") + path, __LINE__);
    return QByteArray();
}

bool SyncfileModel::MarkFileSynced(QString path)
{
    StorageLockGuard lock(Paths());
    if (!lock)
        return false;
    // Only a report file's marker is made: a client cannot create files elsewhere.
    QString resolved;
    if (!IsInReportsDirectory(path, &resolved) || QFileInfo(resolved).isDir())
        return false;
    const QFileInfo file(resolved);
    const QString marker = file.dir().filePath(SyncMarkerName(file.fileName()));
    // A marker is an empty regular file; anything else at its name (a link, which would
    // be written through, a folder) is cleared out of the way first, and the marker made
    // anew.
    if (PartitionFiles::IsRegularFile(marker))
        return true;
    if (!PartitionFiles::MakeWay(PartitionFiles::Root(Paths()), marker))
        return false;
    QFile created(marker);
    if (!created.open(QIODevice::ReadWrite | QIODevice::NewOnly))
        return false;
    created.close();
    return true;
}

bool SyncfileModel::ClearReportSyncMarkers(IAlignmentInformation* information, QString cdmFileName)
{
    if (!information)
        return false;
    IPathManager* paths = Paths();
    StorageLockGuard lock(paths);
    if (!lock)
        return false;
    const QDir folder = paths->GetReportDirectory(information, true);
    QString baseName = information->SiteOrPathName();
    switch (information->AlignmentInfoType()) {
    case AlignmentInformationType::Site: baseName += QStringLiteral("-A-Report"); break;
    case AlignmentInformationType::Path: baseName += QStringLiteral("-M-Report"); break;
    default: return false;
    }
    QStringList names{baseName + QStringLiteral(".pdf"), baseName + QStringLiteral(".csv")};
    // The work-order report's name comes from the generator; a name that is no plain file
    // name would reach outside the folder and is left alone.
    if (PathSafety::IsSafeNameComponent(cdmFileName))
        names << cdmFileName;
    bool removed = false;
    bool stays = false;
    const QString root = PartitionFiles::Root(paths);
    for (const QString& name : names) {
        const QString marker = folder.filePath(SyncMarkerName(name));
        if (PartitionFiles::KindOf(marker) == PartitionFiles::Kind::Missing)
            continue;
        if (PartitionFiles::Clear(root, marker)) {
            removed = true;
        } else {
            // A new report beside this marker would count as fetched: the caller writes
            // none.
            LogError(QStringLiteral("Could not remove the sync marker ") + marker, __LINE__);
            stays = true;
        }
    }
    // The reports are rewritten next: the removals reach the disk first, so that a power
    // cut cannot leave a new report beside the marker of the one the office fetched.
    if (removed)
        SyncFolder(folder.absolutePath());
    return !stays;
}

void SyncfileModel::LogError(const QString& message, int line) const
{
    if (ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr)
        log->LogError(message, "syncfilemodel", line);
}
