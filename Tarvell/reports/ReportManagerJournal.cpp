#include "ReportManager.h"

#include "AtomicFile.h"
#include "CdmReportGenerator.h"
#include "PdfReportGenerator.h"
#include "PartitionFiles.h"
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
// leaves the journal only once every report and side file of it is written. One whose
// finishing was under way each of three times the program went down is set aside, and
// tried once more at each start that follows a pass that got through: a technician whose
// battery gives out during the start's rebuilding loses nothing, while a report that
// brings the program down does so at one start in two at the most, and after three more
// such tries waits, listed in the log at every start, until a later save covers it or its
// measurement goes.

namespace
{
const int ReportsFolder = 2;
const int PartitionFolder = 9;
// A book full of refused entries names this many of them in the log, and counts the rest.
const int MaximumRefusedEntriesLogged = 10;
// An entry whose finishing was under way when the program went down this many times in a
// row is set aside, so that a report that brings the program down cannot do so at every
// start.
const int MaximumCrashes = 3;
// An entry set aside is tried at most this many more times, each at a start that follows
// a pass that got through; after as many tries that brought the program down it waits
// for a later save of it.
const int MaximumRetries = 3;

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
// the one without a work order; only one set aside is left to a later save of it (which
// then removes the deleted measurement's own files), as a deletion left in the journal is
// finished whole at the next pass.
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

bool CoveredBy(const QVector<Entry>& written, const Entry& entry, SaveJournal::Book book)
{
    return std::any_of(written.cbegin(), written.cend(), [&](const Entry& save) { return Covers(save, entry, book); });
}
}

SaveJournal ReportManager::Journal(IPathManager* paths, SaveJournal::Book book) const
{
    return SaveJournal(paths->GetDirectory(ReportsFolder).absolutePath(), book, PartitionFiles::Root(paths));
}

void ReportManager::SetSaveJournalEnabled(bool enabled)
{
    m_journalEnabled = enabled;
}

bool ReportManager::BeginJournalEntry(IPathManager* paths, const SaveJournal::Entry& entry)
{
    // A site or path of an older database whose names cannot name a file of its own has no
    // reports to finish: its entry would only be refused by the next pass, and is not made.
    if (m_journalEnabled && !entry.IsOwn()) {
        SaveSteps::Passed(SaveStep::JournalWritten);
        return true;
    }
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
    // The journal lives in the reports folder: a link in its place goes (a file is moved
    // aside), and the folder is made again, so that the journal is neither read nor
    // written through it.
    PartitionFiles::MakeFolder(paths->GetDirectory(PartitionFolder).absolutePath(),
                               paths->GetDirectory(ReportsFolder).absolutePath(), PartitionFiles::FileInTheWay::MoveAside);
    SaveJournal journal = Journal(paths);
    SaveJournal setAside = Journal(paths, SaveJournal::Book::SetAside);
    if (!journal.HasEntries() && !setAside.HasEntries())
        return;
    DropRefusedEntries(journal, QStringLiteral("The save journal"));
    DropRefusedEntries(setAside, QStringLiteral("The set-aside save journal"));

    // The entries set aside before this pass: one that the pass sets aside now is tried
    // at the next start, once the pass got through.
    const QVector<Entry> setAsideBefore = setAside.HasEntries() ? setAside.Entries(nullptr) : QVector<Entry>();

    JournalPass pass;
    FinishPendingEntries(journal, setAside, &pass);
    FinishSetAsideEntries(setAsideBefore, journal, setAside, atStart, &pass);
    WakeSetAsideEntries(setAside);
    if (pass.finishedAny)
        SyncStorage();
    SettleCoveredEntries(paths, pass.written);
}

