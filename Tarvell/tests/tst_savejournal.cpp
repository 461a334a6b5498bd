// The save journal and what the next start (and every save) does with it: the entry a
// crash or a failed write left between the database and the reports has the site's or
// path's reports written as the save would have written them; an entry of a save that
// never reached the database changes nothing; an entry that cannot be finished yet waits
// for the next save or start, logged once; one whose finishing brought the program down
// three times is set aside, listed at every start, until a later save covers it or its
// measurement goes. (A process killed at each step of a real save is tst_interruptedsave;
// a full card, tst_savestorage.)

#include "ReportFixture.h"

#include "AtomicFile.h"
#include "CdmResultFile.h"
#include "CdmTimestamp.h"
#include "JobsFixture.h"
#include "IReportSelector.h"
#include "SaveSteps.h"
#include "SaveJournal.h"
#include "StorageCalls.h"
#include "TarvellTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <csignal>
#include <ctime>

namespace
{
using HostFiles::Put;
using HostFiles::Read;

QDateTime At(int minute)
{
    return QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC).addSecs(60 * minute);
}

SaveJournal::Entry SiteSave(const QString& site, const QDateTime& time, const QString& workOrderId = QString())
{
    SaveJournal::Entry entry;
    entry.identifier = site;
    entry.sector = QStringLiteral("A");
    entry.antenna = QStringLiteral("2");
    entry.workOrderId = workOrderId;
    entry.measuredAt = time;
    return entry;
}

// The deletion of site S1 A 2's measurement taken at `time`, whose screenshot is
// `screenshot`, as the set-aside file holds it after three crashed tries.
SaveJournal::Entry SetAsideSiteDeletion(const QDateTime& time, const QString& screenshot)
{
    SaveJournal::Entry entry = SiteSave(QStringLiteral("S1"), time);
    entry.kind = SaveJournal::Entry::Kind::Deletion;
    entry.screenshot = screenshot;
    entry.attempts = 3;
    entry.retries = 3;
    return entry;
}

QString TestTimeOf(const QString& cdmFile)
{
    return CdmResultsOf(Read(cdmFile)).value(QLatin1String("testTime")).toString();
}

QStringList Messages(const FakeLogManager& log)
{
    QStringList messages;
    for (const FakeLogManager::ErrorEntry& entry : log.errors)
        messages << entry.message;
    return messages;
}

// A path as the storage-call recorder gives it, in its canonical form: its folder resolved
// (the file itself may be gone by now).
QString Canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

// The place of the first recorded call of that kind on that file or folder from `from` on;
// -1 when there is none.
int CallAt(const QVector<StorageCalls::Call>& calls, StorageCalls::Call::Kind kind, const QString& path, int from = 0)
{
    const QString wanted = Canonical(path);
    for (int i = qMax(from, 0); i < calls.size(); ++i)
        if (calls.at(i).kind == kind && calls.at(i).succeeded && Canonical(calls.at(i).path) == wanted)
            return i;
    return -1;
}

// The card under a folder full while it lives (StorageCalls).
class FullCard
{
public:
    explicit FullCard(const QString& folder) { StorageCalls::LimitWrites(folder, 0); }
    ~FullCard() { StorageCalls::LimitWrites(QString(), -1); }
    FullCard(const FullCard&) = delete;
    FullCard& operator=(const FullCard&) = delete;
};

QMap<QString, QByteArray> FilesOf(const QDir& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        files.insert(name, Read(folder.filePath(name)));
    return files;
}

// The device's zone while it lives: India's, five and a half hours ahead of UTC, as a
// POSIX rule that needs no zone files.
class IndianZone
{
public:
    IndianZone()
        : m_previous(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", "IST-5:30");
        tzset();
    }
    ~IndianZone()
    {
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    IndianZone(const IndianZone&) = delete;
    IndianZone& operator=(const IndianZone&) = delete;

private:
    QByteArray m_previous;
    bool m_had;
};

// Set in a child: the instrument root whose start it runs, killed as the start's rebuild
// clears the first marker.
const char* const KilledStartRoot = "TARVELL_KILLED_START_ROOT";

int KilledStart()
{
    ReportFixture f(false);
    f.manager.RemoveOrphanedReports();
    SaveSteps::Observe([](SaveStep step) {
        if (step == SaveStep::MarkersCleared)
            ::raise(SIGKILL);
    });
    f.manager.RecoverInterruptedSaves();
    // The step never came.
    return 3;
}

// A start in a child process, killed (SIGKILL) while it rebuilds the reports.
bool KillAStart(const QString& root)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(KilledStartRoot), root);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    return child.waitForFinished(120000) && child.exitStatus() == QProcess::CrashExit;
}
}

class TestSaveJournal : public QObject
{
    Q_OBJECT

private slots:
    // Entries come back in the order they went in; one is updated or taken out by its
    // operation, whatever its attempts; the file goes with its last entry. It is hidden
    // in the reports folder: neither the office's report list nor the user-file tree shows
    // it.
    void keepsItsEntries()
    {
        ReportFixture f;
        QVERIFY(f.Save());
        SaveJournal journal(f.Reports().absolutePath());
        QCOMPARE(QFileInfo(journal.FilePath()).fileName(), QStringLiteral(".save-journal"));
        QVERIFY(!journal.HasEntries());
        SaveJournal::Entry first = SiteSave(QStringLiteral("S1"), At(0), QStringLiteral("WO-7"));
        SaveJournal::Entry second;
        second.kind = SaveJournal::Entry::Kind::Deletion;
        second.mode = AlignmentInformationType::Path;
        second.identifier = QStringLiteral("P1");
        second.measuredAt = At(1);
        second.screenshot = QStringLiteral("KTX017.JPG");
        QVERIFY(journal.Add(first));
        QVERIFY(journal.Add(second));
        QVERIFY(journal.HasEntries());

        first.attempts = 2;
        QVERIFY(journal.Update(first));
        bool readable = false;
        QVector<SaveJournal::Entry> entries = journal.Entries(&readable);
        QVERIFY(readable);
        QCOMPARE(entries.size(), 2);
        QVERIFY(entries[0].SameOperation(first) && entries[1].SameOperation(second));
        QCOMPARE(entries[0].attempts, 2);
        QCOMPARE(entries[0].workOrderId, QStringLiteral("WO-7"));
        QCOMPARE(entries[0].measuredAt, At(0));
        QCOMPARE(entries[1].screenshot, QStringLiteral("KTX017.JPG"));
        QVERIFY(!entries[0].SameOperation(second));

        QCOMPARE(f.sync.AllFiles().size(), 3);
        for (const QJsonValue& document : f.sync.AllFiles())
            QVERIFY(!document.toObject().value("name").toString().contains("journal"));
        QVERIFY(!QJsonDocument(f.files.GetFileTree()).toJson().contains("journal"));

        first.attempts = 0;
        QVERIFY(journal.Remove(first));
        QCOMPARE(journal.Entries(&readable).size(), 1);
        QVERIFY(!journal.Remove(first));
        QVERIFY(journal.Remove(second));
        QVERIFY(!QFileInfo::exists(journal.FilePath()));

        QVERIFY(Put(journal.FilePath(), "{\"entries\": [{\"kind\": \"erase\"}]}"));
        QVERIFY(journal.Entries(&readable).isEmpty());
        QVERIFY(!readable);
    }

