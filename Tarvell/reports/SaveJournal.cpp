/*
 * Keeps a small JSON list of pending save and deletion entries in a report folder, in one of two
 * files (the pending book or the set-aside book) chosen when the journal is made. Every change
 * reads the whole list, edits it in memory and writes it back whole through PartitionFiles::Write;
 * a change that empties the list deletes the file instead. Reading checks each entry field by
 * field and then with IsOwn; an entry that fails is not used but comes back as escaped, shortened
 * text for the log. Entries are matched by SameOperation, which leaves out the counts and the
 * resting flag, so an entry whose counts changed replaces its older copy.
 */
#include "SaveJournal.h"

#include "AtomicFile.h"
#include "OutsideJson.h"
#include "PartitionFiles.h"
#include "PathSafety.h"
#include "QtJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <limits>
#include <unistd.h>

namespace
{
const char* const PendingFileName = ".save-journal";
const char* const SetAsideFileName = ".save-journal-set-aside";
const QLatin1String EntriesKey("entries");
// A journal holds an entry or two; anything near this is not one.
const qint64 MaximumBytes = 1024 * 1024;

// Any kind but Save is written as "deletion", and any mode but Path as "site". measuredAt is kept
// in whole seconds, so its milliseconds are lost.
QJsonObject ToJson(const SaveJournal::Entry& entry)
{
    QJsonObject object;
    object.insert(QStringLiteral("kind"), entry.kind == SaveJournal::Entry::Kind::Save ? QStringLiteral("save")
                                                                                        : QStringLiteral("deletion"));
    object.insert(QStringLiteral("mode"), entry.mode == AlignmentInformationType::Path ? QStringLiteral("path")
                                                                                        : QStringLiteral("site"));
    object.insert(QStringLiteral("identifier"), entry.identifier);
    object.insert(QStringLiteral("sector"), entry.sector);
    object.insert(QStringLiteral("antenna"), entry.antenna);
    object.insert(QStringLiteral("workOrderId"), entry.workOrderId);
    object.insert(QStringLiteral("measuredAt"), double(entry.measuredAt.toSecsSinceEpoch()));
    object.insert(QStringLiteral("screenshot"), entry.screenshot);
    object.insert(QStringLiteral("attempts"), entry.attempts);
    // Only an entry set aside has these: the pending journal's bytes stay as they were.
    if (entry.retries > 0)
        object.insert(QStringLiteral("retries"), entry.retries);
    if (entry.resting)
        object.insert(QStringLiteral("resting"), true);
    return object;
}

// A time in whole seconds between the years 1 and 9999: every time the program stores.
const double EarliestSeconds = -62135596800.0;
const double LatestSeconds = 253402300799.0;
// What the log is told of a refused entry: enough to find it, not enough to fill the
// small log that rotates.
const int LoggedCharacters = 200;

// A text field: absent reads as empty; anything but a text refuses the entry.
bool TextField(const QJsonObject& object, const char* key, QString* value)
{
    // A JSON null is neither undefined nor a text, so it refuses the entry; the value is cleared
    // first, so an absent field leaves it empty.
    const QJsonValue field = object.value(QLatin1String(key));
    value->clear();
    if (field.isUndefined())
        return true;
    if (!field.isString())
        return false;
    *value = field.toString();
    return true;
}

// A count: absent reads as 0; anything but a whole number from 0 on refuses the entry.
bool CountField(const QJsonObject& object, const char* key, int* value)
{
    const QJsonValue field = object.value(QLatin1String(key));
    *value = 0;
    if (field.isUndefined())
        return true;
    // A non-number gives -1 and fails the range test. 3.0 gives 3, while 2.5, -1 and 2147483648
    // are refused.
    const double number = field.toDouble(-1.0);
    if (!field.isDouble() || !(number >= 0.0 && number <= double(std::numeric_limits<int>::max())) ||
        std::floor(number) != number)
        return false;
    *value = int(number);
    return true;
}

// kind and mode must be exactly one of their two texts, so a missing or misspelled one refuses the
// entry. Fields are filled as they pass, so a refused entry can be left half-filled; Read drops
// it.
bool FromJson(const QJsonValue& value, SaveJournal::Entry* entry)
{
    if (!value.isObject())
        return false;
    const QJsonObject object = value.toObject();
    const QJsonValue kind = object.value(QLatin1String("kind"));
    const QJsonValue mode = object.value(QLatin1String("mode"));
    const QJsonValue measuredAt = object.value(QLatin1String("measuredAt"));
    const QJsonValue resting = object.value(QLatin1String("resting"));
    if ((kind != QJsonValue(QLatin1String("save")) && kind != QJsonValue(QLatin1String("deletion"))) ||
        (mode != QJsonValue(QLatin1String("site")) && mode != QJsonValue(QLatin1String("path"))))
        return false;
    // The fallback lies far outside the range, so a value that is not a number also fails the
    // range test.
    const double seconds = measuredAt.toDouble(-1e300);
    if (!measuredAt.isDouble() || !(seconds >= EarliestSeconds && seconds <= LatestSeconds) ||
        std::floor(seconds) != seconds)
        return false;
    if (!resting.isUndefined() && !resting.isBool())
        return false;
    entry->kind = kind.toString() == QLatin1String("save") ? SaveJournal::Entry::Kind::Save
                                                            : SaveJournal::Entry::Kind::Deletion;
    entry->mode = mode.toString() == QLatin1String("path") ? AlignmentInformationType::Path
                                                            : AlignmentInformationType::Site;
    // Built in UTC from whole seconds, the same form ToJson writes, so an entry that is read back
    // and written again keeps its time.
    entry->measuredAt = QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
    entry->resting = resting.toBool();
    return TextField(object, "identifier", &entry->identifier) && TextField(object, "sector", &entry->sector) &&
           TextField(object, "antenna", &entry->antenna) && TextField(object, "workOrderId", &entry->workOrderId) &&
           TextField(object, "screenshot", &entry->screenshot) && CountField(object, "attempts", &entry->attempts) &&
           CountField(object, "retries", &entry->retries) && entry->IsOwn();
}

// The entry as the file holds it, for one line of the log: control, format and line
// separator characters written as \u escapes, and cut.
QString LogText(const QJsonValue& value)
{
    // A QJsonDocument holds only an array or an object, so the value is wrapped in a one-element
    // array and the brackets are cut off: ["x"] becomes "x".
    QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    json = json.mid(1, json.size() - 2);
    QString text;
    for (const QChar c : QString::fromUtf8(json)) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            text += c;
        // Escapes count toward the limit. The text is cut to 200 characters, or 199 when the 200th
        // is a high surrogate, so that no surrogate pair is split.
        if (text.size() > LoggedCharacters) {
            int keep = LoggedCharacters;
            if (text.at(keep - 1).isHighSurrogate())
                --keep;
            return text.left(keep) + QStringLiteral("...");
        }
    }
    return text;
}
}

