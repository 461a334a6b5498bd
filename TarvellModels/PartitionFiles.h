#pragma once

#include <QByteArray>
#include <QString>

class IPathManager;

// The files of the data partition as the program takes them. The instrument exports the
// partition as USB mass storage to whatever computer it is plugged into, so anything that
// stands there may have been put there by someone else: a link where a report folder or
// the log mirror was, a FIFO or a link to a device at a file's name, a file far larger
// than any the program writes. Whatever is read from the partition is read from a regular
// file only, and never past a limit; whatever is removed from it is removed by its own
// name inside a folder that lies in the partition and is no link, so that a link is
// removed itself and what it points to is never touched. Nothing here follows a link.
class PartitionFiles
{
public:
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

    // Reads the regular file at the path whole, when it holds at most maxBytes.
    static ReadResult Read(const QString& path, qint64 maxBytes, QByteArray* bytes);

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

    // Makes the folder and every folder between it and the partition's root, each a real
    // folder: a link that stands at one of their names is removed and the folder made in
    // its place. False when the folder is not below the root as written, or a folder
    // cannot be made (a file stands at its name).
    static bool MakeFolder(const QString& partitionRoot, const QString& folder);
};
