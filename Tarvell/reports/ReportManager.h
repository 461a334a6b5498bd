#pragma once

#include "IApplicationSubModel.h"
#include "IReportManager.h"

#include "Height.h"
#include "MutableGeolocation.h"
#include "MutableOrientation.h"
#include "SaveJournal.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QStringList>
#include <memory>

class AntennaAlignmentPdfReportData;
class CdmReportGenerator;
class CsvReportGenerator;
class IAlignmentDatabase;
class IAlignmentInformation;
class IAlignmentReportData;
class IPathManager;
class PathAlignmentPdfReportData;
class PdfReportGenerator;
class ReportTarget;

// The reports of every site and path. One save stores the captured measurement in the
// alignment database, writes the screenshot beside the reports, rebuilds the site's or
// path's PDF and CSV reports from all its stored measurements, writes the work-order (CDM)
// report of the measurement, marks the three as pending for the office's client, flushes
// the disk and refreshes the job completion. It also lists, deletes and cleans up reports.
//
// Everything that touches the data partition runs under the path manager's storage lock
// and only while the partition is not exported over USB. Report files are replaced whole
// by their generators: a crash or a full disk leaves the previous report. A save or a
// deletion names itself in the save journal, on the disk, before it changes the database
// (it goes no further when it cannot), and takes the entry out only once every report and
// side file of it is written; the next start and every later save or deletion finish
// whatever entry a crash or a failed write left, so that every stored measurement reaches
// its reports (ReportManagerJournal.cpp). The sync markers of the reports a save rewrites
// go, on the disk, before the first report changes, and a marker that cannot go stops the
// save there: the worst a crash can do is have the office fetch an unchanged report once
// more.
class ReportManager : public IReportManager, public IApplicationSubModel
{
public:
    // Creates the PDF, CSV and CDM report generators, in that order.
    ReportManager();
    ~ReportManager() override;
    ReportManager(const ReportManager&) = delete;
    ReportManager& operator=(const ReportManager&) = delete;

    bool SaveMeasurement(QString& error) override;
    void SetSaveStatus(int status) override;
    // The status last set (0 before any save).
    int SaveStatus() override;
    bool DeleteSelectedReport() override;
    bool CaptureScreenshot() override;
    bool CaptureMeasurementValues() override;
    bool DeleteMeasurement() override;
    QVector<QString> GetSiteReportNames() override;
    QVector<QString> GetPathReportNames() override;
    bool WriteJobCdm(IJob* job) override;
    ICdmReportGenerator* GetCdmReportGenerator() override;

    // Keeps the application model and hands it on to the PDF, CSV and CDM generators.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // Deletes from the database the measurements of every site and path whose report
    // folder no longer exists (the technician deleted it over USB, say). Nothing while
    // the data partition is exported, and nothing when not one report folder of the
    // database exists: the partition then came up empty (not mounted, reformatted) and
    // the measurements are all that is left of the reports.
    void RemoveOrphanedReports();

    // The start's pass over the save journal: finishes the saves and measurement deletions
    // it names, which a crash, a power cut or a failed write stopped between the database
    // and the last report. Their site's or path's PDF and CSV are rebuilt from the
    // database, with the screenshots there are, and the result file and side files they
    // were writing are written as they would have written them, except a result file that
    // already holds a later measurement of the antenna or path, which stays as it is; one
    // log line tells each report rebuilt. An entry whose rebuilding was under way each of
    // three times the program went down is set aside instead, and tried once more at each
    // start that follows a pass that got through, three times at the most; every entry set
    // aside that a start does not try is listed in the log. Called at start-up after the
    // clean-up of orphaned reports; every save and deletion makes the same pass (without
    // trying the entries set aside) before its own work, so that the reports of an
    // interrupted save never end up newer than a later save's. Nothing while the partition
    // is exported.
    void RecoverInterruptedSaves();

    // Whether saves and deletions keep the journal (on unless a benchmark weighs it).
    void SetSaveJournalEnabled(bool enabled);

    // Runs "sync" through the instrument's process effect, waiting at most 10 s; whether
    // it ended in time.
    bool SyncStorage();

    // The latest measurement time of a report in milliseconds since the epoch; 0 for no
    // report or an empty one.
    static qint64 LatestSiteMeasurementTime(AntennaAlignmentPdfReportData* report);
    static qint64 LatestPathMeasurementTime(PathAlignmentPdfReportData* report);

private:
    struct SaveContext;

    bool SaveSiteMeasurement(SaveContext& save, QString& error);
    bool SavePathMeasurement(SaveContext& save, QString& error);
    // The reports of a save once its measurement is stored: the markers of the three
    // reports go, then the PDF and CSV are rebuilt from the site's or path's report and
    // the result file of the measurement is written, each with its side file. False at
    // the first that does not get written. Without `writeResultFile` the result file and
    // its marker stay as they are (it holds a later measurement).
    bool WriteReports(ReportTarget& target, IAlignmentReportData* measurement, const QDir& folder,
                      const QString& workOrderId, bool writeResultFile = true);
    // After the reports are written: observers, sync, the journal entry, job completion.
    void FinishSave(const SaveJournal::Entry& entry);
    // Makes the reports about to be rewritten pending again, on the disk before the first
    // of them changes; false when a marker stays.
    bool ClearSyncMarkers(IAlignmentInformation* information, const QString& cdmFileName);