// A path entry names no sector and no antenna, while a site entry needs both. A save carries no
// screenshot; a deletion must name one that matches the pattern in full, with letters in the case
// written.
bool SaveJournal::Entry::IsOwn() const
{
    static const QRegularExpression screenshotName(QStringLiteral("\\A(?:KTX[0-9]+\\.JPG|TVA[0-9]+\\.PNG)\\z"));
    using Identifier = PathSafety::IdentifierKind;
    if (!PartitionFiles::IsSinglePart(identifier) || !measuredAt.isValid() || attempts < 0 || retries < 0)
        return false;
    if (!workOrderId.isEmpty() && !PathSafety::IsSafeNameComponent(workOrderId))
        return false;
    if (mode == AlignmentInformationType::Path) {
        if (!sector.isEmpty() || !antenna.isEmpty())
            return false;
    } else if (!PathSafety::IsUsableIdentifier(Identifier::Sector, sector) ||
               !PathSafety::IsUsableIdentifier(Identifier::Antenna, antenna)) {
        return false;
    }
    if (kind == Entry::Kind::Save)
        return screenshot.isEmpty();
    return screenshotName.match(screenshot).hasMatch();
}

// attempts, retries and resting are left out, so an entry whose counts changed still matches its
// older copy. The time is compared in whole seconds.
bool SaveJournal::Entry::SameOperation(const Entry& other) const
{
    return kind == other.kind && mode == other.mode && identifier == other.identifier && sector == other.sector &&
           antenna == other.antenna && workOrderId == other.workOrderId &&
           measuredAt.toSecsSinceEpoch() == other.measuredAt.toSecsSinceEpoch() && screenshot == other.screenshot;
}

QString SaveJournal::Entry::Describe() const
{
    if (mode == AlignmentInformationType::Path)
        return QStringLiteral("path ") + identifier;
    return QStringLiteral("site %1 %2 %3").arg(identifier, sector, antenna);
}

