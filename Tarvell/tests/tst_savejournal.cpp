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
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <ctime>
#include <sys/stat.h>
#include <tuple>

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
// Set in a child besides its root: the operation it runs and has killed as soon as the
// database changed ("site save", "path deletion", "site last deletion" and so on).
const char* const CutShortRoad = "TARVELL_CUT_SHORT_ROAD";

// Shows the report's measurement taken at that time in the report browser.
bool ShowMeasurementAt(ReportFixture& f, ReportMode mode, const QDateTime& time)
{
    QString name = mode == ReportMode::Path ? QStringLiteral("P1") : QStringLiteral("S1");
    if (!f.browser.LoadReport(mode, name))
        return false;
    for (;;) {
        const QDateTime shown = mode == ReportMode::Path
                                    ? (f.browser.CurrentPathMeasurement() ? f.browser.CurrentPathMeasurement()->Time()
                                                                          : QDateTime())
                                    : (f.browser.CurrentSiteMeasurement() ? f.browser.CurrentSiteMeasurement()->Time()
                                                                          : QDateTime());
        if (shown == time)
            return true;
        if (!f.browser.NextMeasurement())
            return false;
    }
}

// A save at 9, or the deletion of the measurement at 5 (at 1, the only one, for the last
// deletion), of S1 A 2 or of P1, killed once the database took it.
int CutShortOperation(const QString& road)
{
    ReportFixture f(false);
    const ReportMode mode = road.startsWith(QLatin1String("path")) ? ReportMode::Path : ReportMode::Site;
    if (mode == ReportMode::Path)
        f.aligner.mode = AlignmentInformationType::Path;
    f.gps.geolocation.UpdateDateAndTime(At(9));
    SaveSteps::Observe([](SaveStep step) {
        if (step == SaveStep::MeasurementStored || step == SaveStep::MeasurementDeleted)
            ::raise(SIGKILL);
    });
    if (road.endsWith(QLatin1String("save"))) {
        f.Save();
    } else {
        if (!ShowMeasurementAt(f, mode, road.contains(QLatin1String("last")) ? At(1) : At(5)))
            return 4;
        f.manager.DeleteMeasurement();
    }
    // The step never came.
    return 3;
}

bool CutShort(const QString& root, const QString& road)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(KilledStartRoot), root);
    environment.insert(QString::fromLatin1(CutShortRoad), road);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    return child.waitForFinished(120000) && child.exitStatus() == QProcess::CrashExit;
}

// Every file under the folder with its bytes, by its path below the folder (links as
// "-> target").
QMap<QString, QByteArray> Tree(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo entry = walk.fileInfo();
        const QString name = QDir(folder).relativeFilePath(entry.filePath());
        if (entry.isSymLink())
            files.insert(name, "-> " + QFile::encodeName(entry.symLinkTarget()));
        else if (entry.isFile())
            files.insert(name, Read(entry.filePath()));
        else
            files.insert(name, "<folder>");
    }
    return files;
}

