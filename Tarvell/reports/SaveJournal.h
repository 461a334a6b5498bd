#pragma once

#include "AlignmentInformationType.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// The saves and measurement deletions under way, in a small hidden file on the data
// partition. An entry is on the disk before the operation touches the database and is
// taken out once every report of the operation is written; whatever entry the next start
// or save finds names an operation that a crash, a power cut or a failed write (a full
// card) left unfinished, whose reports it then rebuilds from the database. Measurement
// times come from the receiver's clock and say nothing about file times, so the journal,
// not a comparison of times, tells what to rebuild.
//
// A second file beside it holds the entries set aside: those whose finishing was under way
// each time the program went down, three times in a row. A power cut during the start's
// few milliseconds of rebuilding looks the same as a report that brings the program down,
// so an entry set aside is tried once more at each start that follows a pass that got
// through; only one whose own tries keep bringing the program down stays there, listed in
// the log at every start, until a later save covers its reports or its measurement goes.
//
// Each file is "." + name, so that neither the office's report list nor the user-file
// tree ever shows it, and it is replaced whole on every change (AtomicFile).
//
// Both files lie on the data partition, which any computer the instrument is plugged into
// can write as USB mass storage: what they hold is outside input. A file is read only when
// it is a regular file of at most 1 MiB, and an entry is taken only when each of its fields
// is one the program itself writes (IsOwn); any other entry is refused, never acted on.
class SaveJournal
{
public:
    enum class Book
    {
        // The operations under way or left unfinished (".save-journal").
        Pending,
        // The entries set aside after repeated crashes (".save-journal-set-aside").
        SetAside
    };

    struct Entry
    {
        enum class Kind
        {
            Save,
            Deletion
        };

        Kind kind = Kind::Save;
        AlignmentInformationType mode = AlignmentInformationType::Site;
        // The site or path.
        QString identifier;
        // The antenna of a site; empty for a path.
        QString sector;
        QString antenna;
        // The work order a save is made for; empty outside a job and for a deletion.
        QString workOrderId;
        // The time of the measurement saved or deleted, in whole seconds.
        QDateTime measuredAt;
        // A deletion's measurement by its screenshot's name, which holds the measurement's
        // key: whether the database still has it tells whether the deletion got that far.
        QString screenshot;
        // How many attempts to finish the operation were under way when the program went
        // down: each attempt is marked on the disk before it starts and the mark cleared
        // when it returns, whatever its result, so that only the attempts that never
        // returned are counted.
        int attempts = 0;
        // Set aside: how many of its tries, each at a start that followed a pass that got
        // through, were under way when the program went down.
        int retries = 0;
        // Set aside: it waits for a pass over the journal that gets through before it is
        // tried again, so that an entry that brings the program down does so at one start
        // in two at the most, never at every start.
        bool resting = false;

        // The same operation, whatever the attempts.
        bool SameOperation(const Entry& other) const;
        // Whether each field is one that the program itself writes, so that every file
        // name made from it is one name inside the report folder that the entry names:
        // the identifier a name of its own (no "/", not "." or ".."), a site's sector and
        // antenna as the result files' names take them, a path's empty, the work order
        // empty or a safe name, the screenshot empty for a save and "KTX<digits>.JPG" or
        // "TVA<digits>.PNG" for a deletion, a time in whole seconds between the years 1
        // and 9999, and the counts not negative.
        bool IsOwn() const;
        // "site S1 A 2", "path P1": for the log.
        QString Describe() const;
    };

    // The journal (or its set-aside entries) in the folder given (the reports folder).
    // With the data partition's root, whatever a USB host left at the journal's name (a
    // folder, a link) is cleared out of the way when the journal is written or cleared.
    explicit SaveJournal(const QString& folder, Book book = Book::Pending, const QString& partitionRoot = QString());

    QString FilePath() const { return m_path; }

    // What one reading of the file found.
    struct Reading
    {
        enum class State
        {
            Absent,
            Read,
            // A link, a folder, a FIFO or a device: not opened.
            NotRegular,
            // Larger than any journal: not read past the limit.
            TooLarge,
            Unreadable,
            // Not the journal's text (written by something else, cut short by a failing
            // card).
            NotAJournal
        };
        State state = State::Absent;
        // The entries to act on, in the order they were added.
        QVector<Entry> entries;
        // The entries refused, each as the file holds it, for the log: control characters
        // escaped and cut to some 200 characters.
        QStringList refused;
    };

    // Whether anything stands at the file's name: one look at the folder.
    bool HasEntries() const;
    Reading Read() const;
    // The entries to act on, in the order they were added. *readable is false when the
    // file exists but is no journal, or holds an entry that is refused.
    QVector<Entry> Entries(bool* readable) const;
    // Writes only these entries (the file goes when there are none): what a reading
    // refused leaves the file.
    bool Keep(const QVector<Entry>& entries);
    // Adds the entry; it is on the disk when this returns true.
    bool Add(const Entry& entry);
    // Adds the entry, or replaces the one of the same operation: an entry moved between
    // the two files by a pass that a power cut stopped half-way is not held twice.
    bool Put(const Entry& entry);
    // Replaces an entry of the same operation (its attempts counted); on the disk when
    // this returns true.
    bool Update(const Entry& entry);
    // Takes out the first entry of the same operation; the file goes with its last entry.
    // Not flushed: an entry the disk still holds after a power cut only has the reports
    // rebuilt once more. An entry that another save settled must not come back (its
    // measurement would be written over the later one): Flush after taking it out.
    bool Remove(const Entry& entry);
    // Removes the file, whatever it holds: a link as a link.
    bool Clear();
    // Puts on the disk what Remove and Clear did: the journal's folder is flushed.
    bool Flush() const;

private:
    bool Replace(const Entry& entry, bool addWhenMissing);
    bool Write(const QVector<Entry>& entries);

    QString m_path;
    QString m_partitionRoot;
};
