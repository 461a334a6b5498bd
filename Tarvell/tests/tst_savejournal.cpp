// The save journal and what the next start does with it: the entry a crash left between
// the database and the reports has the site's or path's reports written as the save would
// have written them; an entry of a save that never reached the database changes nothing;
// the journal waits while the partition is exported, and an entry that cannot be finished
// is given up rather than tried at every start. (A crash at each step of a real save is
// tst_interruptedsave.)

#include "ReportFixture.h"

#include "CdmTimestamp.h"
#include "SaveJournal.h"
#include "TarvellTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

QString TestTimeOf(const QString& cdmFile)
{
    return QJsonDocument::fromJson(Read(cdmFile))
        .object()
        .value(QLatin1String("tests"))
        .toArray()
        .first()
        .toObject()
        .value(QLatin1String("results"))
        .toObject()
        .value(QLatin1String("testTime"))
        .toString();
}

QStringList Messages(const FakeLogManager& log)
{
    QStringList messages;
    for (const FakeLogManager::ErrorEntry& entry : log.errors)
        messages << entry.message;
    return messages;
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

    // The save stopped before the database: nothing of it is stored, no report changes, and
    // the new site's folder made for it goes.
    void aSaveThatNeverReachedTheDatabaseChangesNothing()
    {
        ReportFixture f;
        QVERIFY(QDir().mkpath(f.SiteFolder(QStringLiteral("N1")).absolutePath()));
        SaveJournal journal(f.Reports().absolutePath());
        QVERIFY(journal.Add(SiteSave(QStringLiteral("N1"), At(5))));
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!journal.HasEntries());
        QVERIFY(!f.SiteFolder(QStringLiteral("N1")).exists());
        QVERIFY(f.log.errors.isEmpty());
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

    // A report that cannot be written (a folder stands at its name) is tried at three
    // starts, then given up with a line in the log, so that no start is held up for ever.
    void anEntryThatCannotBeFinishedIsGivenUp()
    {
        ReportFixture f;
        f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), At(5));
        QVERIFY(Put(f.SiteFolder().filePath("S1-A-Report.pdf/old")));
        SaveJournal journal(f.Reports().absolutePath());
        QVERIFY(journal.Add(SiteSave(QStringLiteral("S1"), At(5))));
        bool readable = false;
        for (int start = 1; start <= 3; ++start) {
            f.manager.RecoverInterruptedSaves();
            const QVector<SaveJournal::Entry> entries = journal.Entries(&readable);
            QCOMPARE(entries.size(), 1);
            QCOMPARE(entries.first().attempts, start);
        }
        f.log.errors.clear();
        f.manager.RecoverInterruptedSaves();
        QVERIFY(!journal.HasEntries());
        QCOMPARE(Messages(f.log),
                 QStringList{"Gave up rebuilding the reports of site S1 A 2 after an interrupted save"});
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

TARVELL_GUI_TEST_MAIN(TestSaveJournal)
#include "tst_savejournal.moc"
