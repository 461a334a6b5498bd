#include "PartitionFiles.h"

#include "AtomicFile.h"
#include "ILogManager.h"
#include "IPathManager.h"
#include "PathSafety.h"
#include "PosixFile.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<ILogManager*> g_log{nullptr};

void Log(const QString& line, int sourceLine)
{
    qDebug().noquote() << line;
    if (ILogManager* log = g_log.load())
        log->LogError(line, "partitionfiles", sourceLine);
}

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

// Whether a regular file stands at the path (a link is no file), *status its own; why
// not otherwise.
PartitionFiles::ReadResult LookAtFile(const QString& path, struct stat* status)
{
    using R = PartitionFiles::ReadResult;
    if (path.isEmpty() || !Status(path, status))
        return path.isEmpty() || errno == ENOENT || errno == ENOTDIR ? R::Missing : R::Failed;
    return S_ISREG(status->st_mode) ? R::Read : R::NotRegular;
}

// Opens the regular file at the path for reading, not blocking and not following a link,
// in case something else stands there by the time it is opened: what was opened must be
// the regular file looked at. -1 with *failure set otherwise.
int OpenRegular(const QString& path, struct stat* opened, PartitionFiles::ReadResult* failure)
{
    using R = PartitionFiles::ReadResult;
    struct stat before;
    const R looked = LookAtFile(path, &before);
    if (looked != R::Read) {
        *failure = looked;
        return -1;
    }
    const int fd = PosixFile::Open(Encoded(path), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *failure = errno == ELOOP ? R::NotRegular : errno == ENOENT ? R::Missing : R::Failed;
        return -1;
    }
    if (::fstat(fd, opened) != 0 || !S_ISREG(opened->st_mode) || opened->st_dev != before.st_dev ||
        opened->st_ino != before.st_ino) {
        ::close(fd);
        *failure = R::NotRegular;
        return -1;
    }
    return fd;
}

// A hidden name beside the entry that nothing stands at, for a folder or file moved out
// of the way: "." + the name + ".moved", then a number, then a random tag (should a USB host have
// taken the numbers too). Within the file system's 255 bytes of a name.
QString AsideName(const QString& name, int attempt)
{
    QString tag = QStringLiteral(".moved");
    if (attempt > 16)
        tag += QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate64(), 16);
    else if (attempt > 1)
        tag += QLatin1Char('-') + QString::number(attempt);
    QString stem = name;
    while (!stem.isEmpty() && Encoded(QLatin1Char('.') + stem + tag).size() > 255)
        stem.chop(1);
    return QLatin1Char('.') + stem + tag;
}

// Renames the folder or file at the path to a free hidden name beside it; nothing that
// stands at a name is ever replaced (a rename would silently replace an empty folder). The new path,
// or empty.
QString MoveAside(const QString& path)
{
    const QFileInfo entry(path);
    const QString parent = entry.absolutePath();
    const QByteArray from = Encoded(path);
    for (int attempt = 1; attempt <= 32; ++attempt) {
        const QString aside = parent + QLatin1Char('/') + AsideName(entry.fileName(), attempt);
        const QByteArray to = Encoded(aside);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST || errno == ENOTEMPTY)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return QString();
        // A file system without the flag: the name is taken only when nothing stands there,
        // which nothing else changes while the program holds the storage lock.
        struct stat status;
        if (::lstat(to.constData(), &status) == 0)
            continue;
        if (errno != ENOENT)
            return QString();
        return ::rename(from.constData(), to.constData()) == 0 ? aside : QString();
    }
    return QString();
}