    // A crash after the database took the measurement: its site's PDF and CSV hold it,
    // its antenna's result file is the work order's, and each report has the side file
    // and the pending state the save would have given it; one log line each.
    void anInterruptedSaveIsFinished()
    {
        ReportFixture f;
        f.AddSiteMeasurements(2);
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        const QDir folder = f.SiteFolder();
        for (const char* name : {".S1-A-Report.pdf.sync", ".S1-A-Report.csv.sync", ".S1-A-2-WO-7-A-Report.json.sync"})
            QVERIFY(Put(folder.filePath(QLatin1String(name))));
        SaveJournal journal(f.Reports().absolutePath());
        QVERIFY(journal.Add(SiteSave(QStringLiteral("S1"), At(5), QStringLiteral("WO-7"))));

        f.manager.RecoverInterruptedSaves();

        QVERIFY(!journal.HasEntries());
        QCOMPARE(Read(folder.filePath("S1-A-Report.csv")).count("\r\n"), 1 + 3);
        QVERIFY(QFileInfo(folder.filePath("S1-A-Report.pdf")).size() > 0);
        const QString cdm = folder.filePath("S1-A-2-WO-7-A-Report.json");
        QCOMPARE(TestTimeOf(cdm), CdmTimestamp::Format(At(5)));
        QVERIFY(!QFileInfo::exists(folder.filePath("S1-A-2-A-Report.json")));
        for (const char* name : {"S1-A-Report.pdf", "S1-A-Report.csv", "S1-A-2-WO-7-A-Report.json"}) {
            const QString report = folder.filePath(QLatin1String(name));
            const QJsonObject side =
                QJsonDocument::fromJson(Read(MetadataManager::MetadataFilePath(report))).object();
            QCOMPARE(side.value("fileSize").toDouble(), double(QFileInfo(report).size()));
            QCOMPARE(side.value("siteId").toString(), QStringLiteral("S1"));
            QVERIFY2(!QFileInfo::exists(folder.filePath(QLatin1Char('.') + QLatin1String(name) + ".sync")), name);
        }
        const QJsonObject cdmSide = QJsonDocument::fromJson(Read(MetadataManager::MetadataFilePath(cdm))).object();
        QCOMPARE(cdmSide.value("result").toString(),
                 QJsonDocument::fromJson(Read(cdm)).object()["tests"].toArray().first().toObject()["results"]
                     .toObject()["status"].toString());
        QCOMPARE(cdmSide.value("info").toObject().value("testTime").toString(), CdmTimestamp::Format(At(5)));
        QCOMPARE(Messages(f.log).filter(QStringLiteral("interrupted")),
                 QStringList({"Rebuilt after an interrupted save: " + folder.filePath("S1-A-Report.pdf"),
                              "Rebuilt after an interrupted save: " + folder.filePath("S1-A-Report.csv"),
                              "Rebuilt after an interrupted save: " + cdm}));
        QCOMPARE(f.processes.Commands().count("sync"), 1);
        QCOMPARE(f.paths->Held(), 0);
    }

    // A save whose measurement (that antenna's, at that time) is not stored changed no
    // report: nothing is written, no marker goes, nothing is logged; a new site's folder
    // made for it goes.
    void aSaveThatNeverReachedTheDatabaseChangesNothing_data()
    {
        QTest::addColumn<bool>("newSite");
        QTest::newRow("a new site") << true;
        QTest::newRow("a site with reports") << false;
    }

