#include "ReportManager.h"

#include "CdmReportGenerator.h"
#include "ReportTarget.h"
#include "SaveSteps.h"
#include "ScreenshotFiles.h"
#include "StorageLockGuard.h"

#include "CdmTimestamp.h"
#include "IAlignmentDatabaseManager.h"
#include "IPathManager.h"

#include <algorithm>

// The save journal of the report manager: the entry each save and measurement deletion
// puts on the disk before the database changes, and the passes that finish what a crash,
// a power cut or a failed write left between the database and the last report. An entry
// leaves the journal only once every report and side file of it is written; one whose
// finishing brought the program down again and again is set aside in a file of its own,
// listed in the log at every start, until a later save covers it or its measurement goes.

namespace
{
const int ReportsFolder = 2;
// An entry whose finishing stopped the program this many times is set aside, so that a
// report that brings the program down cannot do so at every start.
const int MaximumCrashes = 3;

using Entry = SaveJournal::Entry;

// "the save of site S1 A 2 measured 2026-03-05T09:05:00Z for work order WO-7": for the log.
QString EntryText(const Entry& entry)
{
    const QString time = CdmTimestamp::FormatUtc(entry.measuredAt);
    if (entry.kind == Entry::Kind::Deletion)
        return QStringLiteral("the deletion of the measurement of %1 of %2").arg(entry.Describe(), time);
    QString text = QStringLiteral("the save of %1 measured %2").arg(entry.Describe(), time);
    if (!entry.workOrderId.isEmpty())
        text += QStringLiteral(" for work order ") + entry.workOrderId;
    return text;
}

// Whether a save that wrote every report of its site or path leaves nothing for the entry
// to do: the same antenna's (or path's) result file, written with a measurement no
// earlier than the entry's. A deletion's entry rewrites the antenna's own result file,
// the one without a work order; only one set aside is left to a later save of it, as a
// deletion left in the journal has its screenshot and work-order files to remove as well.
bool Covers(const Entry& save, const Entry& entry, SaveJournal::Book book)
{
    if (save.kind != Entry::Kind::Save || entry.SameOperation(save) || entry.mode != save.mode ||
        entry.identifier != save.identifier || entry.measuredAt > save.measuredAt)
        return false;
    if (entry.mode == AlignmentInformationType::Site && (entry.sector != save.sector || entry.antenna != save.antenna))
        return false;
    if (entry.kind == Entry::Kind::Save)
        return entry.workOrderId == save.workOrderId;
    return book == SaveJournal::Book::SetAside && save.workOrderId.isEmpty();
}
}

SaveJournal ReportManager::Journal(IPathManager* paths, SaveJournal::Book book) const
{
    return SaveJournal(paths->GetDirectory(ReportsFolder).absolutePath(), book);
}

void ReportManager::SetSaveJournalEnabled(bool enabled)
{
    m_journalEnabled = enabled;
}

bool ReportManager::BeginJournalEntry(IPathManager* paths, const SaveJournal::Entry& entry)
{
    // Without the entry on the disk nothing would ever rebuild the reports of a measurement
    // stored by a save that then stops: it does not begin.
    if (m_journalEnabled && !Journal(paths).Add(entry)) {
        LogError(QStringLiteral("The save journal could not be written; ") + EntryText(entry) +
                     QStringLiteral(" stopped before the database"),
                 __LINE__);
        return false;
    }
    SaveSteps::Passed(SaveStep::JournalWritten);
    return true;
}

void ReportManager::EndJournalEntry(IPathManager* paths, const SaveJournal::Entry& entry)
{
    if (m_journalEnabled)
        Journal(paths).Remove(entry);
    SaveSteps::Passed(SaveStep::JournalCleared);
}

void ReportManager::RecoverInterruptedSaves()
{
    FinishJournal(true);
}

void ReportManager::LogOncePerStart(const QString& text, int line)
{
    // Tried again at every save, a failing entry would otherwise fill the log.
    if (m_loggedProblems.contains(text))
        return;
    m_loggedProblems.append(text);
    LogError(text, line);
}