void ReportManager::DropRefusedEntries(SaveJournal& journal, const QString& name)
{
    if (!journal.HasEntries())
        return;
    const SaveJournal::Reading reading = journal.Read();
    QString problem;
    switch (reading.state) {
    case SaveJournal::Reading::State::Absent: return;
    case SaveJournal::Reading::State::Read: break;
    case SaveJournal::Reading::State::NotRegular: problem = QStringLiteral("is not a regular file"); break;
    case SaveJournal::Reading::State::TooLarge: problem = QStringLiteral("is larger than any journal"); break;
    case SaveJournal::Reading::State::NotAJournal: problem = QStringLiteral("holds what is no journal"); break;
    case SaveJournal::Reading::State::Unreadable:
        // A card that fails to read now may read at the next pass: nothing is dropped.
        LogOncePerStart(name + QStringLiteral(" cannot be read: ") + journal.FilePath(), __LINE__);
        return;
    }
    if (!problem.isEmpty()) {
        // A folder that a USB host made at the book's name goes out of the way whole, and
        // the log's next line says where; anything else goes.
        const QString done = PartitionFiles::KindOf(journal.FilePath()) == PartitionFiles::Kind::Folder
                                 ? QStringLiteral(" is a folder; it goes out of the way, nothing in it read: ")
                                 : QLatin1Char(' ') + problem + QStringLiteral("; it is dropped: ");
        LogOncePerStart(name + done + journal.FilePath(), __LINE__);
        if (!journal.Clear())
            LogOncePerStart(name + QStringLiteral(" could not be removed: ") + journal.FilePath(), __LINE__);
        return;
    }
    if (reading.refused.isEmpty())
        return;
    // Each refused entry is named once; a book full of them does not push the rest of the
    // small log out.
    for (int i = 0; i < reading.refused.size(); ++i) {
        if (i == MaximumRefusedEntriesLogged) {
            LogOncePerStart(QStringLiteral("%1 more entries of %2 are refused and dropped")
                                .arg(reading.refused.size() - i)
                                .arg(name.at(0).toLower() + name.mid(1)),
                            __LINE__);
            break;
        }
        LogOncePerStart(name + QStringLiteral(" holds an entry that the program never writes; it is dropped, not "
                                              "acted on: ") +
                            reading.refused.at(i),
                        __LINE__);
    }
    journal.Keep(reading.entries);
}