// The deletion of S1 A 2's measurement at 5, its screenshot KTX002.JPG, as the program
// writes it, with the fields a row changes.
QByteArray CraftedEntry(const QJsonObject& changes)
{
    QJsonObject entry{{"kind", "deletion"},       {"mode", "site"},
                      {"identifier", "S1"},       {"sector", "A"},
                      {"antenna", "2"},           {"workOrderId", ""},
                      {"measuredAt", double(At(5).toSecsSinceEpoch())},
                      {"screenshot", "KTX002.JPG"}, {"attempts", 0}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        entry.insert(it.key(), it.value());
    return QJsonDocument(entry).toJson(QJsonDocument::Compact);
}

// The instrument root's database folder and a folder outside the root, each with the
// files a crafted entry aims at.
struct Canaries
{
    explicit Canaries(ReportFixture& f)
        : database(f.paths->GetDirectory(1).absolutePath())
    {
        for (const char* name : {"canary.db", "canary-A-Report.pdf", "canary-A-Report.csv", "canary-M-Report.pdf",
                                 "canary-M-Report.csv"}) {
            Put(database + QLatin1Char('/') + QLatin1String(name), "keep " + QByteArray(name));
            Put(outside.path() + QLatin1Char('/') + QLatin1String(name), "keep " + QByteArray(name));
        }
        before = Planted();
        outsideBefore = Tree(outside.path());
    }
    bool Stand() const { return Planted() == before && Tree(outside.path()) == outsideBefore; }
    // The canaries of the database folder (the database itself changes with each save).
    QMap<QString, QByteArray> Planted() const
    {
        QMap<QString, QByteArray> planted = Tree(database);
        for (const QString& name : planted.keys())
            if (!name.startsWith(QLatin1String("canary")))
                planted.remove(name);
        return planted;
    }
    // The placeholders of a crafted entry: the instrument root and the folder outside it.
    QByteArray Fill(QByteArray entry, const QString& root) const
    {
        return entry.replace("{root}", QFile::encodeName(root)).replace("{outside}", QFile::encodeName(outside.path()));
    }

    QString database;
    QTemporaryDir outside;
    QMap<QString, QByteArray> before;
    QMap<QString, QByteArray> outsideBefore;
};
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

    // A report that cannot be written (the card fails at it) keeps its entry: it is tried
    // again at every save and start, logged once per start, its attempts not counted (none
    // stopped the program), and finished once the report can be written.
    void anEntryThatCannotBeFinishedWaitsForTheNextSave()
    {
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        auto cardFails = std::make_unique<StorageCalls::FailingWrites>(QStringLiteral("/.S1-A-Report.pdf.tarvell-tmp"));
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

        cardFails.reset();
        f.gps.geolocation.UpdateDateAndTime(At(20));
        QVERIFY(f.Save());
        QVERIFY(!journal.HasEntries());
        QCOMPARE(Read(f.SiteFolder().filePath("S1-A-Report.csv")).count("\r\n"), 1 + 1);
        QVERIFY(QFileInfo(f.SiteFolder().filePath("S1-A-Report.pdf")).isFile());
        QVERIFY(QFileInfo::exists(f.SiteFolder().filePath("S1-A-2-A-Report.json")));
    }

    // A marker that cannot be removed (the card fails at it) stops the rebuild before any
    // report changes: the entry waits until it can go.
    void aMarkerThatCannotBeRemovedStopsTheRebuild()
    {
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        QVERIFY(Put(f.SiteFolder().filePath(".S1-A-Report.csv.sync")));
        SaveJournal journal(f.Reports().absolutePath());
        QVERIFY(journal.Add(SiteSave(QStringLiteral("S1"), At(5))));
        {
            StorageCalls::FailingRemovals failing(QStringLiteral("/.S1-A-Report.csv.sync"));
            f.manager.RecoverInterruptedSaves();
        }
        QVERIFY(journal.HasEntries());
        for (const char* name : {"S1-A-Report.pdf", "S1-A-Report.csv", "S1-A-2-A-Report.json"})
            QVERIFY2(!QFileInfo::exists(f.SiteFolder().filePath(QLatin1String(name))), name);
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!journal.HasEntries());
        QCOMPARE(Read(f.SiteFolder().filePath("S1-A-Report.csv")).count("\r\n"), 1 + 1);
    }

    // The mark of an attempt that cannot be written (the card fails at the journal's
    // temporary) leaves the entry untried in that pass, logged once.
    void anAttemptThatCannotBeMarkedIsNotMade()
    {
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        SaveJournal journal(f.Reports().absolutePath());
        QVERIFY(journal.Add(SiteSave(QStringLiteral("S1"), At(5))));
        {
            StorageCalls::FailingWrites failing(QStringLiteral("/..save-journal.tarvell-tmp"));
            f.manager.RecoverInterruptedSaves();
            f.manager.RecoverInterruptedSaves();
        }
        QVERIFY(!QFileInfo::exists(f.SiteFolder().filePath("S1-A-Report.pdf")));
        bool readable = false;
        QCOMPARE(journal.Entries(&readable).size(), 1);
        QCOMPARE(journal.Entries(&readable).first().attempts, 0);
        QCOMPARE(Messages(f.log).filter(QStringLiteral("Could not mark")).size(), 2);
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!journal.HasEntries());
        QVERIFY(QFileInfo::exists(f.SiteFolder().filePath("S1-A-Report.pdf")));
    }

    // An entry whose attempts stopped the program three times is set aside in a file of its
    // own and not rebuilt by the start that finds it: it rests until that start got
    // through.
    // A folder that a USB host made at the set-aside book's name does not keep it from
    // being set aside: the folder goes out of the way whole.
    void anEntryThatStoppedTheProgramThreeTimesIsSetAside_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("nothing in the way") << false;
        QTest::newRow("a folder at the set-aside book's name") << true;
    }

    void anEntryThatStoppedTheProgramThreeTimesIsSetAside()
    {
        QFETCH(bool, folder);
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        SaveJournal journal(f.Reports().absolutePath());
        SaveJournal setAside(f.Reports().absolutePath(), SaveJournal::Book::SetAside);
        SaveJournal::Entry entry = SiteSave(QStringLiteral("S1"), At(5));
        entry.attempts = 3;
        QVERIFY(journal.Add(entry));
        const QString aside = f.Reports().filePath(QStringLiteral("..save-journal-set-aside.moved"));
        if (folder)
            QVERIFY(Put(setAside.FilePath() + QStringLiteral("/kept"), "a USB host's"));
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
        QStringList logged;
        if (folder) {
            logged << "The set-aside save journal is a folder; it goes out of the way, nothing in it read: " +
                          setAside.FilePath()
                   << "A folder stood at " + setAside.FilePath() +
                          ", a name the program writes; it was moved, with all it holds, to " + aside;
            QCOMPARE(Read(aside + QStringLiteral("/kept")), QByteArray("a USB host's"));
        }
        logged << "Set aside after 3 attempts that stopped the program: the save of site S1 A 2 measured "
                  "2026-03-05T09:05:00Z; it is tried again at the next start";
        QCOMPARE(Messages(f.log), logged);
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
    // report cannot be written yet: the card is full, or fails at the report)
    // shows that the entry is no danger: it goes back to the journal, tried at every save
    // and start, with the tries that did bring the program down and no more counted
    // against it, and is finished once the report can be written.
    void aSetAsideEntryThatOnlyFailsGoesBackToTheJournal_data()
    {
        QTest::addColumn<bool>("fullCard");
        QTest::newRow("a full card") << true;
        QTest::newRow("the card fails at the report") << false;
    }

    void aSetAsideEntryThatOnlyFailsGoesBackToTheJournal()
    {
        QFETCH(bool, fullCard);
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        QVERIFY(QDir().mkpath(f.SiteFolder().absolutePath()));
        SaveJournal journal(f.Reports().absolutePath());
        SaveJournal setAside(f.Reports().absolutePath(), SaveJournal::Book::SetAside);
        SaveJournal::Entry entry = SiteSave(QStringLiteral("S1"), At(5));
        entry.attempts = 3;
        // Two of its tries brought the program down; the third is due.
        entry.retries = 2;
        QVERIFY(setAside.Add(entry));
        {
            std::unique_ptr<FullCard> card(fullCard ? new FullCard(f.SiteFolder().absolutePath()) : nullptr);
            std::unique_ptr<StorageCalls::FailingWrites> failing(
                fullCard ? nullptr : new StorageCalls::FailingWrites(QStringLiteral("/.S1-A-Report.pdf.tarvell-tmp")));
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

        {
            StorageCalls::FailingWrites failing(QStringLiteral("/.S1-A-Report.pdf.tarvell-tmp"));
            f.manager.RecoverInterruptedSaves();
        }
        bool readable = false;
        const QVector<SaveJournal::Entry> left = (firstSetAside ? setAside : journal).Entries(&readable);
        QCOMPARE(left.size(), 1);
        QVERIFY(left.first().SameOperation(first));
        QCOMPARE(Messages(f.log).filter(QStringLiteral("No longer set aside")), QStringList());
        if (firstSetAside)
            QVERIFY(!journal.HasEntries());

        if (!firstSetAside) {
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
    // the current one and the older TVA…PNG: while the older one cannot be removed (the card
    // fails at it) the deletion stays set aside; once it goes, the next save settles the
    // deletion.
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
        const QString olderName = "TVA" + screenshot.mid(3).replace(".JPG", ".PNG");
        QVERIFY(Put(folder.filePath(olderName)));
        auto failing = std::make_unique<StorageCalls::FailingRemovals>(QLatin1Char('/') + olderName);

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

        failing.reset();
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

    // An entry that names anything but what the program writes, in either book: it is not
    // acted on, leaves the journal and is named once in the log; the database and the
    // files beside it, the files outside the instrument's root and the site's reports
    // stay as they were.
    void aCraftedEntryIsRefused_data()
    {
        QTest::addColumn<int>("book");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("named"); // what the log line shows of it
        const QVector<std::tuple<const char*, QByteArray, const char*>> crafted = {
            {"a screenshot that climbs to the database",
             CraftedEntry({{"identifier", "no/such"}, {"screenshot", "../../database/canary.db"}}), "no/such"},
            {"the same for a path",
             CraftedEntry({{"mode", "path"}, {"identifier", "no/such"}, {"sector", ""}, {"antenna", ""},
                           {"screenshot", "../../database/canary.db"}}),
             "../../database/canary.db"},
            {"an absolute screenshot", CraftedEntry({{"screenshot", "{root}/opt/tarvell/database/canary.db"}}),
             "/opt/tarvell/database/canary.db"},
            {"a folder made for it", CraftedEntry({{"identifier", "Ghost"}, {"screenshot", "../../../database/canary.db"}}),
             "Ghost"},
            {"an identifier that climbs", CraftedEntry({{"identifier", "../../database/canary"}}),
             "../../database/canary"},
            {"an absolute identifier", CraftedEntry({{"identifier", "{root}/opt/tarvell/database/canary"}}),
             "/opt/tarvell/database/canary"},
            {"a screenshot outside the root", CraftedEntry({{"screenshot", "{outside}/canary.db"}}), "canary.db"},
        };
        for (const auto& [name, entry, named] : crafted) {
            QTest::newRow(qPrintable(QStringLiteral("pending, %1").arg(QLatin1String(name))))
                << int(SaveJournal::Book::Pending) << entry << QString::fromUtf8(named);
            QTest::newRow(qPrintable(QStringLiteral("set aside, %1").arg(QLatin1String(name))))
                << int(SaveJournal::Book::SetAside) << entry << QString::fromUtf8(named);
        }
        // Fields the program never writes so.
        const int pending = int(SaveJournal::Book::Pending);
        QTest::newRow("a line end after the screenshot") << pending << CraftedEntry({{"screenshot", "KTX002.JPG\n"}})
                                                         << "KTX002.JPG\\n";
        QTest::newRow("other digits") << pending << CraftedEntry({{"screenshot", "KTX\u0661\u0662.JPG"}}) << "KTX";
        QTest::newRow("another suffix") << pending << CraftedEntry({{"screenshot", "KTX002.PNG"}}) << "KTX002.PNG";
        QTest::newRow("a save with a screenshot") << pending << CraftedEntry({{"kind", "save"}}) << "KTX002.JPG";
        QTest::newRow("a sector that climbs") << pending << CraftedEntry({{"sector", "../A"}}) << "../A";
        QTest::newRow("an empty antenna") << pending << CraftedEntry({{"antenna", ""}}) << "S1";
        QTest::newRow("a path with an antenna")
            << pending << CraftedEntry({{"mode", "path"}, {"identifier", "P1"}, {"sector", ""}}) << "P1";
        QTest::newRow("a work order that climbs") << pending << CraftedEntry({{"workOrderId", "../../x"}})
                                                  << "../../x";
        QTest::newRow("a time past the year 9999") << pending << CraftedEntry({{"measuredAt", 1e300}}) << "e+300";
        QTest::newRow("a time in fractions") << pending << CraftedEntry({{"measuredAt", 1.5}}) << "1.5";
        QTest::newRow("a time as text") << pending << CraftedEntry({{"measuredAt", "1772701500"}})
                                         << "\"measuredAt\":\"1772701500\"";
        QTest::newRow("attempts below nought") << pending << CraftedEntry({{"attempts", -1}}) << "-1";
        QTest::newRow("an identifier as a number") << pending << CraftedEntry({{"identifier", 7}}) << "\"identifier\":7";
        QTest::newRow("no object") << pending << QByteArray("[\"KTX002.JPG\"]") << "KTX002.JPG";
    }

    void aCraftedEntryIsRefused()
    {
        QFETCH(int, book);
        QFETCH(QByteArray, entry);
        QFETCH(QString, named);
        ReportFixture f;
        f.gps.geolocation.UpdateDateAndTime(At(1));
        QVERIFY(f.Save());
        f.gps.geolocation.UpdateDateAndTime(At(5));
        QVERIFY(f.Save());
        QVERIFY(f.Reports().mkpath(QStringLiteral("Ghost-A-Report")));
        Canaries canaries(f);
        const QMap<QString, QByteArray> reports = Tree(f.Reports().absolutePath());
        SaveJournal journal(f.Reports().absolutePath(), SaveJournal::Book(book));
        QVERIFY(Put(journal.FilePath(), "{\"entries\": [" + canaries.Fill(entry, f.root->Path()) + "]}"));
        f.log.errors.clear();

        f.manager.RecoverInterruptedSaves();
        QVERIFY(!journal.HasEntries());
        QVERIFY(canaries.Stand());
        QCOMPARE(f.SiteMeasurementCount(), 2);
        QMap<QString, QByteArray> after = Tree(f.Reports().absolutePath());
        after.remove(QFileInfo(journal.FilePath()).fileName());
        QCOMPARE(after, reports);
        const QStringList messages = Messages(f.log);
        QCOMPARE(messages.size(), 1);
        const QString book_ = book == int(SaveJournal::Book::SetAside) ? QStringLiteral("The set-aside save journal")
                                                                        : QStringLiteral("The save journal");
        QVERIFY2(messages.first().startsWith(book_ + " holds an entry that the program never writes; it is dropped, "
                                                     "not acted on: "),
                 qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(named), qPrintable(messages.first()));
        QVERIFY(messages.first().size() < 400);
        // A later start finds nothing of it.
        f.manager.RecoverInterruptedSaves();
        QCOMPARE(Messages(f.log).size(), 1);
    }

    // Refused entries among the program's own: each is named once, cut to some 200
    // characters, its control and format characters escaped; the program's own entry is
    // finished.
    void refusedEntriesLeaveTheOthers()
    {
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        SaveJournal journal(f.Reports().absolutePath());
        QVERIFY(journal.Add(SiteSave(QStringLiteral("S1"), At(5))));
        const QByteArray own = QJsonDocument(QJsonDocument::fromJson(Read(journal.FilePath()))
                                                 .object()["entries"].toArray()[0].toObject())
                                   .toJson(QJsonDocument::Compact);
        const QByteArray longOne = CraftedEntry({{"identifier", QString(300, QLatin1Char('x')) + "/"}});
        const QByteArray bell = CraftedEntry({{"identifier", QString::fromUtf8("a\x07/\u202e\u2028")}});
        QVERIFY(Put(journal.FilePath(), "{\"entries\": [" + longOne + "," + own + "," + bell + "]}"));
        bool readable = true;
        QCOMPARE(journal.Entries(&readable).size(), 1);
        QVERIFY(!readable);

        f.manager.RecoverInterruptedSaves();
        QVERIFY(!journal.HasEntries());
        QVERIFY(QFileInfo::exists(f.SiteFolder().filePath("S1-A-Report.pdf")));
        const QStringList refused = Messages(f.log).filter(QStringLiteral("never writes"));
        QCOMPARE(refused.size(), 2);
        const QString prefix = QStringLiteral("The save journal holds an entry that the program never writes; it is "
                                              "dropped, not acted on: ");
        QCOMPARE(refused.at(0).size(), prefix.size() + 200 + 3);
        QVERIFY(refused.at(0).startsWith(prefix + "{\"antenna\":\"2\""));
        QVERIFY(refused.at(0).endsWith(QStringLiteral("xxx...")));
        QVERIFY2(refused.at(1).contains(QStringLiteral("\"identifier\":\"a\\u0007/\\u202e\\u2028\"")),
                 qPrintable(refused.at(1)));
        for (const QString& line : refused)
            for (const QChar c : line)
                QVERIFY(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format &&
                        c.category() != QChar::Separator_Line);
    }

    // A measurement of an older database whose antenna has no name of its own (an empty
    // sector) can name no result file, and its deletion makes no journal entry that the
    // next pass would refuse as one the program never writes: it is deleted as ever.
    void aDeletionWhoseNamesCannotNameAFileMakesNoEntry()
    {
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QString(), QStringLiteral("2"), At(5));
        QVERIFY(ShowMeasurementAt(f, ReportMode::Site, At(5)));
        f.manager.DeleteMeasurement();
        QCOMPARE(f.SiteMeasurementCount(), 0);
        QVERIFY(!SaveJournal(f.Reports().absolutePath()).HasEntries());
        f.manager.RecoverInterruptedSaves();
        QCOMPARE(Messages(f.log).filter(QStringLiteral("never writes")), QStringList());
    }

    // A book that is no regular file of at most 1 MiB is not read (a link out of the root,
    // to /dev/zero, a FIFO, a file larger than any journal): the start goes on at once, the
    // book goes (a link as a link) with a line in the log, and a save after it keeps its
    // journal as ever.
    void aBookThatIsNoJournalIsNotRead_data()
    {
        QTest::addColumn<int>("book");
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"link out of the root", "link to /dev/zero", "FIFO", "larger than 1 MiB",
                                 "empty folder", "folder holding a file"}) {
            QTest::newRow(qPrintable(QStringLiteral("pending, %1").arg(QLatin1String(kind))))
                << int(SaveJournal::Book::Pending) << QString::fromLatin1(kind);
            QTest::newRow(qPrintable(QStringLiteral("set aside, %1").arg(QLatin1String(kind))))
                << int(SaveJournal::Book::SetAside) << QString::fromLatin1(kind);
        }
    }

    void aBookThatIsNoJournalIsNotRead()
    {
        QFETCH(int, book);
        QFETCH(QString, kind);
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        // What the book would hold: the save of that measurement, which the start would
        // finish if it read it.
        SaveJournal::Entry entry = SiteSave(QStringLiteral("S1"), At(5));
        if (book == int(SaveJournal::Book::SetAside))
            entry.attempts = 3;
        QTemporaryDir outside;
        SaveJournal elsewhere(outside.path());
        QVERIFY(elsewhere.Add(entry));
        const QByteArray journalText = Read(elsewhere.FilePath());
        SaveJournal journal(f.Reports().absolutePath(), SaveJournal::Book(book));
        const QByteArray path = QFile::encodeName(journal.FilePath());
        QString problem = QStringLiteral("is not a regular file");
        if (kind == "link out of the root") {
            QVERIFY(QFile::link(elsewhere.FilePath(), journal.FilePath()));
        } else if (kind == "link to /dev/zero") {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), journal.FilePath()));
        } else if (kind == "FIFO") {
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else if (kind == "empty folder") {
            QVERIFY(QDir().mkdir(journal.FilePath()));
        } else if (kind == "folder holding a file") {
            QVERIFY(Put(journal.FilePath() + QStringLiteral("/kept"), journalText));
        } else {
            QByteArray large = journalText;
            large.insert(large.indexOf('{') + 1, QByteArray(1024 * 1024, ' '));
            QVERIFY(Put(journal.FilePath(), large));
            problem = QStringLiteral("is larger than any journal");
        }
        QElapsedTimer clock;
        clock.start();
        f.manager.RecoverInterruptedSaves();
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!journal.HasEntries());
        QCOMPARE(Read(elsewhere.FilePath()), journalText);
        QVERIFY(!QFileInfo::exists(f.SiteFolder().filePath("S1-A-Report.pdf")));
        const QString name = book == int(SaveJournal::Book::SetAside) ? QStringLiteral("The set-aside save journal")
                                                                       : QStringLiteral("The save journal");
        const QString done = kind.contains("folder") ? " is a folder; it goes out of the way, nothing in it read: "
                                                     : " " + problem + "; it is dropped: ";
        QStringList logged{name + done + journal.FilePath()};
        // A folder a USB host made there goes out of the way, what it holds untouched and
        // unread.
        const QString aside = f.Reports().filePath(QLatin1Char('.') + QFileInfo(journal.FilePath()).fileName() +
                                                   QStringLiteral(".moved"));
        if (kind == "empty folder")
            logged << "An empty folder stood at " + journal.FilePath() + ", a name the program writes; it was removed";
        if (kind.startsWith("link"))
            logged << "A link stood at " + journal.FilePath() + ", a name the program writes; it was removed itself";
        if (kind == "FIFO")
            logged << "A FIFO, device or socket stood at " + journal.FilePath() +
                          ", a name the program writes; it was removed itself";
        if (kind == "folder holding a file") {
            logged << "A folder stood at " + journal.FilePath() +
                          ", a name the program writes; it was moved, with all it holds, to " + aside;
            QCOMPARE(Read(aside + QStringLiteral("/kept")), journalText);
        } else {
            QVERIFY(!QFileInfo::exists(aside));
        }
        QCOMPARE(Messages(f.log), logged);

        f.gps.geolocation.UpdateDateAndTime(At(9));
        QVERIFY(f.Save());
        QVERIFY(!SaveJournal(f.Reports().absolutePath()).HasEntries());
        QCOMPARE(Read(f.SiteFolder().filePath("S1-A-Report.csv")).count("\r\n"), 1 + 2);
    }

    // The entries the program writes itself, cut short by a kill once the database changed,
    // pass the check and are finished as ever: a save, a deletion, and the deletion of the
    // last measurement, whose site or path the database no longer holds, for sites and
    // paths.
    void entriesTheProgramWroteAreFinished_data()
    {
        QTest::addColumn<QString>("road");
        for (const char* road : {"site save", "path save", "site deletion", "path deletion", "site last deletion",
                                 "path last deletion"})
            QTest::newRow(road) << QString::fromLatin1(road);
    }

    void entriesTheProgramWroteAreFinished()
    {
        QFETCH(QString, road);
        ReportFixture f;
        const bool path = road.startsWith(QLatin1String("path"));
        const bool last = road.contains(QLatin1String("last"));
        const bool save = road.endsWith(QLatin1String("save"));
        if (path)
            f.aligner.mode = AlignmentInformationType::Path;
        for (int minute : last ? QVector<int>{1} : QVector<int>{1, 5}) {
            f.gps.geolocation.UpdateDateAndTime(At(minute));
            QVERIFY(f.Save());
        }
        const QDir folder = path ? f.PathFolder() : f.SiteFolder();
        const QString base = path ? QStringLiteral("P1-M-Report") : QStringLiteral("S1-A-Report");
        const QString cdm = folder.filePath(path ? QStringLiteral("P1-M-Report.json") : QStringLiteral("S1-A-2-A-Report.json"));
        QString screenshot;
        if (!save) {
            QVERIFY(ShowMeasurementAt(f, path ? ReportMode::Path : ReportMode::Site, last ? At(1) : At(5)));
            screenshot = path ? f.browser.CurrentPathMeasurement()->ScreenShotFilename()
                              : f.browser.CurrentSiteMeasurement()->ScreenShotFilename();
            QVERIFY(QFileInfo::exists(folder.filePath(screenshot)));
        }

        QVERIFY(CutShort(f.root->Path(), road));
        SaveJournal journal(f.Reports().absolutePath());
        QVERIFY(journal.HasEntries());
        f.manager.RecoverInterruptedSaves();

        QVERIFY(!journal.HasEntries());
        QCOMPARE(Messages(f.log).filter(QStringLiteral("never writes")), QStringList());
        if (last) {
            QVERIFY(!folder.exists());
            QVERIFY(path ? f.stored->database->GetPathIdentifiers().isEmpty()
                         : f.stored->database->GetSiteIdentifiers().isEmpty());
            return;
        }
        QCOMPARE(Read(folder.filePath(base + ".csv")).count("\r\n"), save ? 1 + 3 : 1 + 1);
        QVERIFY(QFileInfo(folder.filePath(base + ".pdf")).size() > 0);
        QCOMPARE(TestTimeOf(cdm), CdmTimestamp::FormatUtc(save ? At(9) : At(1)));
        if (!save)
            QVERIFY(!QFileInfo::exists(folder.filePath(screenshot)));
    }

    // A deletion removes both names of its measurement's screenshot when both stand, the
    // current one and the older TVA…PNG: at once, and when a later save settles it.
    void aDeletionRemovesBothNamesOfItsScreenshot_data()
    {
        QTest::addColumn<bool>("settled");
        QTest::newRow("deleted") << false;
        QTest::newRow("settled by a later save") << true;
    }

    void aDeletionRemovesBothNamesOfItsScreenshot()
    {
        QFETCH(bool, settled);
        ReportFixture f;
        for (int minute : {1, 5}) {
            f.gps.geolocation.UpdateDateAndTime(At(minute));
            QVERIFY(f.Save());
        }
        QVERIFY(ShowMeasurementAt(f, ReportMode::Site, At(5)));
        const QString screenshot = f.browser.CurrentSiteMeasurement()->ScreenShotFilename();
        QVERIFY(screenshot.startsWith(QLatin1String("KTX")));
        const QDir folder = f.SiteFolder();
        const QString older = folder.filePath("TVA" + QString(screenshot).mid(3).replace(".JPG", ".PNG"));
        QVERIFY(Put(older, "older"));
        if (settled) {
            SaveJournal setAside(f.Reports().absolutePath(), SaveJournal::Book::SetAside);
            QVERIFY(setAside.Add(SetAsideSiteDeletion(At(5), screenshot)));
            QString name = QStringLiteral("S1");
            QVERIFY(f.stored->database->DeleteReportsBySiteAndIndex(name, f.browser.CurrentMeasurementIndex()));
            f.gps.geolocation.UpdateDateAndTime(At(9));
            QVERIFY(f.Save());
            QVERIFY(!setAside.HasEntries());
        } else {
            f.manager.DeleteMeasurement();
            QVERIFY(!SaveJournal(f.Reports().absolutePath()).HasEntries());
        }
        QVERIFY(!QFileInfo::exists(folder.filePath(screenshot)));
        QVERIFY(!QFileInfo::exists(older));
        QCOMPARE(Messages(f.log).filter(QStringLiteral("Could not")), QStringList());
    }

    // A link in the place of a report folder, and a link in the place of a screenshot:
    // nothing outside the partition is removed, emptied or carried into a result file. The
    // deletion of a site whose folder is a link removes the link itself; a save of it makes
    // the folder again.
    void aLinkedFolderOrScreenshotLeadsNowhere()
    {
        ReportFixture f;
        Canaries canaries(f);
        const QString outside = canaries.outside.path();
        QVERIFY(Put(outside + "/KTX002.JPG", ScreenshotJpeg(DrawnScreenshot(7))));
        QVERIFY(Put(outside + "/Ghost-A-Report.pdf", "keep"));
        QVERIFY(Put(outside + "/Ghost-A-1-A-Report.json", "keep"));
        canaries.outsideBefore = Tree(outside);

        // A deletion of Ghost's last measurement, its entry as the program writes it,
        // through a link in the place of its report folder.
        QVERIFY(QFile::link(outside, f.Reports().filePath("Ghost-A-Report")));
        SaveJournal::Entry ghost = SiteSave(QStringLiteral("Ghost"), At(5));
        ghost.kind = SaveJournal::Entry::Kind::Deletion;
        ghost.antenna = QStringLiteral("1");
        ghost.screenshot = QStringLiteral("KTX002.JPG");
        QVERIFY(SaveJournal(f.Reports().absolutePath()).Add(ghost));
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!SaveJournal(f.Reports().absolutePath()).HasEntries());
        QVERIFY(!QFileInfo(f.Reports().filePath("Ghost-A-Report")).isSymLink());
        QVERIFY(canaries.Stand());

        // One of S1's screenshots becomes a link out of the partition: a deletion rewrites
        // the antenna's result file from the measurement whose screenshot is the link,
        // which carries no picture.
        for (int minute : {1, 5}) {
            f.gps.geolocation.UpdateDateAndTime(At(minute));
            QVERIFY(f.Save());
        }
        QVERIFY(ShowMeasurementAt(f, ReportMode::Site, At(1)));
        const QString first = f.SiteFolder().filePath(f.browser.CurrentSiteMeasurement()->ScreenShotFilename());
        QVERIFY(QFile::remove(first));
        QVERIFY(QFile::link(outside + "/KTX002.JPG", first));
        QVERIFY(ShowMeasurementAt(f, ReportMode::Site, At(5)));
        f.manager.DeleteMeasurement();
        const QJsonObject results = CdmResultsOf(Read(f.SiteFolder().filePath("S1-A-2-A-Report.json")));
        QCOMPARE(results.value("testTime").toString(), CdmTimestamp::FormatUtc(At(1)));
        QCOMPARE(results.value("data").toObject().value("imageData").toString(), QString());
        QVERIFY(canaries.Stand());

        // The whole report deleted while its folder is a link out of the partition.
        const QString site = f.SiteFolder().absolutePath();
        QVERIFY(QDir(site).removeRecursively());
        QVERIFY(QFile::link(outside, site));
        f.browser.GetReportSelector()->UpdateSelectedSiteID(QStringLiteral("S1"));
        f.browser.GetReportSelector()->UpdateSelectedReportMode(ReportMode::Site);
        f.manager.DeleteSelectedReport();
        QVERIFY(!QFileInfo(site).isSymLink());
        QVERIFY(canaries.Stand());
        QCOMPARE(f.SiteMeasurementCount(), 0);

        // A save through a link in the folder's place makes the folder again.
        QVERIFY(QFile::link(outside, site));
        f.gps.geolocation.UpdateDateAndTime(At(9));
        QVERIFY(f.Save());
        QVERIFY(QFileInfo(site).isDir() && !QFileInfo(site).isSymLink());
        QVERIFY(QFileInfo::exists(f.SiteFolder().filePath("S1-A-Report.pdf")));
        QVERIFY(canaries.Stand());
    }

    // A file at the journal's name that is no journal is dropped with a line in the log.
    void aJournalThatIsNoJournalIsDropped()
    {
        ReportFixture f;
        SaveJournal journal(f.Reports().absolutePath());
        QVERIFY(Put(journal.FilePath(), "\x89PNG not a journal"));
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!journal.HasEntries());
        QCOMPARE(Messages(f.log), QStringList{"The save journal holds what is no journal; it is dropped: " +
                                              journal.FilePath()});
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsSet(KilledStartRoot)) {
        qputenv("TARVELL_ROOT", qgetenv(KilledStartRoot));
        QApplication app(argc, argv);
        if (qEnvironmentVariableIsSet(CutShortRoad))
            return CutShortOperation(qEnvironmentVariable(CutShortRoad));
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