void ReportManager::FinishJournal(bool atStart)
{
    if (atStart)
        m_loggedProblems.clear();
    IPathManager* paths = Paths();
    IAlignmentDatabase* database = Database();
    if (!paths || !database)
        return;
    // While the partition is exported the journal waits for the next start or save.
    StorageLockGuard lock(paths);
    if (!lock)
        return;
    SaveJournal journal = Journal(paths);
    SaveJournal setAside = Journal(paths, SaveJournal::Book::SetAside);
    const bool pending = journal.HasEntries();
    if (!pending && !setAside.HasEntries())
        return;

    // The entries set aside: finished once their measurement is gone, listed at the start.
    bool readable = false;
    for (const Entry& entry : setAside.Entries(&readable)) {
        if (entry.kind == Entry::Kind::Save) {
            ReportTarget target(entry, database);
            if (target.Readable() && !target.MeasurementAt(entry.measuredAt)) {
                setAside.Remove(entry);
                LogError(QStringLiteral("No longer set aside: ") + EntryText(entry) +
                             QStringLiteral("; its measurement is no longer stored"),
                         __LINE__);
                continue;
            }
        }
        if (atStart)
            LogError(QStringLiteral("Set aside after interrupted attempts: ") + EntryText(entry) +
                         QStringLiteral("; its reports wait for a later save of it"),
                     __LINE__);
    }
    if (!readable && atStart)
        LogError(QStringLiteral("The set-aside save journal holds what is no journal entry: ") + setAside.FilePath(),
                 __LINE__);
    if (!pending)
        return;

    const QVector<Entry> entries = journal.Entries(&readable);
    if (!readable)
        LogError(QStringLiteral("The save journal holds what is no journal entry; that part is dropped"), __LINE__);
    QVector<Entry> written;
    bool finished = false;
    for (const Entry& entry : entries) {
        if (entry.attempts >= MaximumCrashes) {
            // Set aside before it leaves the journal: an entry is never dropped unseen.
            if (setAside.Add(entry) && journal.Remove(entry))
                LogError(QStringLiteral("Set aside after %1 attempts that stopped the program: ").arg(entry.attempts) +
                             EntryText(entry) + QStringLiteral("; its reports wait for a later save of it"),
                         __LINE__);
            else
                LogOncePerStart(QStringLiteral("Could not set aside ") + EntryText(entry), __LINE__);
            continue;
        }
        // The attempt is marked on the disk while it runs: a mark the next start finds
        // counts an attempt that brought the program down. Without the mark the entry is
        // not tried in this pass.
        Entry marked = entry;
        ++marked.attempts;
        if (!journal.Update(marked)) {
            LogOncePerStart(QStringLiteral("Could not mark ") + EntryText(entry) +
                                QStringLiteral(" in the save journal; it waits for the next save or start"),
                            __LINE__);
            continue;
        }
        if (RecoverEntry(marked)) {
            journal.Remove(marked);
            finished = true;
            if (marked.kind == Entry::Kind::Save)
                written.append(marked);
            continue;
        }
        // The attempt returned: its mark goes, and the entry waits for the next save or
        // start with its reports still to write.
        journal.Update(entry);
        LogOncePerStart(QStringLiteral("Could not finish ") + EntryText(entry) +
                            QStringLiteral("; it is tried again at every save and start"),
                        __LINE__);
    }
    if (!readable && entries.isEmpty())
        journal.Clear();
    if (finished)
        SyncStorage();
    SettleCoveredEntries(paths, written);
}

bool ReportManager::RecoverEntry(const SaveJournal::Entry& entry)
{
    IPathManager* paths = Paths();
    ReportTarget target(entry, Database());
    // Nothing can be rebuilt, nor known to be done, before the database reads the report.
    if (!target.Readable())
        return false;
    const QDir folder = target.Folder(paths, false);

    if (entry.kind == Entry::Kind::Deletion) {
        // The measurement still stored: the deletion stopped before the database, and
        // nothing of it reached the files.
        if (target.HoldsScreenshot(entry.screenshot))
            return true;
        const bool rewritten = !target.Measurements().isEmpty();
        if (!FinishMeasurementDeletion(entry))
            return false;
        if (rewritten) {
            LogRebuilt(folder, target.PdfName());
            LogRebuilt(folder, target.CsvName());
            LogRebuilt(folder, target.CdmFileName(*m_cdmReportGenerator, QString()));
        }
        return true;
    }

    // A save whose measurement (that antenna's, at that time) never reached the database
    // changed no report: nothing is written, and a new site's folder, made just before,
    // goes when it is still empty.
    IAlignmentReportData* saved = target.MeasurementAt(entry.measuredAt);
    if (!saved) {
        if (target.Measurements().isEmpty())
            QDir().rmdir(folder.absolutePath());
        return true;
    }
    target.Folder(paths, true);
    ScreenshotFiles::Scope screenshots;
    if (!WriteReports(target, saved, folder, entry.workOrderId))
        return false;
    LogRebuilt(folder, target.PdfName());
    LogRebuilt(folder, target.CsvName());
    LogRebuilt(folder, target.CdmFileName(*m_cdmReportGenerator, entry.workOrderId));
    return true;
}

void ReportManager::SettleCoveredEntries(IPathManager* paths, const QVector<SaveJournal::Entry>& written)
{
    if (!paths || written.isEmpty())
        return;
    for (const SaveJournal::Book book : {SaveJournal::Book::Pending, SaveJournal::Book::SetAside}) {
        SaveJournal journal = Journal(paths, book);
        if (!journal.HasEntries())
            continue;
        bool readable = false;
        for (const Entry& entry : journal.Entries(&readable)) {
            const bool covered = std::any_of(written.cbegin(), written.cend(),
                                             [&](const Entry& save) { return Covers(save, entry, book); });
            if (!covered || !journal.Remove(entry))
                continue;
            if (book == SaveJournal::Book::SetAside)
                LogError(QStringLiteral("No longer set aside: ") + EntryText(entry) +
                             QStringLiteral("; a later save wrote its reports"),
                         __LINE__);
        }
    }
}

void ReportManager::LogRebuilt(const QDir& folder, const QString& fileName)
{
    LogError(QStringLiteral("Rebuilt after an interrupted save: ") + folder.filePath(fileName), __LINE__);
}