    void aSaveThatNeverReachedTheDatabaseChangesNothing()
    {
        QFETCH(bool, newSite);
        ReportFixture f;
        const QString site = newSite ? QStringLiteral("N1") : QStringLiteral("S1");
        if (newSite) {
            QVERIFY(QDir().mkpath(f.SiteFolder(site).absolutePath()));
        } else {
            // The office fetched the site's reports and marked them.
            QVERIFY(f.Save());
            for (const QString& name : {"S1-A-Report.pdf", "S1-A-Report.csv", "S1-A-2-A-Report.json"})
                QVERIFY(f.sync.MarkFileSynced(f.SiteFolder().filePath(name)));
        }
        const QMap<QString, QByteArray> before = FilesOf(f.SiteFolder(site));
        SaveJournal journal(f.Reports().absolutePath());
        QVERIFY(journal.Add(SiteSave(site, At(5))));
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!journal.HasEntries());
        QCOMPARE(f.SiteFolder(site).exists(), !newSite);
        QCOMPARE(FilesOf(f.SiteFolder(site)), before);
        QCOMPARE(Messages(f.log), QStringList());
        QCOMPARE(f.sync.PendingFiles().size(), 0);
    }

    // A deletion stopped before the database: the measurement and every file stay.
    void aDeletionThatNeverReachedTheDatabaseChangesNothing()
    {
        ReportFixture f;
        QVERIFY(f.Save());
        QMap<QString, QByteArray> before;
        for (const QString& name : f.SiteFolder().entryList(QDir::Files | QDir::Hidden))
            before.insert(name, Read(f.SiteFolder().filePath(name)));
        SaveJournal::Entry entry = SiteSave(QStringLiteral("S1"), f.SiteReport()->AlignmentData()->first()->Time());
        entry.kind = SaveJournal::Entry::Kind::Deletion;
        entry.screenshot = QStringLiteral("KTX001.JPG");
        SaveJournal journal(f.Reports().absolutePath());
        QVERIFY(journal.Add(entry));
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!journal.HasEntries());
        QCOMPARE(f.SiteMeasurementCount(), 1);
        for (const QString& name : before.keys())
            QVERIFY2(Read(f.SiteFolder().filePath(name)) == before.value(name), qPrintable(name));
    }

    // An entry left by a save in this session is finished before the next save's own work,
    // so that the next save's result file, not the earlier one's, is the antenna's.
    void theNextSaveFinishesAnEarlierOneFirst()
    {
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        SaveJournal journal(f.Reports().absolutePath());
        QVERIFY(journal.Add(SiteSave(QStringLiteral("S1"), At(5))));
        f.gps.geolocation.UpdateDateAndTime(At(9));
        QVERIFY(f.Save());
        QVERIFY(!journal.HasEntries());
        QCOMPARE(TestTimeOf(f.SiteFolder().filePath("S1-A-2-A-Report.json")), CdmTimestamp::Format(At(9)));
        QCOMPARE(Read(f.SiteFolder().filePath("S1-A-Report.csv")).count("\r\n"), 1 + 2);
    }

    // While the partition is exported the journal waits; then the entry is finished.
    void theJournalWaitsWhileThePartitionIsExported()
    {
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        SaveJournal journal(f.Reports().absolutePath());
        QVERIFY(journal.Add(SiteSave(QStringLiteral("S1"), At(5))));
        f.paths->exported = true;
        f.manager.RecoverInterruptedSaves();
        QVERIFY(journal.HasEntries());
        QVERIFY(!QFileInfo::exists(f.SiteFolder().filePath("S1-A-Report.pdf")));
        QCOMPARE(f.paths->locks, 0);
        f.paths->exported = false;
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!journal.HasEntries());
        QVERIFY(QFileInfo::exists(f.SiteFolder().filePath("S1-A-Report.pdf")));
    }

    // A report that cannot be written (a folder stands at its name) keeps its entry: it is
    // tried again at every save and start, logged once per start, its attempts not
    // counted (none stopped the program), and finished once the report can be written.
    void anEntryThatCannotBeFinishedWaitsForTheNextSave()
    {
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        QVERIFY(Put(f.SiteFolder().filePath("S1-A-Report.pdf/old")));
        SaveJournal journal(f.Reports().absolutePath());
        QVERIFY(journal.Add(SiteSave(QStringLiteral("S1"), At(5))));
        const QString failing = QStringLiteral("Could not finish the save of site S1 A 2 measured "
                                               "2026-03-05T09:05:00Z; it is tried again at every save and start");
        f.manager.RecoverInterruptedSaves();
        SiteInformation other(QStringLiteral("O1"), QStringLiteral("A"), QStringLiteral("1"), 0.0f, 0.0f, 0.0f);
        f.aligner.site = &other;
        for (int save = 0; save < 4; ++save) {
            f.gps.geolocation.UpdateDateAndTime(At(10 + save));
            QVERIFY(f.Save());
            bool readable = false;
            const QVector<SaveJournal::Entry> entries = journal.Entries(&readable);
            QCOMPARE(entries.size(), 1);
            QCOMPARE(entries.first().attempts, 0);
        }
        QCOMPARE(Messages(f.log).filter(QStringLiteral("S1 A 2")), QStringList{failing});
        // The next start logs it once more.
        f.manager.RecoverInterruptedSaves();
        QCOMPARE(Messages(f.log).filter(QStringLiteral("S1 A 2")), QStringList({failing, failing}));

        QVERIFY(QDir(f.SiteFolder().filePath("S1-A-Report.pdf")).removeRecursively());
        f.gps.geolocation.UpdateDateAndTime(At(20));
        QVERIFY(f.Save());
        QVERIFY(!journal.HasEntries());
        QCOMPARE(Read(f.SiteFolder().filePath("S1-A-Report.csv")).count("\r\n"), 1 + 1);
        QVERIFY(QFileInfo(f.SiteFolder().filePath("S1-A-Report.pdf")).isFile());
        QVERIFY(QFileInfo::exists(f.SiteFolder().filePath("S1-A-2-A-Report.json")));
    }

    // A marker that cannot be removed (a folder stands at its name) stops the rebuild
    // before any report changes: the entry waits until it can go.
    void aMarkerThatCannotBeRemovedStopsTheRebuild()
    {
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        QVERIFY(Put(f.SiteFolder().filePath(".S1-A-Report.csv.sync/kept")));
        SaveJournal journal(f.Reports().absolutePath());
        QVERIFY(journal.Add(SiteSave(QStringLiteral("S1"), At(5))));
        f.manager.RecoverInterruptedSaves();
        QVERIFY(journal.HasEntries());
        for (const char* name : {"S1-A-Report.pdf", "S1-A-Report.csv", "S1-A-2-A-Report.json"})
            QVERIFY2(!QFileInfo::exists(f.SiteFolder().filePath(QLatin1String(name))), name);
        QVERIFY(QDir(f.SiteFolder().filePath(".S1-A-Report.csv.sync")).removeRecursively());
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!journal.HasEntries());
        QCOMPARE(Read(f.SiteFolder().filePath("S1-A-Report.csv")).count("\r\n"), 1 + 1);
    }

    // The mark of an attempt that cannot be written (something stands at the journal's
    // temporary) leaves the entry untried in that pass, logged once.
    void anAttemptThatCannotBeMarkedIsNotMade()
    {
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        SaveJournal journal(f.Reports().absolutePath());
        QVERIFY(journal.Add(SiteSave(QStringLiteral("S1"), At(5))));
        const QString temporary = AtomicFile::TemporaryPathFor(journal.FilePath());
        QVERIFY(Put(temporary + QStringLiteral("/kept")));
        f.manager.RecoverInterruptedSaves();
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!QFileInfo::exists(f.SiteFolder().filePath("S1-A-Report.pdf")));
        bool readable = false;
        QCOMPARE(journal.Entries(&readable).size(), 1);
        QCOMPARE(journal.Entries(&readable).first().attempts, 0);
        QCOMPARE(Messages(f.log).filter(QStringLiteral("Could not mark")).size(), 2);
        QVERIFY(QDir(temporary).removeRecursively());
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!journal.HasEntries());
        QVERIFY(QFileInfo::exists(f.SiteFolder().filePath("S1-A-Report.pdf")));
    }

    // An entry whose attempts stopped the program three times is set aside in a file of its
    // own and not rebuilt by the start that finds it: it rests until that start got
    // through.
    void anEntryThatStoppedTheProgramThreeTimesIsSetAside()
    {
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        SaveJournal journal(f.Reports().absolutePath());
        SaveJournal setAside(f.Reports().absolutePath(), SaveJournal::Book::SetAside);
        SaveJournal::Entry entry = SiteSave(QStringLiteral("S1"), At(5));
        entry.attempts = 3;
        QVERIFY(journal.Add(entry));
        // The pass sets it aside, then gets through: it no longer rests.
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!journal.HasEntries());
        bool readable = false;
        const QVector<SaveJournal::Entry> entries = setAside.Entries(&readable);
        QCOMPARE(entries.size(), 1);
        QVERIFY(!entries.first().resting);
        QCOMPARE(entries.first().retries, 0);
        QCOMPARE(QFileInfo(setAside.FilePath()).fileName(), QStringLiteral(".save-journal-set-aside"));
        QVERIFY(!QFileInfo::exists(f.SiteFolder().filePath("S1-A-Report.pdf")));
        QCOMPARE(Messages(f.log), QStringList{"Set aside after 3 attempts that stopped the program: the save of site "
                                              "S1 A 2 measured 2026-03-05T09:05:00Z; it is tried again at the next "
                                              "start"});
    }

    // An entry whose tries brought the program down three more times waits: every start
    // lists it and none tries it; a later save of its antenna, or the deletion of its
    // measurement, finishes it; a save of another antenna does not.
    void anEntryThatKeepsStoppingTheProgramWaitsForALaterSave_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("finished");
        QTest::newRow("a later save of its antenna") << "save" << true;
        QTest::newRow("a save of another antenna") << "other" << false;
        QTest::newRow("its measurement deleted") << "delete" << true;
        QTest::newRow("its report deleted") << "delete report" << true;
    }

    void anEntryThatKeepsStoppingTheProgramWaitsForALaterSave()
    {
        QFETCH(QString, then);
        QFETCH(bool, finished);
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        SaveJournal setAside(f.Reports().absolutePath(), SaveJournal::Book::SetAside);
        SaveJournal::Entry entry = SiteSave(QStringLiteral("S1"), At(5));
        entry.attempts = 3;
        entry.retries = 3;
        QVERIFY(setAside.Add(entry));
        const QString text = QStringLiteral("the save of site S1 A 2 measured 2026-03-05T09:05:00Z");

        // Every start lists it; a save's pass does not.
        f.manager.RecoverInterruptedSaves();
        f.manager.RecoverInterruptedSaves();
        const QString listed = "Set aside after interrupted attempts: " + text + "; its reports wait for a later save of it";
        QCOMPARE(Messages(f.log), QStringList({listed, listed}));
        QVERIFY(!QFileInfo::exists(f.SiteFolder().filePath("S1-A-Report.pdf")));
        f.log.errors.clear();

        SiteInformation other(QStringLiteral("S1"), QStringLiteral("B"), QStringLiteral("1"), 0.0f, 0.0f, 0.0f);
        f.gps.geolocation.UpdateDateAndTime(At(9));
        if (then == "save") {
            QVERIFY(f.Save());
        } else if (then == "other") {
            f.aligner.site = &other;
            QVERIFY(f.Save());
        } else if (then == "delete") {
            QString name = QStringLiteral("S1");
            QVERIFY(f.browser.LoadReport(ReportMode::Site, name));
            QCOMPARE(f.browser.MeasurementCount(), 1);
            f.manager.DeleteMeasurement();
            // The next pass sees the measurement gone.
            f.manager.RecoverInterruptedSaves();
        } else {
            f.browser.GetReportSelector()->UpdateSelectedSiteID(QStringLiteral("S1"));
            f.browser.GetReportSelector()->UpdateSelectedReportMode(ReportMode::Site);
            f.manager.DeleteSelectedReport();
            f.manager.RecoverInterruptedSaves();
        }
        QCOMPARE(setAside.HasEntries(), !finished);
        const QStringList messages = Messages(f.log).filter(QStringLiteral("No longer set aside"));
        if (!finished)
            QCOMPARE(messages, QStringList());
        else if (then == "save")
            QCOMPARE(messages, QStringList{"No longer set aside: " + text + "; a later save wrote its reports"});
        else
            QCOMPARE(messages, QStringList{"No longer set aside: " + text + "; its measurement is no longer stored"});
    }

    // A save of T-1 A 2 stopped after the database took its measurement, and three starts
    // in a row lost their power while they rebuilt its reports. The fourth start gets through and sets the entry aside; the fifth writes
    // its row and its result file, with no save of that antenna, and nothing stays set
    // aside.
    void startsCutShortStrandNothing()
    {
        ReportFixture f;
        SiteInformation first(QStringLiteral("T-1"), QStringLiteral("A"), QStringLiteral("1"), 90.0f, 2.0f, 0.0f);
        SiteInformation second(QStringLiteral("T-1"), QStringLiteral("B"), QStringLiteral("1"), 90.0f, 2.0f, 0.0f);
        for (SiteInformation* site : {&first, &second}) {
            f.aligner.site = site;
            f.gps.geolocation.UpdateDateAndTime(At(site == &first ? 1 : 2));
            QVERIFY(f.Save());
        }
        f.stored->SaveSite(QStringLiteral("T-1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        SaveJournal journal(f.Reports().absolutePath());
        SaveJournal setAside(f.Reports().absolutePath(), SaveJournal::Book::SetAside);
        QVERIFY(journal.Add(SiteSave(QStringLiteral("T-1"), At(5))));
        for (int kill = 1; kill <= 3; ++kill) {
            QVERIFY(KillAStart(f.root->Path()));
            bool readable = false;
            QCOMPARE(journal.Entries(&readable).value(0).attempts, kill);
        }
        const QDir folder = f.SiteFolder(QStringLiteral("T-1"));
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!journal.HasEntries());
        QVERIFY(setAside.HasEntries());
        QVERIFY(!QFileInfo::exists(folder.filePath("T-1-A-2-A-Report.json")));

        f.log.errors.clear();
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!journal.HasEntries());
        QVERIFY(!setAside.HasEntries());
        QCOMPARE(Read(folder.filePath("T-1-A-Report.csv")).count("\r\n"), 1 + 3);
        QCOMPARE(TestTimeOf(folder.filePath("T-1-A-2-A-Report.json")), CdmTimestamp::FormatUtc(At(5)));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), folder.filePath("T-1-A-Report.pdf"), "-"});
        QVERIFY(text.waitForFinished(60000));
        const QString pdf = QString::fromUtf8(text.readAllStandardOutput());
        QCOMPARE(pdf.count(QStringLiteral("Mar 05 2026")), 3);
        QCOMPARE(Messages(f.log).filter(QStringLiteral("No longer set aside")),
                 QStringList{"No longer set aside: the save of site T-1 A 2 measured 2026-03-05T09:05:00Z; its "
                             "reports are written"});
        QVERIFY(QFileInfo::exists(MetadataManager::MetadataFilePath(folder.filePath("T-1-A-2-A-Report.json"))));
    }

    // A rebuild that brings the program down itself: after it is set aside it brings down
    // one start in two at the most, and after three more tries none; every start lists it.
    void anEntryThatBringsTheProgramDownStopsNoStartForGood()
    {
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        SaveJournal setAside(f.Reports().absolutePath(), SaveJournal::Book::SetAside);
        QVERIFY(SaveJournal(f.Reports().absolutePath()).Add(SiteSave(QStringLiteral("S1"), At(5))));
        // Each start runs in a child that goes down whenever it rebuilds the reports.
        QString starts;
        for (int start = 0; start < 12; ++start)
            starts += KillAStart(f.root->Path()) ? QLatin1Char('x') : QLatin1Char('.');
        QCOMPARE(starts, QStringLiteral("xxx.x.x.x..."));
        bool readable = false;
        const QVector<SaveJournal::Entry> entries = setAside.Entries(&readable);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().attempts, 3);
        QCOMPARE(entries.first().retries, 3);
        QVERIFY(!QFileInfo::exists(f.SiteFolder().filePath("S1-A-Report.pdf")));
        f.manager.RecoverInterruptedSaves();
        QCOMPARE(Messages(f.log), QStringList{"Set aside after interrupted attempts: the save of site S1 A 2 measured "
                                              "2026-03-05T09:05:00Z; its reports wait for a later save of it"});
    }

    // A try of an entry set aside that returns without bringing the program down (its
    // report cannot be written yet: the card is full, or a folder stands at its name)
    // shows that the entry is no danger: it goes back to the journal, tried at every save
    // and start, with the tries that did bring the program down and no more counted
    // against it, and is finished once the report can be written.
    void aSetAsideEntryThatOnlyFailsGoesBackToTheJournal_data()
    {
        QTest::addColumn<bool>("fullCard");
        QTest::newRow("a full card") << true;
        QTest::newRow("a folder at the report's name") << false;
    }

    void aSetAsideEntryThatOnlyFailsGoesBackToTheJournal()
    {
        QFETCH(bool, fullCard);
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        QVERIFY(QDir().mkpath(f.SiteFolder().absolutePath()));
        if (!fullCard)
            QVERIFY(Put(f.SiteFolder().filePath("S1-A-Report.pdf/old")));
        SaveJournal journal(f.Reports().absolutePath());
        SaveJournal setAside(f.Reports().absolutePath(), SaveJournal::Book::SetAside);
        SaveJournal::Entry entry = SiteSave(QStringLiteral("S1"), At(5));
        entry.attempts = 3;
        // Two of its tries brought the program down; the third is due.
        entry.retries = 2;
        QVERIFY(setAside.Add(entry));
        {
            std::unique_ptr<FullCard> card(fullCard ? new FullCard(f.SiteFolder().absolutePath()) : nullptr);
            f.manager.RecoverInterruptedSaves();
            QVERIFY(!fullCard || StorageCalls::RefusedWrites() > 0);
        }
        QVERIFY(!setAside.HasEntries());
        bool readable = false;
        const QVector<SaveJournal::Entry> entries = journal.Entries(&readable);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().attempts, 0);
        QCOMPARE(entries.first().retries, 2);
        QVERIFY(!entries.first().resting);
        QCOMPARE(Messages(f.log).filter(QStringLiteral("S1 A 2")),
                 QStringList{"Back in the save journal: the save of site S1 A 2 measured 2026-03-05T09:05:00Z; it "
                             "did not stop the program but could not be finished yet"});

        if (!fullCard)
            QVERIFY(QDir(f.SiteFolder().filePath("S1-A-Report.pdf")).removeRecursively());
        SiteInformation other(QStringLiteral("O1"), QStringLiteral("A"), QStringLiteral("1"), 0.0f, 0.0f, 0.0f);
        f.aligner.site = &other;
        QVERIFY(f.Save());
        QVERIFY(!journal.HasEntries());
        QCOMPARE(TestTimeOf(f.SiteFolder().filePath("S1-A-2-A-Report.json")), CdmTimestamp::FormatUtc(At(5)));
    }

    // A stored measurement whose reports cannot be written yet
    // (a full card), beside a later save of the same antenna that never reached the
    // database. That later entry had nothing to write and covers nothing: the first stays
    // until its reports are written.
    void aSaveThatWroteNothingCoversNothing_data()
    {
        QTest::addColumn<bool>("firstSetAside");
        QTest::newRow("the first in the journal") << false;
        QTest::newRow("the first set aside") << true;
    }

    void aSaveThatWroteNothingCoversNothing()
    {
        QFETCH(bool, firstSetAside);
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        QVERIFY(Put(f.SiteFolder().filePath("S1-A-Report.pdf/old")));
        SaveJournal journal(f.Reports().absolutePath());
        SaveJournal setAside(f.Reports().absolutePath(), SaveJournal::Book::SetAside);
        SaveJournal::Entry first = SiteSave(QStringLiteral("S1"), At(5));
        if (firstSetAside) {
            first.attempts = 3;
            first.retries = 3;
            QVERIFY(setAside.Add(first));
        } else {
            QVERIFY(journal.Add(first));
        }
        QVERIFY(journal.Add(SiteSave(QStringLiteral("S1"), At(9))));

        f.manager.RecoverInterruptedSaves();
        bool readable = false;
        const QVector<SaveJournal::Entry> left = (firstSetAside ? setAside : journal).Entries(&readable);
        QCOMPARE(left.size(), 1);
        QVERIFY(left.first().SameOperation(first));
        QCOMPARE(Messages(f.log).filter(QStringLiteral("No longer set aside")), QStringList());
        if (firstSetAside)
            QVERIFY(!journal.HasEntries());

        if (!firstSetAside) {
            QVERIFY(QDir(f.SiteFolder().filePath("S1-A-Report.pdf")).removeRecursively());
            f.manager.RecoverInterruptedSaves();
            QVERIFY(!journal.HasEntries());
            QCOMPARE(TestTimeOf(f.SiteFolder().filePath("S1-A-2-A-Report.json")), CdmTimestamp::FormatUtc(At(5)));
        }
    }

    // The deletion of a measurement saved for work order WO-7
    // reached the database and was set aside; a later save of the antenna writes its
    // reports and settles the deletion, which then removes what only it would have: the
    // measurement's screenshot and the work order's result file that holds it. A deletion
    // that never reached the database leaves them.
    void aDeletionSettledByASaveRemovesItsOwnFiles_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("settled");
        QTest::newRow("deleted from the database")
            << true << "a later save wrote its reports, and the deleted measurement's screenshot and work-order "
                       "result files are removed";
        QTest::newRow("never reached the database")
            << false << "it never reached the database, and a later save wrote its reports";
    }

    void aDeletionSettledByASaveRemovesItsOwnFiles()
    {
        QFETCH(bool, deleted);
        QFETCH(QString, settled);
        ReportFixture f;
        const QJsonArray jobs = {JobJson::WorkOrder("WO-7", QJsonArray{JobJson::SiteTest("S1", "A", "2")})};
        QVERIFY(Put(f.paths->GetDirectory(12).filePath("tarvell-jobs.json"),
                    QJsonDocument(QJsonObject{{"cdm", jobs}}).toJson()));
        f.gps.geolocation.UpdateDateAndTime(At(1));
        QVERIFY(f.Save());
        QVERIFY(f.SelectFirstWorkOrder());
        f.gps.geolocation.UpdateDateAndTime(At(5));
        QVERIFY(f.Save());
        const QDir folder = f.SiteFolder();
        const QString workOrderFile = folder.filePath("S1-A-2-WO-7-A-Report.json");
        QCOMPARE(TestTimeOf(workOrderFile), CdmTimestamp::FormatUtc(At(5)));
        const auto report = f.SiteReport();
        const int index = report->AlignmentData()->at(0)->Time() == At(5) ? 0 : 1;
        const QString screenshot = report->AlignmentData()->at(index)->ScreenShotFilename();
        QVERIFY(QFileInfo::exists(folder.filePath(screenshot)));

        const SaveJournal::Entry entry = SetAsideSiteDeletion(At(5), screenshot);
        SaveJournal setAside(f.Reports().absolutePath(), SaveJournal::Book::SetAside);
        QVERIFY(setAside.Add(entry));
        QString name = QStringLiteral("S1");
        if (deleted)
            QVERIFY(f.stored->database->DeleteReportsBySiteAndIndex(name, index));

        f.aligner.SetJobMode(false);
        f.gps.geolocation.UpdateDateAndTime(At(9));
        QVERIFY(f.Save());
        QVERIFY(!setAside.HasEntries());
        QCOMPARE(TestTimeOf(folder.filePath("S1-A-2-A-Report.json")), CdmTimestamp::FormatUtc(At(9)));
        QCOMPARE(QFileInfo::exists(workOrderFile), !deleted);
        QCOMPARE(QFileInfo::exists(MetadataManager::MetadataFilePath(workOrderFile)), !deleted);
        QCOMPARE(QFileInfo::exists(folder.filePath(screenshot)), !deleted);
        QCOMPARE(f.SiteMeasurementCount(), deleted ? 2 : 3);
        const QString text = QStringLiteral("the deletion of the measurement of site S1 A 2 of 2026-03-05T09:05:00Z");
        QCOMPARE(Messages(f.log).filter(QStringLiteral("No longer set aside")),
                 QStringList{"No longer set aside: " + text + "; " + settled});
    }

    // A set-aside deletion's screenshot counts as gone by both names a deletion removes,
    // the current one and the older TVA…PNG: while the older one cannot be removed the
    // deletion stays set aside; once it goes, the next save settles the deletion.
    void aDeletionIsSettledOnlyOnceItsOlderScreenshotIsGone()
    {
        ReportFixture f;
        f.gps.geolocation.UpdateDateAndTime(At(1));
        QVERIFY(f.Save());
        f.gps.geolocation.UpdateDateAndTime(At(5));
        QVERIFY(f.Save());
        const QDir folder = f.SiteFolder();
        const auto report = f.SiteReport();
        const int index = report->AlignmentData()->at(0)->Time() == At(5) ? 0 : 1;
        const QString screenshot = report->AlignmentData()->at(index)->ScreenShotFilename();
        QVERIFY(screenshot.startsWith(QLatin1String("KTX")) && QFileInfo::exists(folder.filePath(screenshot)));
        // The measurement's image under its older name, which cannot be removed.
        const QString older = folder.filePath("TVA" + screenshot.mid(3).replace(".JPG", ".PNG"));
        QVERIFY(Put(older + QStringLiteral("/kept")));

        const SaveJournal::Entry entry = SetAsideSiteDeletion(At(5), screenshot);
        SaveJournal setAside(f.Reports().absolutePath(), SaveJournal::Book::SetAside);
        QVERIFY(setAside.Add(entry));
        QString name = QStringLiteral("S1");
        QVERIFY(f.stored->database->DeleteReportsBySiteAndIndex(name, index));

        f.gps.geolocation.UpdateDateAndTime(At(9));
        QVERIFY(f.Save());
        QVERIFY(setAside.HasEntries());
        QVERIFY(!QFileInfo::exists(folder.filePath(screenshot)));
        const QString text = QStringLiteral("the deletion of the measurement of site S1 A 2 of 2026-03-05T09:05:00Z");
        QCOMPARE(Messages(f.log).filter(QStringLiteral("S1 A 2 of")),
                 QStringList{"Could not remove what is left of " + text + "; it stays set aside"});

        QVERIFY(QDir(older).removeRecursively());
        f.gps.geolocation.UpdateDateAndTime(At(10));
        QVERIFY(f.Save());
        QVERIFY(!setAside.HasEntries());
    }

    // A result file written again from the database carries the measurement's UTC time, as
    // the save wrote it, in a zone that is not UTC: rebuilt by the journal, or rewritten
    // from the next newest measurement when the newest is deleted.
    void aRebuiltResultFileTellsTheSavesTime_data()
    {
        QTest::addColumn<bool>("deletion");
        QTest::newRow("rebuilt by the journal") << false;
        QTest::newRow("rewritten by a deletion") << true;
    }

    void aRebuiltResultFileTellsTheSavesTime()
    {
        QFETCH(bool, deletion);
        IndianZone zone;
        ReportFixture f;
        const QString cdm = f.SiteFolder().filePath("S1-A-2-A-Report.json");
        const QString side = MetadataManager::MetadataFilePath(cdm);
        f.gps.geolocation.UpdateDateAndTime(At(5));
        QVERIFY(f.Save());
        const QString saved = TestTimeOf(cdm);
        QCOMPARE(saved, QStringLiteral("2026-03-05T09:05:00Z"));
        QCOMPARE(QJsonDocument::fromJson(Read(side)).object()["info"].toObject()["testTime"].toString(), saved);
        if (deletion) {
            f.gps.geolocation.UpdateDateAndTime(At(9));
            QVERIFY(f.Save());
            QCOMPARE(TestTimeOf(cdm), QStringLiteral("2026-03-05T09:09:00Z"));
            QString name = QStringLiteral("S1");
            QVERIFY(f.browser.LoadReport(ReportMode::Site, name));
            while (f.browser.CurrentSiteMeasurement()->Time() != At(9))
                QVERIFY(f.browser.NextMeasurement());
            f.manager.DeleteMeasurement();
        } else {
            QVERIFY(SaveJournal(f.Reports().absolutePath()).Add(SiteSave(QStringLiteral("S1"), At(5))));
            QVERIFY(QFile::remove(cdm));
            f.manager.RecoverInterruptedSaves();
        }
        QVERIFY(QFileInfo::exists(cdm));
        QCOMPARE(TestTimeOf(cdm), saved);
        QCOMPARE(QJsonDocument::fromJson(Read(side)).object()["info"].toObject()["testTime"].toString(), saved);
    }

    // An entry of S1 A 2 measured at 5 is set aside; a later save of the antenna, at 9, is
    // left in the journal (the card was full). The start writes the later save's reports
    // and settles the earlier entry, whose file goes with it: the journal's folder is
    // flushed after that, before the pass returns, so that a power cut cannot bring the
    // settled entry back. A set-aside deletion settled by a later save removes the deleted
    // measurement's screenshot and work-order result file, flushed before its entry goes.
    void aSettledEntryIsOnTheCardBeforeThePassReturns_data()
    {
        QTest::addColumn<bool>("deletion");
        QTest::newRow("a save settled at the start") << false;
        QTest::newRow("a deletion settled by a save") << true;
    }

    void aSettledEntryIsOnTheCardBeforeThePassReturns()
    {
        QFETCH(bool, deletion);
        ReportFixture f;
        const QDir folder = f.SiteFolder();
        SaveJournal journal(f.Reports().absolutePath());
        SaveJournal setAside(f.Reports().absolutePath(), SaveJournal::Book::SetAside);
        const QString workOrderFile = folder.filePath("S1-A-2-WO-7-A-Report.json");
        QString screenshot;
        if (deletion) {
            const QJsonArray jobs = {JobJson::WorkOrder("WO-7", QJsonArray{JobJson::SiteTest("S1", "A", "2")})};
            QVERIFY(Put(f.paths->GetDirectory(12).filePath("tarvell-jobs.json"),
                        QJsonDocument(QJsonObject{{"cdm", jobs}}).toJson()));
            QVERIFY(f.SelectFirstWorkOrder());
            f.gps.geolocation.UpdateDateAndTime(At(5));
            QVERIFY(f.Save());
            f.aligner.SetJobMode(false);
            const auto report = f.SiteReport();
            screenshot = report->AlignmentData()->first()->ScreenShotFilename();
            QVERIFY(QFileInfo::exists(folder.filePath(screenshot)));
            const SaveJournal::Entry entry = SetAsideSiteDeletion(At(5), screenshot);
            QVERIFY(setAside.Add(entry));
            QString name = QStringLiteral("S1");
            QVERIFY(f.stored->database->DeleteReportsBySiteAndIndex(name, 0));
        } else {
            f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
            f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(9));
            SaveJournal::Entry earlier = SiteSave(QStringLiteral("S1"), At(5));
            earlier.attempts = 3;
            earlier.retries = 3;
            QVERIFY(setAside.Add(earlier));
            QVERIFY(journal.Add(SiteSave(QStringLiteral("S1"), At(9))));
        }

        StorageCalls::Record(f.Reports().absolutePath());
        if (deletion) {
            f.gps.geolocation.UpdateDateAndTime(At(9));
            QVERIFY(f.Save());
        } else {
            f.manager.RecoverInterruptedSaves();
        }
        const QVector<StorageCalls::Call> calls = StorageCalls::Recorded();
        StorageCalls::StopRecording();

        QVERIFY(!journal.HasEntries());
        QVERIFY(!setAside.HasEntries());
        QCOMPARE(TestTimeOf(folder.filePath("S1-A-2-A-Report.json")), CdmTimestamp::FormatUtc(At(9)));
        using Kind = StorageCalls::Call::Kind;
        const int settled = CallAt(calls, Kind::Remove, setAside.FilePath());
        QVERIFY(settled >= 0);
        QVERIFY2(CallAt(calls, Kind::Sync, f.Reports().absolutePath(), settled + 1) > settled,
                 "the settled entry's removal is not flushed");
        if (deletion) {
            QVERIFY(!QFileInfo::exists(workOrderFile));
            QVERIFY(!QFileInfo::exists(folder.filePath(screenshot)));
            const int removed = qMax(CallAt(calls, Kind::Remove, workOrderFile),
                                     CallAt(calls, Kind::Remove, folder.filePath(screenshot)));
            QVERIFY(CallAt(calls, Kind::Remove, workOrderFile) >= 0);
            QVERIFY(CallAt(calls, Kind::Remove, folder.filePath(screenshot)) >= 0);
            const int flushed = CallAt(calls, Kind::Sync, folder.absolutePath(), removed + 1);
            QVERIFY2(flushed > removed && flushed < settled,
                     "the deleted measurement's files are not flushed before its entry goes");
        }
    }

    // An entry whose measurement is older than the one its result file holds (a settled
    // entry that came back, say) has its site's PDF and CSV rebuilt, and leaves the result
    // file as it is, side file and fetched mark and all: the office keeps the later
    // measurement.
    void anOlderEntryLeavesALaterResultFileAsItIs_data()
    {
        QTest::addColumn<bool>("setAsideFirst");
        QTest::addColumn<QString>("workOrderId");
        QTest::newRow("in the journal") << false << QString();
        QTest::newRow("set aside, and tried at the start") << true << QString();
        QTest::newRow("of a work order") << false << QStringLiteral("WO-7");
    }

    void anOlderEntryLeavesALaterResultFileAsItIs()
    {
        QFETCH(bool, setAsideFirst);
        QFETCH(QString, workOrderId);
        ReportFixture f;
        if (!workOrderId.isEmpty()) {
            const QJsonArray jobs = {JobJson::WorkOrder(workOrderId, QJsonArray{JobJson::SiteTest("S1", "A", "2")})};
            QVERIFY(Put(f.paths->GetDirectory(12).filePath("tarvell-jobs.json"),
                        QJsonDocument(QJsonObject{{"cdm", jobs}}).toJson()));
            QVERIFY(f.SelectFirstWorkOrder());
        }
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        f.gps.geolocation.UpdateDateAndTime(At(9));
        QVERIFY(f.Save());
        const QDir folder = f.SiteFolder();
        const QString cdm = folder.filePath(workOrderId.isEmpty() ? QStringLiteral("S1-A-2-A-Report.json")
                                                                  : QStringLiteral("S1-A-2-WO-7-A-Report.json"));
        QCOMPARE(TestTimeOf(cdm), CdmTimestamp::FormatUtc(At(9)));
        QVERIFY(f.sync.MarkFileSynced(cdm));
        const QMap<QString, QByteArray> before = FilesOf(folder);

        SaveJournal journal(f.Reports().absolutePath());
        SaveJournal setAside(f.Reports().absolutePath(), SaveJournal::Book::SetAside);
        SaveJournal::Entry older = SiteSave(QStringLiteral("S1"), At(5), workOrderId);
        if (setAsideFirst) {
            older.attempts = 3;
            QVERIFY(setAside.Add(older));
        } else {
            QVERIFY(journal.Add(older));
        }
        f.manager.RecoverInterruptedSaves();

        QVERIFY(!journal.HasEntries());
        QVERIFY(!setAside.HasEntries());
        const QMap<QString, QByteArray> after = FilesOf(folder);
        for (const QString& name : {QFileInfo(cdm).fileName(), QFileInfo(MetadataManager::MetadataFilePath(cdm)).fileName(),
                                    "." + QFileInfo(cdm).fileName() + ".sync"})
            QVERIFY2(after.contains(name) && after.value(name) == before.value(name), qPrintable(name));
        QCOMPARE(Read(folder.filePath("S1-A-Report.csv")).count("\r\n"), 1 + 2);
        QCOMPARE(Messages(f.log).filter(QStringLiteral("Rebuilt")),
                 QStringList({"Rebuilt after an interrupted save: " + folder.filePath("S1-A-Report.pdf"),
                              "Rebuilt after an interrupted save: " + folder.filePath("S1-A-Report.csv")}));
    }

    // A measurement saved for work order WO-7 whose job was deleted first, or whose jobs
    // file cannot be read, is deleted: live, or by a set-aside deletion that a later save
    // settles. Its work-order result file goes with it all the same, found in the report
    // folder by its name and the test time it holds, and the office is no longer offered
    // it.
    void aDeletedMeasurementTakesItsWorkOrderFileWhateverTheJobs_data()
    {
        QTest::addColumn<bool>("jobDeleted");
        QTest::addColumn<bool>("settledBySave");
        QTest::newRow("job deleted, measurement deleted") << true << false;
        QTest::newRow("jobs file unreadable, measurement deleted") << false << false;
        QTest::newRow("job deleted, deletion settled by a save") << true << true;
        QTest::newRow("jobs file unreadable, deletion settled by a save") << false << true;
    }

    void aDeletedMeasurementTakesItsWorkOrderFileWhateverTheJobs()
    {
        QFETCH(bool, jobDeleted);
        QFETCH(bool, settledBySave);
        ReportFixture f;
        const QString jobsFile = f.paths->GetDirectory(12).filePath("tarvell-jobs.json");
        const QJsonArray jobs = {JobJson::WorkOrder("WO-7", QJsonArray{JobJson::SiteTest("S1", "A", "2")})};
        QVERIFY(Put(jobsFile, QJsonDocument(QJsonObject{{"cdm", jobs}}).toJson()));
        f.gps.geolocation.UpdateDateAndTime(At(1));
        QVERIFY(f.Save());
        QVERIFY(f.SelectFirstWorkOrder());
        f.gps.geolocation.UpdateDateAndTime(At(5));
        QVERIFY(f.Save());
        f.aligner.SetJobMode(false);
        const QDir folder = f.SiteFolder();
        const QString workOrderFile = folder.filePath("S1-A-2-WO-7-A-Report.json");
        QCOMPARE(TestTimeOf(workOrderFile), CdmTimestamp::FormatUtc(At(5)));
        if (jobDeleted) {
            QVERIFY(f.jobs.DeleteSelectedJob());
            QVERIFY(f.jobs.Jobs()->isEmpty());
        } else {
            QVERIFY(Put(jobsFile, "{\"cdm\": [{\"workflow\": "));
        }

        SaveJournal setAside(f.Reports().absolutePath(), SaveJournal::Book::SetAside);
        if (settledBySave) {
            const auto report = f.SiteReport();
            const int index = report->AlignmentData()->at(0)->Time() == At(5) ? 0 : 1;
            const SaveJournal::Entry entry =
                SetAsideSiteDeletion(At(5), report->AlignmentData()->at(index)->ScreenShotFilename());
            QVERIFY(setAside.Add(entry));
            QString name = QStringLiteral("S1");
            QVERIFY(f.stored->database->DeleteReportsBySiteAndIndex(name, index));
            f.gps.geolocation.UpdateDateAndTime(At(9));
            QVERIFY(f.Save());
        } else {
            QString name = QStringLiteral("S1");
            QVERIFY(f.browser.LoadReport(ReportMode::Site, name));
            while (f.browser.CurrentSiteMeasurement()->Time() != At(5))
                QVERIFY(f.browser.NextMeasurement());
            f.manager.DeleteMeasurement();
        }

        QCOMPARE(f.SiteMeasurementCount(), settledBySave ? 2 : 1);
        QVERIFY(!QFileInfo::exists(workOrderFile));
        QVERIFY(!QFileInfo::exists(MetadataManager::MetadataFilePath(workOrderFile)));
        for (const QJsonValue& document : f.sync.AllFiles())
            QVERIFY(!document.toObject().value("fileUri").toString().contains(QLatin1String("WO-7")));
        QVERIFY(!SaveJournal(f.Reports().absolutePath()).HasEntries());
        QVERIFY(!setAside.HasEntries());
    }

    // A file at the journal's name that is no journal is dropped with a line in the log.
    void aJournalThatIsNoJournalIsDropped()
    {
        ReportFixture f;
        SaveJournal journal(f.Reports().absolutePath());
        QVERIFY(Put(journal.FilePath(), "\x89PNG not a journal"));
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!journal.HasEntries());
        QCOMPARE(Messages(f.log), QStringList{"The save journal holds what is no journal entry; that part is dropped"});
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsSet(KilledStartRoot)) {
        qputenv("TARVELL_ROOT", qgetenv(KilledStartRoot));
        QApplication app(argc, argv);
        return KilledStart();
    }
    TestRoot root;
    if (!root.IsValid())
        return 2;
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    TestSaveJournal test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_savejournal.moc"
