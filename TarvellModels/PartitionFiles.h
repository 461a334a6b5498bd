#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

class ILogManager;
class QImage;
class IPathManager;

// The files of the data partition as the program takes them. The instrument exports the
// partition as USB mass storage to whatever computer it is plugged into, so anything that
// stands there may have been put there by someone else: a link where a report folder or
// the log mirror was, a FIFO or a link to a device at a file's name, a file far larger
// than any the program writes. Whatever is read from the partition is read from a regular
// file only, never through a link at its name, and never past a limit; whatever is
// removed from it is removed by its own name inside a folder that lies in the partition
// and is no link, so that a link is removed itself and what it points to is never
// touched; with the partition's root given, nothing is written in a folder that is no
// part of it. (A read does not look at the folders on its way: only a file system other
// than the partition's FAT can put a link there, and the report folders that most reads
// go through are made real folders first.)
//
// A name the program writes (a report, its temporary, a side file, a sync marker, the
// save journal) is the program's: a folder that a USB host made there must not stop a
// save. Before such a name is written or cleared, whatever stands there that is no
// regular file goes out of the way: a link, FIFO or device is removed itself, an empty
// folder is removed, and a folder holding anything is renamed, whole and untouched, to a
// free hidden name beside it (hidden, so that neither the office's sync walk nor the
// user-file tree offers its files). The mirror holds for the folders the program makes
// (a report folder, the reports folder, the screenshot folder, the path manager's
// folders): a file standing at one is renamed whole to such a hidden name, and a link,
// FIFO or device there is removed. Each such clearing is one line of the log.
class PartitionFiles
{
public:
    // Where the lines go that tell what was cleared out of a name's way: the process's
    // application log once it exists (null: the debug output only).
    static void SetLog(ILogManager* log);

    // The partition's root (folder 9 of the path manager); empty without a path manager,
    // which confines nothing.
    static QString Root(IPathManager* paths);

    enum class Kind
    {
        Missing,
        File,
        Folder,
        Link,
        // A FIFO, a device, a socket.
        Other
    };

    // Whether the text is one part of a file name, as the file system takes it: not empty,
    // not "." or "..", without "/" or NUL, so that no name leads out of its folder.
    static bool IsSinglePart(const QString& name);

    // What stands at the path; a link is a link, whatever it points to.
    static Kind KindOf(const QString& path);
    static bool IsRegularFile(const QString& path) { return KindOf(path) == Kind::File; }

    enum class ReadResult
    {
        Read,
        Missing,
        // A link, a folder, a FIFO or a device: not opened.
        NotRegular,
        // More than the limit: no more than the limit and a byte was read.
        TooLarge,
        Failed
    };

    // What a read of the file at the path within maxBytes would find, reading nothing:
    // Read for a regular file of at most maxBytes, TooLarge for a longer one (told by its
    // size alone), otherwise Missing, NotRegular or Failed as a read tells them.
    static ReadResult Probe(const QString& path, qint64 maxBytes);
    // Reads the regular file at the path whole, when it holds at most maxBytes.
    static ReadResult Read(const QString& path, qint64 maxBytes, QByteArray* bytes);
    // Reads up to `length` bytes of the regular file at the path from `offset` (past the
    // end: nothing, and *atEnd). *atEnd tells whether the piece reaches the file's end.
    // The memory taken is that of the piece, whatever the file's size (and never more than
    // a byte array holds); *bytes is filled in place, so that a buffer reused for every
    // piece keeps its memory.
    static ReadResult ReadPiece(const QString& path, qint64 offset, qint64 length, QByteArray* bytes, bool* atEnd);
    // Walks the regular file at the path from `start` up to `end` (or its end), handing
    // each piece of at most pieceBytes to `take` until it returns false; one buffer serves
    // every piece, so the walk holds a piece whatever the file's size. Read, or what the
    // piece that could not be read gave; *reached (when given) tells how far it got.
    static ReadResult ReadPieces(const QString& path, qint64 start, qint64 end, int pieceBytes,
                                 const std::function<bool(const char* data, int size)>& take,
                                 qint64* reached = nullptr);

    // A picture on the partition (a screenshot, the report's title or logo picture) is
    // taken only within both bounds: its bytes, and its pixels as its header declares
    // them, which a few bytes can make enormous. Generous beside the 800 x 480 display.
    static constexpr qint64 MaximumPictureBytes = 8 * 1024 * 1024;
    static constexpr int MaximumPictureSide = 4096;

