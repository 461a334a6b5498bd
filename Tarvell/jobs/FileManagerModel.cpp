/*
 * Serves the user-file tree, file pieces and deletion to a client. Each call is taken under a
 * StorageLockGuard and gives up when the guard is false. A client path first goes through
 * IsUserFile, which resolves it with PathSafety against the user-file root, and only the resolved
 * path is used after that. BuildDirectoryNode recurses through folders and takes each file's
 * document from the metadata manager.
 */
#include "FileManagerModel.h"

#include "IApplicationModel.h"
#include "ILogManager.h"
#include "IMetadataManager.h"
#include "IPathManager.h"
#include "PartitionFiles.h"
#include "PathSafety.h"
#include "StorageLockGuard.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

namespace
{
// The directory key passed to GetDirectory to find the user-file root.
const int UserFileRoot = 9;
}

void FileManagerModel::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void FileManagerModel::Shutdown()
{
}

IPathManager* FileManagerModel::Paths() const
{
    // Null before Construct has run or when the application model has no path manager.
    return m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
}

bool FileManagerModel::IsUserFile(const QString& path, QString* resolvedPath)
{
    IPathManager* paths = Paths();
    // Without a path manager every path counts as outside. Otherwise PathSafety decides and fills
    // resolvedPath.
    return paths && PathSafety::IsInside(paths->GetDirectory(UserFileRoot).absolutePath(), path, resolvedPath);
}

QJsonObject FileManagerModel::GetFileTree()
{
    IPathManager* paths = Paths();
    StorageLockGuard lock(paths);
    // Without the lock the client gets an empty object rather than a partial tree.
    if (!lock)
        return QJsonObject();
    return BuildDirectoryNode(paths->GetDirectory(UserFileRoot));
}

QJsonObject FileManagerModel::BuildDirectoryNode(QDir directory)
{
    QString uri = directory.absolutePath();
    // Trailing slashes are chopped but a lone "/" is kept: "/a/b/" becomes "/a/b", while "/" stays
    // "/".
    while (uri.size() > 1 && uri.endsWith(QLatin1Char('/')))
        uri.chop(1);
    QJsonObject node{{QStringLiteral("name"), directory.dirName()},
                     {QStringLiteral("fileUri"), uri},
                     {QStringLiteral("type"), QStringLiteral("MISC.Directory")}};

    // Without a metadata manager the files array stays empty, but subfolders are still walked.
    IMetadataManager* metadata = m_applicationModel ? m_applicationModel->GetMetadataManager() : nullptr;
    QJsonArray files;
    const QFileInfoList fileEntries = directory.entryInfoList(
        QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : fileEntries) {
        if (!metadata)
            break;
        bool found = false;
        const QJsonObject document = metadata->GetMetadata(entry.absoluteFilePath(), &found);
        // A file with no metadata document is left out, so only files known to the metadata
        // manager appear.
        if (found)
            files.append(document);
    }
    QJsonArray subDirs;
    const QFileInfoList folderEntries = directory.entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    // Each subfolder becomes a nested node by recursion, in case-insensitive name order like the
    // files.
    for (const QFileInfo& entry : folderEntries)
        subDirs.append(BuildDirectoryNode(QDir(entry.absoluteFilePath())));
    node.insert(QStringLiteral("files"), files);
    node.insert(QStringLiteral("subDirs"), subDirs);
    return node;
}

QByteArray FileManagerModel::ReadFileChunk(QString path, bool* valid, qint64 offset, qint64 length, bool* atEnd)
{
    // Both out-flags are required: without them there is nowhere to report the outcome.
    if (!valid || !atEnd) {
        LogError(QStringLiteral("Null valid flag"), __LINE__);
        return QByteArray();
    }
    *valid = false;
    *atEnd = false;
    // A bad range is refused before the lock is taken or any storage is touched.
    if (offset < 0 || length < 0)
        return QByteArray();
    StorageLockGuard lock(Paths());
    if (!lock)
        return QByteArray();
    QString resolved;
    // From here on only the resolved path is used, so the file read is the one that was checked.
    if (!IsUserFile(path, &resolved))
        return QByteArray();
    QByteArray bytes;
    // Any result but Read gives an empty array with valid left false.
    if (PartitionFiles::ReadPiece(resolved, offset, length, &bytes, atEnd) != PartitionFiles::ReadResult::Read)
        return QByteArray();
    *valid = true;
    return bytes;
}

bool FileManagerModel::DeleteUserFile(QString path)
{
    StorageLockGuard lock(Paths());
    if (!lock)
        return false;
    // A link is never deleted through to the file it names.
    QString resolved;
    // The link test looks at the path as the client gave it, not at the resolved form.
    if (!IsUserFile(path, &resolved) || QFileInfo(path).isSymLink())
        return false;
    // Only files: a client never removes a folder, nor the root, through this call.
    const QFileInfo info(resolved);
    if (!info.exists() || !info.isFile())
        return false;
    // A file that can't be removed reports false.
    return QFile::remove(resolved);
}

void FileManagerModel::LogError(const QString& message, int line) const
{
    // Without an application model or a log manager the message is dropped.
    if (ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr)
        log->LogError(message, "filemanagermodel", line);
}