void ReportManager::FinishPendingEntries(SaveJournal& journal, SaveJournal& setAside, JournalPass* pass)
{
    if (!journal.HasEntries())
        return;
    const QVector<Entry> entries = journal.Entries(nullptr);
    for (const Entry& entry : entries) {
        // A later measurement of the same result file is written already: writing this
        // one now would put the older measurement back in it.
        if (CoveredBy(pass->written, entry, SaveJournal::Book::Pending)) {
            journal.Remove(entry);
            continue;
        }
        if (entry.attempts >= MaximumCrashes) {
            // Set aside before it leaves the journal: an entry is never dropped unseen. It
            // rests until this pass got through.
            Entry aside = entry;
            aside.resting = true;
            if (setAside.Put(aside) && journal.Remove(entry))
                LogError(QStringLiteral("Set aside after %1 attempts that stopped the program: ").arg(entry.attempts) +
                             EntryText(entry) + QStringLiteral("; it is tried again at the next start"),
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
        const Recovery outcome = RecoverEntry(marked);
        if (outcome != Recovery::Failed) {
            journal.Remove(marked);
            // A move between the two files that a power cut stopped half-way left it in
            // both: it is finished in both.
            if (setAside.HasEntries())
                setAside.Remove(marked);
            pass->finishedAny = true;
            if (outcome == Recovery::Written && marked.kind == Entry::Kind::Save)
                pass->written.append(marked);
            continue;
        }
        // The attempt returned: its mark goes, and the entry waits for the next save or
        // start with its reports still to write.
        journal.Update(entry);
        LogOncePerStart(QStringLiteral("Could not finish ") + EntryText(entry) +
                            QStringLiteral("; it is tried again at every save and start"),
                        __LINE__);
    }
}

void ReportManager::FinishSetAsideEntries(const QVector<SaveJournal::Entry>& before, SaveJournal& journal,
                                          SaveJournal& setAside, bool atStart, JournalPass* pass)
{
    if (!setAside.HasEntries())
        return;
    IAlignmentDatabase* database = Database();
    for (const Entry& entry : setAside.Entries(nullptr)) {
        // One this pass set aside rests until the pass got through.
        const bool earlier = std::any_of(before.cbegin(), before.cend(),
                                         [&entry](const Entry& other) { return other.SameOperation(entry); });
        if (!earlier)
            continue;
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
        // A save of this pass covers it: it is settled with the others at the end.
        if (CoveredBy(pass->written, entry, SaveJournal::Book::SetAside))
            continue;
        const bool due = atStart && !entry.resting && entry.retries < MaximumRetries;
        if (!due) {
            if (atStart)
                LogError(QStringLiteral("Set aside after interrupted attempts: ") + EntryText(entry) +
                             (entry.retries < MaximumRetries ? QStringLiteral("; it is tried again at the next start")
                                                             : QStringLiteral("; its reports wait for a later save of it")),
                         __LINE__);
            continue;
        }
        // The try is marked on the disk as the pending journal's attempts are: a try that
        // brings the program down is counted, and the entry rests until a pass got through.
        Entry tried = entry;
        ++tried.retries;
        tried.resting = true;
        if (!setAside.Update(tried)) {
            LogOncePerStart(QStringLiteral("Could not mark ") + EntryText(entry) +
                                QStringLiteral(" among the entries set aside; it waits for the next start"),
                            __LINE__);
            continue;
        }
        const Recovery outcome = RecoverEntry(tried);
        if (outcome != Recovery::Failed) {
            setAside.Remove(tried);
            LogError(QStringLiteral("No longer set aside: ") + EntryText(entry) +
                         (outcome == Recovery::Written ? QStringLiteral("; its reports are written")
                                                       : QStringLiteral("; nothing of it was left to do")),
                     __LINE__);
            pass->finishedAny = true;
            if (outcome == Recovery::Written && tried.kind == Entry::Kind::Save)
                pass->written.append(tried);
            continue;
        }
        // The try returned: the entry does not bring the program down, its reports only
        // cannot be written yet (a full card). It goes back to the journal, to be tried at
        // every save and start from the next one on, with the tries that did bring the
        // program down, and no more, counted against it.
        Entry back = entry;
        back.attempts = 0;
        back.resting = false;
        if (journal.Put(back) && setAside.Remove(tried)) {
            LogError(QStringLiteral("Back in the save journal: ") + EntryText(entry) +
                         QStringLiteral("; it did not stop the program but could not be finished yet"),
                     __LINE__);
        } else {
            setAside.Update(entry);
            LogOncePerStart(QStringLiteral("Could not finish ") + EntryText(entry) +
                                QStringLiteral("; it is tried again at the next start"),
                            __LINE__);
        }
    }
}

void ReportManager::WakeSetAsideEntries(SaveJournal& setAside)
{
    if (!setAside.HasEntries())
        return;
    for (Entry entry : setAside.Entries(nullptr)) {
        if (!entry.resting)
            continue;
        entry.resting = false;
        setAside.Update(entry);
    }
}

ReportManager::Recovery ReportManager::RecoverEntry(const SaveJournal::Entry& entry)
{
    IPathManager* paths = Paths();
    ReportTarget target(entry, Database());
    // Nothing can be rebuilt, nor known to be done, before the database reads the report.
    if (!target.Readable())
        return Recovery::Failed;
    const QDir folder = target.Folder(paths, false);

    if (entry.kind == Entry::Kind::Deletion) {
        // The measurement still stored: the deletion stopped before the database, and
        // nothing of it reached the files.
        if (target.HoldsScreenshot(entry.screenshot))
            return Recovery::NothingToDo;
        const bool rewritten = !target.Measurements().isEmpty();
        if (!FinishMeasurementDeletion(entry))
            return Recovery::Failed;
        if (rewritten) {
            LogRebuilt(folder, target.PdfName());
            LogRebuilt(folder, target.CsvName());
            LogRebuilt(folder, target.CdmFileName(*m_cdmReportGenerator, QString()));
        }
        return Recovery::Written;
    }

    // A save whose measurement (that antenna's, at that time) never reached the database
    // changed no report: nothing is written, and a new site's folder, made just before,
    // goes when it is still empty.
    IAlignmentReportData* saved = target.MeasurementAt(entry.measuredAt);
    if (!saved) {
        if (target.Measurements().isEmpty() &&
            PartitionFiles::IsConfinedFolder(paths->GetDirectory(PartitionFolder).absolutePath(),
                                             folder.absolutePath()))
            QDir().rmdir(folder.absolutePath());
        return Recovery::NothingToDo;
    }
    target.Folder(paths, true);
    // A result file that holds a later measurement of the antenna (or path) stays as it
    // is: the entry's measurement is older than what the office already has. Its time,
    // not the journal, tells: an entry can come back that a later save settled.
    const QString cdmName = target.CdmFileName(*m_cdmReportGenerator, entry.workOrderId);
    const QDateTime held = CdmReportGenerator::HeldMeasurementTime(folder.filePath(cdmName));
    const bool resultFileIsLater =
        !cdmName.isEmpty() && held.isValid() && held.toSecsSinceEpoch() > entry.measuredAt.toSecsSinceEpoch();
    ScreenshotFiles::Scope screenshots;
    if (!WriteReports(target, saved, folder, entry.workOrderId, !resultFileIsLater))
        return Recovery::Failed;
    LogRebuilt(folder, target.PdfName());
    LogRebuilt(folder, target.CsvName());
    if (!resultFileIsLater)
        LogRebuilt(folder, cdmName);
    return Recovery::Written;
}

void ReportManager::SettleCoveredEntries(IPathManager* paths, const QVector<SaveJournal::Entry>& written)
{
    if (!paths || written.isEmpty())
        return;
    bool settledAny = false;
    for (const SaveJournal::Book book : {SaveJournal::Book::Pending, SaveJournal::Book::SetAside}) {
        SaveJournal journal = Journal(paths, book);
        if (!journal.HasEntries())
            continue;
        for (const Entry& entry : journal.Entries(nullptr)) {
            if (!CoveredBy(written, entry, book))
                continue;
            QString settled = QStringLiteral("a later save wrote its reports");
            if (entry.kind == Entry::Kind::Deletion) {
                const Recovery outcome = SettleDeletion(entry);
                if (outcome == Recovery::Failed) {
                    LogOncePerStart(QStringLiteral("Could not remove what is left of ") + EntryText(entry) +
                                        QStringLiteral("; it stays set aside"),
                                    __LINE__);
                    continue;
                }
                settled = outcome == Recovery::Written
                              ? settled + QStringLiteral(", and the deleted measurement's screenshot and work-order "
                                                         "result files are removed")
                              : QStringLiteral("it never reached the database, and ") + settled;
            }
            if (!journal.Remove(entry))
                continue;
            settledAny = true;
            if (book == SaveJournal::Book::SetAside)
                LogError(QStringLiteral("No longer set aside: ") + EntryText(entry) + QStringLiteral("; ") + settled,
                         __LINE__);
        }
    }
    // A settled entry that came back after a power cut would be finished again, its older
    // measurement written over the later save's, whose own entry is gone: the removals
    // are on the card before the pass returns.
    if (settledAny)
        Journal(paths).Flush();
}

ReportManager::Recovery ReportManager::SettleDeletion(const SaveJournal::Entry& entry)
{
    ReportTarget target(entry, Database());
    // Whether the deletion reached the database is not known before the report is read.
    if (!target.Readable())
        return Recovery::Failed;
    // The measurement still stored: the deletion never reached the database, and its
    // files are the measurement's.
    if (target.HoldsScreenshot(entry.screenshot))
        return Recovery::NothingToDo;
    const QDir folder = target.Folder(Paths(), false);
    m_pdfReportGenerator->DeleteScreenshotFile(entry.screenshot, folder);
    const bool workOrderFilesGone = target.RemoveWorkOrderCdms(*m_cdmReportGenerator, entry.measuredAt, folder);
    // The removals are on the card before the entry leaves the journal: else a power cut
    // could leave the deleted measurement's files with no entry to remove them.
    if (folder.exists())
        AtomicFile::SyncFolder(folder.absolutePath());
    // The screenshot is gone when neither of the names the deletion removes stands.
    if (!workOrderFilesGone || m_pdfReportGenerator->ScreenshotFileRemains(entry.screenshot, folder))
        return Recovery::Failed;
    return Recovery::Written;
}

void ReportManager::LogRebuilt(const QDir& folder, const QString& fileName)
{
    LogError(QStringLiteral("Rebuilt after an interrupted save: ") + folder.filePath(fileName), __LINE__);
}