    enum class PictureResult
    {
        Read,
        Missing,
        NotRegular,
        // More bytes than MaximumPictureBytes.
        TooLarge,
        // A side longer than MaximumPictureSide.
        TooManyPixels,
        // No picture of a kind the program reads, or its header is damaged.
        NotAPicture,
        // A picture, but not of the kind its name's suffix names.
        NotOfItsName,
        // Its header is whole, the picture is not: it does not decode.
        NotDecodable,
        Failed
    };

    // Reads the picture at the path within the bounds above: *bytes its whole file,
    // *format its kind by its content ("jpeg", "png"), *size its declared size. Nothing
    // is decoded: a caller decodes the bytes only once this says Read.
    static PictureResult ReadPicture(const QString& path, QByteArray* bytes, QByteArray* format = nullptr,
                                     QSize* size = nullptr);
    // The one rule for a picture that the program hands on (a screenshot into the PDF, the
    // office's result file or the report table's thumbnail; the report's title and logo):
    // ReadPicture, and of the kind its name's suffix names, "jpg" a JPEG and "png" a PNG,
    // whatever else the toolkit could read (GIF, BMP, SVG). A PNG must decode, since the
    // PDF library decodes it whole. *decoded, when asked for, is the picture decoded (a
    // JPEG too, which must then decode as well).
    static PictureResult LoadPicture(const QString& path, QByteArray* bytes, QByteArray* format = nullptr,
                                     QImage* decoded = nullptr);
    // A short text for a result other than Read, for the log ("is larger than 8 MiB").
    static QString Describe(PictureResult result);

    // Whether the folder lies in the partition whose root is given (PathSafety::IsInside,
    // links of its parents resolved) and is not itself a link. A folder that does not
    // exist yet lies in the partition when its parents do.
    static bool IsConfinedFolder(const QString& partitionRoot, const QString& folder);

    // Removes the entry `name` (one part of a file name, never a path) of the folder: the
    // entry itself, a link as a link, never a folder. Nothing is removed from a folder
    // that is not confined (above), which the partition holds nothing of. True when no
    // entry of the name stands in the folder afterwards, or the folder is not confined;
    // false when the name is no single part or the entry could not be removed.
    static bool Remove(const QString& partitionRoot, const QString& folder, const QString& name);
    // The same for an entry given by its whole path.
    static bool Remove(const QString& partitionRoot, const QString& path);

    // Clears the name of one of the program's own files (above): the file goes, or
    // whatever stands in its place, a folder as described above. True when nothing stands
    // at the name afterwards, or its folder is not confined (nothing is done there).
    static bool Clear(const QString& partitionRoot, const QString& path);
    // Makes way for a write at the name: as Clear, but a regular file stays, for the
    // write to replace it whole. False in a folder that IsWritableFolder refuses.
    static bool MakeWay(const QString& partitionRoot, const QString& path);

    // Whether a file may be written at the path: with a partition root, only when its
    // folder lies in the partition and is no link (IsConfinedFolder); nothing is written
    // through a link in a parent's place. Without a root, always.
    static bool IsWritableFolder(const QString& partitionRoot, const QString& path);

    // Replaces the file at the path whole (AtomicFile), once its name and its
    // temporary's are clear; whether it was written. *opened tells whether the temporary
    // could be made at all. Refused in a folder that IsWritableFolder refuses.
    static bool Write(const QString& partitionRoot, const QString& path, const QByteArray& bytes,
                      bool* opened = nullptr);
    // Appends the bytes to the regular file at the path, made when missing; whatever else
    // stands at the name is cleared first, and the file is opened without following a
    // link or waiting on a FIFO. Whether every byte was written; refused in a folder that
    // IsWritableFolder refuses.
    static bool Append(const QString& partitionRoot, const QString& path, const QByteArray& bytes);

    // What becomes of whatever stands where a folder is to be made and is no folder.
    enum class FileInTheWay
    {
        // Left as it is, and no folder made there: before the log exists, nothing is
        // cleared.
        Stays,
        // Cleared as described above, with a line in the log: a link, FIFO or device
        // removed, a regular file renamed whole to a free hidden name beside it. For the
        // program's own folders only (a report folder, the reports folder, the screenshot
        // folder, the path manager's folders), whose names, and their parents', are the
        // program's: never where the program writes a file.
        MoveAside
    };

    // Makes the folder and every folder between it and the partition's root, each a real
    // folder, clearing their names as `files` says (every caller says it: a folder of the
    // program's that leaves a link in place would be written through). False when the
    // folder is not below the root as written, or a folder cannot be made (something stays
    // at its name).
    static bool MakeFolder(const QString& partitionRoot, const QString& folder, FileInTheWay files);
};