// Clears the folder at the path out of a name the program writes: removed when empty,
// moved aside whole otherwise. Whether the name is free.
bool ClearFolder(const QString& path)
{
    const QByteArray encoded = Encoded(path);
    if (::rmdir(encoded.constData()) == 0) {
        Log(QStringLiteral("An empty folder stood at %1, a name the program writes; it was removed").arg(path),
            __LINE__);
        return true;
    }
    if (errno == ENOENT)
        return true;
    if (errno != ENOTEMPTY && errno != EEXIST) {
        Log(QStringLiteral("A folder stands at %1, a name the program writes, and could not be removed").arg(path),
            __LINE__);
        return false;
    }
    const QString aside = MoveAside(path);
    if (aside.isEmpty()) {
        Log(QStringLiteral("A folder stands at %1, a name the program writes, and could not be moved out of the way")
                .arg(path),
            __LINE__);
        return false;
    }
    Log(QStringLiteral("A folder stood at %1, a name the program writes; it was moved, with all it holds, to %2")
            .arg(path, aside),
        __LINE__);
    return true;
}

// Removes what stands at a name the program keeps for itself that is neither a regular
// file nor a folder: a link goes itself (what it points to is never touched), a FIFO, a
// device or a socket as an entry. One line of the log names it. Whether the name is free.
bool RemoveOddEntry(const QString& path, mode_t mode, const char* keptFor, int sourceLine)
{
    const QString what = S_ISLNK(mode) ? QStringLiteral("A link") : QStringLiteral("A FIFO, device or socket");
    if (::unlink(Encoded(path).constData()) != 0 && errno != ENOENT) {
        Log(QStringLiteral("%1 stands at %2, %3, and could not be removed").arg(what, path, QLatin1String(keptFor)),
            sourceLine);
        return false;
    }
    Log(QStringLiteral("%1 stood at %2, %3; it was removed itself").arg(what, path, QLatin1String(keptFor)),
        sourceLine);
    return true;
}

// A folder at the path: made when missing. When the caller names one of the program's own
// folders, whatever else stands at its name goes first: a link, FIFO or device is removed,
// and a regular file (a USB host's, or an office upload's) is renamed whole to a free
// hidden name beside it. Otherwise it stays and no folder is made.
bool MakeOneFolder(const QString& path, PartitionFiles::FileInTheWay files)
{
    const char* const keptFor = "a folder the program makes";
    const QByteArray encoded = Encoded(path);
    struct stat status;
    if (::lstat(encoded.constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return true;
        if (files != PartitionFiles::FileInTheWay::MoveAside)
            return false;
        if (S_ISREG(status.st_mode)) {
            const QString aside = MoveAside(path);
            if (aside.isEmpty()) {
                Log(QStringLiteral("A file stands at %1, %2, and could not be moved out of the way")
                        .arg(path, QLatin1String(keptFor)),
                    __LINE__);
                return false;
            }
            Log(QStringLiteral("A file stood at %1, %2; it was moved, whole, to %3")
                    .arg(path, QLatin1String(keptFor), aside),
                __LINE__);
        } else if (!RemoveOddEntry(path, status.st_mode, keptFor, __LINE__)) {
            return false;
        }
    } else if (errno != ENOENT) {
        return false;
    }
    return ::mkdir(encoded.constData(), 0777) == 0 || errno == EEXIST;
}
}

