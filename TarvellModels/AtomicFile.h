#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file whole or not at all: the new contents go to a hidden temporary file
// beside the target ("." + name + ".tarvell-tmp"), every write is checked, the data is
// flushed to the disk, the temporary is renamed over the target and the folder is
// flushed. A crash, a full disk or a write error at any step leaves the previous file as
// it was; a failed attempt removes its temporary.
//
// The one-step form writes bytes the caller already holds (Write). The two-step form is
// for writers that need a file name of their own (a PDF library, for one): the writer
// fills TemporaryPath(), then the owner calls Commit() or Discard(); an object destroyed
// without Commit() discards.
//
// A file on the data partition is written with the partition's root: its name and its
// temporary's are then cleared of whatever a USB host left there (PartitionFiles::MakeWay)
// before they are written, and nothing is written in a folder that is no part of the
// partition (a link in a parent's place): the write fails, and the two-step form has no
// temporary (an empty TemporaryPath(), which no writer can open). Without a root the names
// are taken as they stand.
class AtomicFile
{
public:
    explicit AtomicFile(const QString& targetPath, const QString& partitionRoot = QString());
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Writes the bytes to the target path as described above. False on any failure, with
    // the old file untouched and no temporary left behind. *opened (when given) tells
    // whether the temporary could be created at all, for callers that report that case
    // on its own.
    static bool Write(const QString& targetPath, const QByteArray& bytes, bool* opened = nullptr,
                      const QString& partitionRoot = QString());

    // The hidden temporary that stands beside a target while it is written.
    static QString TemporaryPathFor(const QString& targetPath);
    // Removes the temporaries that an interrupted write left in the folder (not in its
    // subfolders). Returns how many were removed. With the partition's root, whatever else
    // stands at a temporary's name (a folder) is cleared as well.
    static int RemoveStaleTemporaries(const QString& folder, const QString& partitionRoot = QString());
    // The suffix that marks a temporary.
    static const char* TemporarySuffix();
    // Flushes a folder's entries (files made, renamed or removed in it) to the disk;
    // whether it could.
    static bool SyncFolder(const QString& folder);

    QString TargetPath() const { return m_targetPath; }
    // Where the writer puts the new contents. Any leftover of an earlier attempt is
    // removed when the object is made.
    QString TemporaryPath() const { return m_temporaryPath; }
    // Flushes the temporary to the disk and renames it over the target. False when the
    // temporary is missing or any step fails; the temporary is then removed.
    bool Commit();
    // Removes the temporary; the target stays as it was.
    void Discard();

private:
    QString m_targetPath;
    QString m_temporaryPath;
    QString m_partitionRoot;
    bool m_finished = false;
};