    // The save journal (ReportManagerJournal.cpp).
    SaveJournal Journal(IPathManager* paths, SaveJournal::Book book = SaveJournal::Book::Pending) const;
    // Puts the entry on the disk before the operation touches the database; false (logged)
    // when it could not, and the operation must not go on.
    bool BeginJournalEntry(IPathManager* paths, const SaveJournal::Entry& entry);
    void EndJournalEntry(IPathManager* paths, const SaveJournal::Entry& entry);
    // What finishing one journal entry came to.
    enum class Recovery
    {
        // Something of it could not be done yet: the entry stays.
        Failed,
        // Nothing of it was left to do (a save that never reached the database, a deletion
        // that never did): it goes, and covers no other entry, as it wrote nothing.
        NothingToDo,
        // Its reports are written.
        Written
    };
    // What one pass over the journal finished.
    struct JournalPass
    {
        // The saves whose reports the pass wrote: they cover earlier entries of theirs.
        QVector<SaveJournal::Entry> written;
        bool finishedAny = false;
    };
    // One pass over the journal: every entry left unfinished is tried again (each attempt
    // marked on the disk while it runs), an entry whose attempts brought the program down
    // three times in a row is set aside, and the entries set aside whose measurement is
    // gone are finished. At the start each entry set aside is tried once more when the
    // pass before it got through, and those that are not tried are listed in the log; a
    // failing entry is logged again once per start.
    void FinishJournal(bool atStart);
    // What a reading of the book refused leaves it, each refused entry named once in the
    // log and never acted on; a book that is no journal at all (a link, a FIFO, a file of
    // more than 1 MiB, other text) goes whole. `name` is the book's for the log.
    void DropRefusedEntries(SaveJournal& journal, const QString& name);
    void FinishPendingEntries(SaveJournal& journal, SaveJournal& setAside, JournalPass* pass);
    // The entries set aside that were so before the pass (`before`).
    void FinishSetAsideEntries(const QVector<SaveJournal::Entry>& before, SaveJournal& journal,
                               SaveJournal& setAside, bool atStart, JournalPass* pass);
    // The pass got through: every entry set aside that rests is tried at the next start.
    void WakeSetAsideEntries(SaveJournal& setAside);
    // Finishes one journal entry.
    Recovery RecoverEntry(const SaveJournal::Entry& entry);
    // Saves wrote every report of theirs: the entries they cover (the same result file, a
    // measurement no later) are finished, in the journal and among those set aside, and
    // their removal is on the card before this returns.
    void SettleCoveredEntries(IPathManager* paths, const QVector<SaveJournal::Entry>& written);
    // A deletion set aside whose antenna's reports a later save wrote: what only the
    // deletion does is done, the deleted measurement's screenshot and its work orders'
    // result files removed, on the card (Written); NothingToDo when the deletion never
    // reached the database; Failed while one of them stays.
    Recovery SettleDeletion(const SaveJournal::Entry& entry);
    // Logs the text once per start: a failing entry is tried again at every save.
    void LogOncePerStart(const QString& text, int line);
    void LogRebuilt(const QDir& folder, const QString& fileName);
    // What follows the database when a measurement is deleted: its screenshot, its
    // antenna's or path's result file, and the PDF and CSV rebuilt from what is left (or,
    // for the last measurement, the reports and the site or path removed). True when
    // every report was written.
    bool FinishMeasurementDeletion(const SaveJournal::Entry& entry);
    // Writes the kept screenshot beside the reports of the information, as the stored
    // measurement names it. False when there is nothing to write or no room for it.
    bool SaveScreenshotImage(IAlignmentReportData* stored, IAlignmentInformation* information);
    // The time stored with a measurement: the receiver's, or the system clock's while the
    // receiver has no valid date.
    QDateTime MeasurementTime();
    QString SelectedWorkOrderId();
    // The end of every deletion: flush, the journal entry when the deletion wrote all its
    // reports, job completion; then the lock goes.
    void EndDeletion(const SaveJournal::Entry* entry);
    template <class Entry>
    QVector<QString> SortedReportNames(const QVector<QString>& identifiers, const Entry& entryOf);

    IPathManager* Paths() const;
    IAlignmentDatabase* Database() const;
    void LogError(const QString& message, int line) const;

    IApplicationModel* m_applicationModel = nullptr;
    std::unique_ptr<PdfReportGenerator> m_pdfReportGenerator;
    std::unique_ptr<CsvReportGenerator> m_csvReportGenerator;
    std::unique_ptr<CdmReportGenerator> m_cdmReportGenerator;
    // What the next save stores: zero position and angles, and a height of no source,
    // until the first capture.
    MutableGeolocation m_capturedGeolocation;
    MutableOrientation m_capturedOrientation;
    // Made afresh by every capture, so that a height the source cannot give is stored as
    // 0.0 rather than as the value of an earlier measurement.
    std::unique_ptr<Height> m_capturedHeight;
    std::unique_ptr<QImage> m_screenshot;
    int m_saveStatus = 0;
    bool m_journalEnabled = true;
    // What this start has logged of the journal entries that do not get finished.
    QStringList m_loggedProblems;
};