// The partition root is kept for Write and Clear; the book picks only the file name.
SaveJournal::SaveJournal(const QString& folder, Book book, const QString& partitionRoot)
    : m_path(QDir(folder).filePath(QLatin1String(book == Book::SetAside ? SetAsideFileName : PendingFileName)))
    , m_partitionRoot(partitionRoot)
{
}

// Looks only at whether something stands at the path, so a file whose list is empty or refused
// still counts.
bool SaveJournal::HasEntries() const
{
    return PartitionFiles::KindOf(m_path) != PartitionFiles::Kind::Missing;
}

SaveJournal::Reading SaveJournal::Read() const
{
    Reading reading;
    QJsonDocument document;
    switch (OutsideJson::Read(m_path, MaximumBytes, &document)) {
    case PartitionFiles::ReadResult::Missing: reading.state = Reading::State::Absent; return reading;
    case PartitionFiles::ReadResult::NotRegular: reading.state = Reading::State::NotRegular; return reading;
    case PartitionFiles::ReadResult::TooLarge: reading.state = Reading::State::TooLarge; return reading;
    case PartitionFiles::ReadResult::Failed: reading.state = Reading::State::Unreadable; return reading;
    case PartitionFiles::ReadResult::Read: break;
    }
    // A document that is not an object reads as an empty object, so it lands here as NotAJournal.
    const QJsonValue list = document.object().value(EntriesKey);
    if (!list.isArray()) {
        reading.state = Reading::State::NotAJournal;
        return reading;
    }
    reading.state = Reading::State::Read;
    for (const QJsonValue& value : list.toArray()) {
        Entry entry;
        if (FromJson(value, &entry))
            reading.entries.append(entry);
        else
            reading.refused.append(LogText(value));
    }
    return reading;
}

// The entries that passed are returned even when readable is false, so a caller can act on part of
// the file.
QVector<SaveJournal::Entry> SaveJournal::Entries(bool* readable) const
{
    const Reading reading = Read();
    if (readable)
        *readable = reading.state == Reading::State::Absent ||
                    (reading.state == Reading::State::Read && reading.refused.isEmpty());
    return reading.entries;
}

// An empty list removes the file, so no empty journal stays behind.
bool SaveJournal::Keep(const QVector<Entry>& entries)
{
    return entries.isEmpty() ? Clear() : Write(entries);
}

// Appends without looking for a matching entry. The rewrite holds only the entries that were read
// back.
bool SaveJournal::Add(const Entry& entry)
{
    bool readable = false;
    QVector<Entry> entries = Entries(&readable);
    entries.append(entry);
    return Write(entries);
}

bool SaveJournal::Put(const Entry& entry)
{
    return Replace(entry, true);
}

bool SaveJournal::Update(const Entry& entry)
{
    return Replace(entry, false);
}

// Only the first matching entry is replaced, counts and all. When none matches, Put appends and
// Update returns false without writing.
bool SaveJournal::Replace(const Entry& entry, bool addWhenMissing)
{
    bool readable = false;
    QVector<Entry> entries = Entries(&readable);
    for (Entry& stored : entries) {
        if (stored.SameOperation(entry)) {
            stored = entry;
            return Write(entries);
        }
    }
    if (!addWhenMissing)
        return false;
    entries.append(entry);
    return Write(entries);
}

// Only the first match goes. With no match the file is left untouched and false is returned;
// removing the last entry deletes the file through Keep.
bool SaveJournal::Remove(const Entry& entry)
{
    bool readable = false;
    QVector<Entry> entries = Entries(&readable);
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).SameOperation(entry)) {
            entries.remove(i);
            return Keep(entries);
        }
    }
    return false;
}

bool SaveJournal::Clear()
{
    // The name itself goes, whatever stands there; a link is never followed, and a folder
    // goes out of the way whole.
    if (!m_partitionRoot.isEmpty())
        return PartitionFiles::Clear(m_partitionRoot, m_path);
    const QByteArray path = QFile::encodeName(m_path);
    // A name that is already gone counts as cleared.
    return ::unlink(path.constData()) == 0 || errno == ENOENT;
}

bool SaveJournal::Flush() const
{
    // Syncs the folder that holds the journal, not the file, found by its absolute path.
    return AtomicFile::SyncFolder(QFileInfo(m_path).absolutePath());
}

// The whole list is written under "entries" each time, indented, never appended to.
bool SaveJournal::Write(const QVector<Entry>& entries)
{
    QJsonArray list;
    for (const Entry& entry : entries)
        list.append(ToJson(entry));
    return PartitionFiles::Write(m_partitionRoot, m_path, QtJson::Indented(QJsonObject{{EntriesKey, list}}));
}
