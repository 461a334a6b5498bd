#include "AtomicFile.h"

#include "PartitionFiles.h"
#include "PosixFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* const Suffix = ".tarvell-tmp";

// Flushes a file or folder to the disk, so that the rename that follows cannot reach the
// disk before the data it points at.
bool SyncPath(const QByteArray& path, int flags)
{
    const int fd = PosixFile::Open(path, flags);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// Clears the temporary's name: a leftover goes, and on the partition whatever else stands
// there. True when the name is free.
bool ClearTemporary(const QString& temporary, const QString& partitionRoot)
{
    if (!partitionRoot.isEmpty())
        return PartitionFiles::Clear(partitionRoot, temporary);
    return ::unlink(QFile::encodeName(temporary).constData()) == 0 || errno == ENOENT;
}

// Renames the flushed temporary over the target and flushes the folder that holds both.
// On the partition a folder at the target's name first goes out of the way: a rename
// cannot replace one that holds anything, and must not replace an empty one unseen.
bool Replace(const QByteArray& temporary, const QString& targetPath, const QString& partitionRoot)
{
    if (!partitionRoot.isEmpty() && !PartitionFiles::MakeWay(partitionRoot, targetPath))
        return false;
    const QByteArray target = QFile::encodeName(targetPath);
    const QByteArray folder = QFile::encodeName(QFileInfo(targetPath).absolutePath());
    if (::rename(temporary.constData(), target.constData()) != 0)
        return false;
    // The new file is in place; a folder that cannot be flushed only weakens the
    // guarantee against a power cut, it does not undo the write.
    SyncPath(folder, O_RDONLY | O_DIRECTORY);
    return true;
}
}

AtomicFile::AtomicFile(const QString& targetPath, const QString& partitionRoot)
    : m_targetPath(targetPath)
    , m_partitionRoot(partitionRoot)
{
    // A target on the partition whose folder is no part of it (a link in a parent's place)
    // gets no temporary at all: the writer's open fails, and nothing goes through the link.
    if (!PartitionFiles::IsWritableFolder(partitionRoot, targetPath))
        return;
    m_temporaryPath = TemporaryPathFor(targetPath);
    ClearTemporary(m_temporaryPath, m_partitionRoot);
}

AtomicFile::~AtomicFile()
{
    if (!m_finished)
        Discard();
}

bool AtomicFile::Write(const QString& targetPath, const QByteArray& bytes, bool* opened,
                       const QString& partitionRoot)
{
    if (opened)
        *opened = false;
    const QByteArray temporary = QFile::encodeName(TemporaryPathFor(targetPath));
    if (QFileInfo(targetPath).fileName().isEmpty() || !PartitionFiles::IsWritableFolder(partitionRoot, targetPath))
        return false;

    // A leftover temporary, or a link planted at its name, is removed first; the new one
    // is created exclusively, so nothing but this write can stand at that name.
    ClearTemporary(TemporaryPathFor(targetPath), partitionRoot);
    const int fd = PosixFile::Open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0)
        return false;
    if (opened)
        *opened = true;
    bool ok = PosixFile::WriteAll(fd, bytes);
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && Replace(temporary, targetPath, partitionRoot);
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}

QString AtomicFile::TemporaryPathFor(const QString& targetPath)
{
    const QFileInfo info(targetPath);
    const QString folder = info.path();
    const QString name = QLatin1Char('.') + info.fileName() + QLatin1String(Suffix);
    return folder == QLatin1String("/") ? QLatin1Char('/') + name : folder + QLatin1Char('/') + name;
}

int AtomicFile::RemoveStaleTemporaries(const QString& folder, const QString& partitionRoot)
{
    const QDir dir(folder);
    if (!dir.exists())
        return 0;
    int removed = 0;
    // On the partition a folder a USB host made at a temporary's name is cleared too, so
    // that it stands in the way of no write.
    const QDir::Filters kinds = partitionRoot.isEmpty()
                                    ? QDir::Files | QDir::Hidden | QDir::System
                                    : QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList names =
        dir.entryList({QLatin1Char('.') + QLatin1String("*") + QLatin1String(Suffix)}, kinds);
    for (const QString& name : names) {
        if (!name.startsWith(QLatin1Char('.')))
            continue;
        const QString path = dir.filePath(name);
        if (PartitionFiles::KindOf(path) == PartitionFiles::Kind::Missing)
            continue;
        if (ClearTemporary(path, partitionRoot))
            ++removed;
    }
    return removed;
}

const char* AtomicFile::TemporarySuffix()
{
    return Suffix;
}

bool AtomicFile::SyncFolder(const QString& folder)
{
    return SyncPath(QFile::encodeName(folder), O_RDONLY | O_DIRECTORY);
}

bool AtomicFile::Commit()
{
    if (m_finished)
        return false;
    m_finished = true;
    if (m_temporaryPath.isEmpty())
        return false;
    const QByteArray temporary = QFile::encodeName(m_temporaryPath);
    struct stat status;
    bool ok = ::lstat(temporary.constData(), &status) == 0 && S_ISREG(status.st_mode);
    ok = ok && SyncPath(temporary, O_RDONLY);
    ok = ok && Replace(temporary, m_targetPath, m_partitionRoot);
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}

void AtomicFile::Discard()
{
    m_finished = true;
    if (!m_temporaryPath.isEmpty())
        ::unlink(QFile::encodeName(m_temporaryPath).constData());
}