void PartitionFiles::SetLog(ILogManager* log)
{
    g_log.store(log);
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

PartitionFiles::ReadResult PartitionFiles::Probe(const QString& path, qint64 maxBytes)
{
    struct stat status;
    const ReadResult looked = LookAtFile(path, &status);
    if (looked != ReadResult::Read)
        return looked;
    if (maxBytes < 0)
        return ReadResult::Failed;
    return status.st_size > maxBytes ? ReadResult::TooLarge : ReadResult::Read;
}

PartitionFiles::ReadResult PartitionFiles::Read(const QString& path, qint64 maxBytes, QByteArray* bytes)
{
    if (bytes)
        bytes->clear();
    if (!bytes || path.isEmpty() || maxBytes < 0 || maxBytes >= std::numeric_limits<int>::max())
        return ReadResult::Failed;
    struct stat opened;
    ReadResult failure = ReadResult::Failed;
    const int fd = OpenRegular(path, &opened, &failure);
    if (fd < 0)
        return failure;
    if (opened.st_size > maxBytes) {
        ::close(fd);
        return ReadResult::TooLarge;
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
        const qint64 got = PosixFile::ReadAt(fd, read.data() + total, read.size() - total, total);
        if (got < 0) {
            result = ReadResult::Failed;
            break;
        }
        total += got;
        if (total < read.size())
            break;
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

PartitionFiles::ReadResult PartitionFiles::ReadPiece(const QString& path, qint64 offset, qint64 length,
                                                     QByteArray* bytes, bool* atEnd)
{
    if (atEnd)
        *atEnd = false;
    if (!bytes || !atEnd || offset < 0 || length < 0) {
        if (bytes)
            bytes->resize(0);
        return ReadResult::Failed;
    }
    struct stat opened;
    ReadResult failure = ReadResult::Failed;
    const int fd = OpenRegular(path, &opened, &failure);
    if (fd < 0) {
        bytes->resize(0);
        return failure;
    }
    // The caller's buffer is filled in place, so that a buffer reused for every piece
    // keeps its memory; a piece is never more than a byte array holds.
    length = qMin<qint64>(length, std::numeric_limits<int>::max() - 1);
    const qint64 size = opened.st_size;
    const qint64 wanted = offset >= size ? 0 : qMin(length, size - offset);
    bytes->resize(int(wanted));
    const qint64 got = PosixFile::ReadAt(fd, bytes->data(), wanted, offset);
    ::close(fd);
    if (got < 0) {
        bytes->resize(0);
        return ReadResult::Failed;
    }
    bytes->resize(int(got));
    // A file cut short since it was looked at ends where its bytes end.
    *atEnd = got < wanted || offset + got >= size;
    return ReadResult::Read;
}

PartitionFiles::ReadResult PartitionFiles::ReadPieces(const QString& path, qint64 start, qint64 end, int pieceBytes,
                                                      const std::function<bool(const char*, int)>& take,
                                                      qint64* reached)
{
    QByteArray piece;
    qint64 offset = start;
    bool atEnd = false;
    ReadResult result = ReadResult::Read;
    while (offset < end && !atEnd) {
        result = ReadPiece(path, offset, qMin<qint64>(qMax(pieceBytes, 1), end - offset), &piece, &atEnd);
        if (result != ReadResult::Read || piece.isEmpty())
            break;
        offset += piece.size();
        if (!take(piece.constData(), piece.size()))
            break;
    }
    if (reached)
        *reached = offset;
    return result;
}

PartitionFiles::PictureResult PartitionFiles::ReadPicture(const QString& path, QByteArray* bytes, QByteArray* format,
                                                          QSize* size)
{
    if (format)
        format->clear();
    if (size)
        *size = QSize();
    QByteArray read;
    switch (Read(path, MaximumPictureBytes, &read)) {
    case ReadResult::Read: break;
    case ReadResult::Missing: return PictureResult::Missing;
    case ReadResult::NotRegular: return PictureResult::NotRegular;
    case ReadResult::TooLarge: return PictureResult::TooLarge;
    case ReadResult::Failed: return PictureResult::Failed;
    }
    // Only the header is looked at: the size a picture declares bounds what decoding it
    // would take.
    QBuffer buffer(&read);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray kind = reader.format();
    const QSize declared = reader.size();
    if (kind.isEmpty() || !declared.isValid() || declared.isEmpty())
        return PictureResult::NotAPicture;
    if (declared.width() > MaximumPictureSide || declared.height() > MaximumPictureSide)
        return PictureResult::TooManyPixels;
    buffer.close();
    if (format)
        *format = kind;
    if (size)
        *size = declared;
    if (bytes)
        *bytes = read;
    return PictureResult::Read;
}

PartitionFiles::PictureResult PartitionFiles::LoadPicture(const QString& path, QByteArray* bytes, QByteArray* format,
                                                          QImage* decoded)
{
    if (decoded)
        *decoded = QImage();
    QByteArray read;
    QByteArray kind;
    const PictureResult result = ReadPicture(path, &read, &kind);
    if (format)
        *format = kind;
    if (result != PictureResult::Read)
        return result;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QByteArray named = suffix == QLatin1String("jpg")   ? QByteArray("jpeg")
                             : suffix == QLatin1String("png") ? QByteArray("png")
                                                              : QByteArray();
    if (named.isEmpty() || kind != named)
        return PictureResult::NotOfItsName;
    if (decoded || kind == "png") {
        QImage image = QImage::fromData(read, kind.constData());
        if (image.isNull())
            return PictureResult::NotDecodable;
        if (decoded)
            *decoded = std::move(image);
    }
    if (bytes)
        *bytes = read;
    return PictureResult::Read;
}

QString PartitionFiles::Describe(PictureResult result)
{
    switch (result) {
    case PictureResult::Read: return QStringLiteral("is read");
    case PictureResult::Missing: return QStringLiteral("is missing");
    case PictureResult::NotRegular: return QStringLiteral("is no regular file");
    case PictureResult::TooLarge:
        return QStringLiteral("is larger than %1 MiB").arg(MaximumPictureBytes / (1024 * 1024));
    case PictureResult::TooManyPixels:
        return QStringLiteral("is larger than %1 x %1 pixels").arg(MaximumPictureSide);
    case PictureResult::NotAPicture: return QStringLiteral("is no picture the program reads");
    case PictureResult::NotOfItsName: return QStringLiteral("is not a picture of the kind its name says");
    case PictureResult::NotDecodable: return QStringLiteral("cannot be decoded");
    case PictureResult::Failed: break;
    }
    return QStringLiteral("cannot be read");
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

bool PartitionFiles::MakeFolder(const QString& partitionRoot, const QString& folder, FileInTheWay files)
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
        if (!MakeOneFolder(path, files))
            return false;
    }
    return true;
}

bool PartitionFiles::Clear(const QString& partitionRoot, const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return false;
    const QFileInfo entry(path);
    const QString name = entry.fileName();
    if (!IsSinglePart(name))
        return false;
    if (!IsConfinedFolder(partitionRoot, entry.path()))
        return true;
    const QString absolute = Absolute(entry.path()) + QLatin1Char('/') + name;
    struct stat status;
    if (!Status(absolute, &status))
        return errno == ENOENT;
    if (S_ISDIR(status.st_mode))
        return ClearFolder(absolute);
    if (!S_ISREG(status.st_mode))
        return RemoveOddEntry(absolute, status.st_mode, "a name the program writes", __LINE__);
    return ::unlink(Encoded(absolute).constData()) == 0 || errno == ENOENT;
}

bool PartitionFiles::IsWritableFolder(const QString& partitionRoot, const QString& path)
{
    return partitionRoot.isEmpty() || IsConfinedFolder(partitionRoot, QFileInfo(path).path());
}

bool PartitionFiles::MakeWay(const QString& partitionRoot, const QString& path)
{
    // Nothing is written through a folder that is no part of the partition (a link in a
    // parent's place): that name is refused, not cleared.
    if (path.isEmpty() || !IsWritableFolder(partitionRoot, path))
        return false;
    const Kind kind = KindOf(path);
    return kind == Kind::Missing || kind == Kind::File || Clear(partitionRoot, path);
}

bool PartitionFiles::Write(const QString& partitionRoot, const QString& path, const QByteArray& bytes, bool* opened)
{
    return AtomicFile::Write(path, bytes, opened, partitionRoot);
}

bool PartitionFiles::Append(const QString& partitionRoot, const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty() || !MakeWay(partitionRoot, path))
        return false;
    // Never through a link (a dangling one would make its target), never waiting for a
    // FIFO's reader: only a regular file takes the bytes.
    const int fd =
        PosixFile::Open(Encoded(path), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0)
        return false;
    struct stat opened;
    const bool written =
        ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && PosixFile::WriteAll(fd, bytes);
    return ::close(fd) == 0 && written;
}
