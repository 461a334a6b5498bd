#include "PartitionFiles.h"

#include "IPathManager.h"
#include "PathSafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path);
}

bool Status(const QString& path, struct stat* status)
{
    return ::lstat(Encoded(path).constData(), status) == 0;
}

PartitionFiles::Kind KindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return PartitionFiles::Kind::File;
    if (S_ISDIR(mode))
        return PartitionFiles::Kind::Folder;
    if (S_ISLNK(mode))
        return PartitionFiles::Kind::Link;
    return PartitionFiles::Kind::Other;
}

QString Absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A folder at the path: made when missing, a link at its name removed first.
bool MakeOneFolder(const QString& path)
{
    const QByteArray encoded = Encoded(path);
    struct stat status;
    if (::lstat(encoded.constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return true;
        if (!S_ISLNK(status.st_mode) || ::unlink(encoded.constData()) != 0)
            return false;
    } else if (errno != ENOENT) {
        return false;
    }
    return ::mkdir(encoded.constData(), 0777) == 0 || errno == EEXIST;
}
}

QString PartitionFiles::Root(IPathManager* paths)
{
    const int partitionFolder = 9;
    return paths ? paths->GetDirectory(partitionFolder).absolutePath() : QString();
}

bool PartitionFiles::IsSinglePart(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

PartitionFiles::Kind PartitionFiles::KindOf(const QString& path)
{
    struct stat status;
    if (path.isEmpty() || !Status(path, &status))
        return Kind::Missing;
    return KindOfMode(status.st_mode);
}

PartitionFiles::ReadResult PartitionFiles::Read(const QString& path, qint64 maxBytes, QByteArray* bytes)
{
    if (bytes)
        bytes->clear();
    if (!bytes || path.isEmpty() || maxBytes < 0)
        return ReadResult::Failed;
    struct stat before;
    if (!Status(path, &before))
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    if (!S_ISREG(before.st_mode))
        return ReadResult::NotRegular;
    if (before.st_size > maxBytes)
        return ReadResult::TooLarge;
    // Not blocking and not following a link, in case something else stands there by the
    // time the file is opened; what was opened must be the regular file looked at.
    const int fd = ::open(Encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? ReadResult::NotRegular : errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev ||
        opened.st_ino != before.st_ino) {
        ::close(fd);
        return ReadResult::NotRegular;
    }
    // A file that grew since it was looked at is read up to the limit and a byte, never
    // further.
    const qint64 limit = maxBytes + 1;
    QByteArray read;
    read.resize(int(qMin<qint64>(limit, qMax<qint64>(opened.st_size + 1, 4096))));
    qint64 total = 0;
    ReadResult result = ReadResult::Read;
    for (;;) {
        if (total == read.size()) {
            if (total >= limit)
                break;
            read.resize(int(qMin<qint64>(limit, qint64(read.size()) * 2)));
        }
        const ssize_t got = ::read(fd, read.data() + total, size_t(read.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result = ReadResult::Failed;
            break;
        }
        if (got == 0)
            break;
        total += got;
    }
    ::close(fd);
    if (result != ReadResult::Read)
        return result;
    if (total > maxBytes)
        return ReadResult::TooLarge;
    read.resize(int(total));
    *bytes = read;
    return ReadResult::Read;
}

bool PartitionFiles::IsConfinedFolder(const QString& partitionRoot, const QString& folder)
{
    if (partitionRoot.isEmpty() || folder.isEmpty())
        return false;
    const QString path = Absolute(folder);
    const Kind kind = KindOf(path);
    if (kind != Kind::Folder && kind != Kind::Missing)
        return false;
    return PathSafety::IsInside(Absolute(partitionRoot), path);
}

bool PartitionFiles::Remove(const QString& partitionRoot, const QString& folder, const QString& name)
{
    if (!IsSinglePart(name))
        return false;
    if (!IsConfinedFolder(partitionRoot, folder))
        return true;
    const QByteArray path = Encoded(Absolute(folder) + QLatin1Char('/') + name);
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return errno == ENOENT;
    if (S_ISDIR(status.st_mode))
        return false;
    return ::unlink(path.constData()) == 0 || errno == ENOENT;
}

bool PartitionFiles::Remove(const QString& partitionRoot, const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return false;
    const QFileInfo entry(path);
    return Remove(partitionRoot, entry.path(), entry.fileName());
}

bool PartitionFiles::MakeFolder(const QString& partitionRoot, const QString& folder)
{
    if (partitionRoot.isEmpty() || folder.isEmpty())
        return false;
    const QString root = Absolute(partitionRoot);
    const QString target = Absolute(folder);
    if (target == root)
        return QFileInfo(root).isDir();
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (!target.startsWith(prefix))
        return false;
    QString path = root;
    for (const QString& part : target.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path = path.endsWith(QLatin1Char('/')) ? path + part : path + QLatin1Char('/') + part;
        if (!MakeOneFolder(path))
            return false;
    }
    return true;
}
