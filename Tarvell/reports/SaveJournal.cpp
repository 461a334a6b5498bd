#include "SaveJournal.h"

#include "AtomicFile.h"
#include "QtJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{
const char* const PendingFileName = ".save-journal";
const char* const SetAsideFileName = ".save-journal-set-aside";
const QLatin1String EntriesKey("entries");
// A journal holds an entry or two; anything near this is not one.
const qint64 MaximumBytes = 1024 * 1024;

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

bool FromJson(const QJsonValue& value, SaveJournal::Entry* entry)
{
    const QJsonObject object = value.toObject();
    const QString kind = object.value(QLatin1String("kind")).toString();
    const QString mode = object.value(QLatin1String("mode")).toString();
    const QJsonValue measuredAt = object.value(QLatin1String("measuredAt"));
    if ((kind != QLatin1String("save") && kind != QLatin1String("deletion")) ||
        (mode != QLatin1String("site") && mode != QLatin1String("path")) || !measuredAt.isDouble() ||
        object.value(QLatin1String("identifier")).toString().isEmpty())
        return false;
    entry->kind = kind == QLatin1String("save") ? SaveJournal::Entry::Kind::Save : SaveJournal::Entry::Kind::Deletion;
    entry->mode = mode == QLatin1String("path") ? AlignmentInformationType::Path : AlignmentInformationType::Site;
    entry->identifier = object.value(QLatin1String("identifier")).toString();
    entry->sector = object.value(QLatin1String("sector")).toString();
    entry->antenna = object.value(QLatin1String("antenna")).toString();
    entry->workOrderId = object.value(QLatin1String("workOrderId")).toString();
    entry->measuredAt = QDateTime::fromSecsSinceEpoch(qint64(measuredAt.toDouble()), Qt::UTC);
    entry->screenshot = object.value(QLatin1String("screenshot")).toString();
    entry->attempts = object.value(QLatin1String("attempts")).toInt();
    entry->retries = object.value(QLatin1String("retries")).toInt();
    entry->resting = object.value(QLatin1String("resting")).toBool();
    return true;
}
}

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

SaveJournal::SaveJournal(const QString& folder, Book book)
    : m_path(QDir(folder).filePath(QLatin1String(book == Book::SetAside ? SetAsideFileName : PendingFileName)))
{
}

bool SaveJournal::HasEntries() const
{
    return QFileInfo::exists(m_path);
}

QVector<SaveJournal::Entry> SaveJournal::Entries(bool* readable) const
{
    QVector<Entry> entries;
    if (readable)
        *readable = true;
    QFile file(m_path);
    if (!file.exists())
        return entries;
    bool valid = file.size() <= MaximumBytes && file.open(QIODevice::ReadOnly);
    const QJsonDocument document = valid ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
    const QJsonValue list = document.object().value(EntriesKey);
    valid = valid && list.isArray();
    for (const QJsonValue& value : list.toArray()) {
        Entry entry;
        if (FromJson(value, &entry))
            entries.append(entry);
        else
            valid = false;
    }
    if (readable)
        *readable = valid;
    return entries;
}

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

bool SaveJournal::Remove(const Entry& entry)
{
    bool readable = false;
    QVector<Entry> entries = Entries(&readable);
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).SameOperation(entry)) {
            entries.remove(i);
            return entries.isEmpty() ? Clear() : Write(entries);
        }
    }
    return false;
}

bool SaveJournal::Clear()
{
    return !QFileInfo::exists(m_path) || QFile::remove(m_path);
}

bool SaveJournal::Flush() const
{
    return AtomicFile::SyncFolder(QFileInfo(m_path).absolutePath());
}

bool SaveJournal::Write(const QVector<Entry>& entries)
{
    QJsonArray list;
    for (const Entry& entry : entries)
        list.append(ToJson(entry));
    return AtomicFile::Write(m_path, QtJson::Indented(QJsonObject{{EntriesKey, list}}));
}
