#include "ProgramOutput.h"
#include "ReportFixture.h"
#include "SaveJournal.h"
#include "HeapPeak.h"

#include "IAlignmentTask.h"
#include "JobsFixture.h"

#include "IAntennaAlignmentReportData.h"
#include "IModelObserver.h"
#include "INoteManager.h"
#include "IPathAlignmentReportData.h"
#include "AtomicFile.h"
#include "FileSizeLimit.h"
#include "ISystemClock.h"
#include "SystemClockEffect.h"
#include "MetadataManager.h"
#include "PartitionFiles.h"
#include "IReportSelector.h"
#include "SaveSteps.h"
#include "StorageCalls.h"
#include "TarvellTest.h"

#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <atomic>

namespace
{
class CountingObserver final : public IModelObserver
{
public:
    void ModelDidChange(IObservableModel*) override { ++changes; }
    int changes = 0;
};

// A note manager that holds a note it calls invalid, as one holding a comma would be.
class InvalidNoteManager final : public INoteManager
{
public:
    QString GetNote(bool* valid) override
    {
        *valid = false;
        return QStringLiteral("loose, retightened");
    }
    bool SetNote(QString&) override { return false; }
    void ClearNote() override { ++clears; }
    int clears = 0;
};

class FixedClock final : public ISystemClock
{
public:
    bool Now(std::int64_t* seconds) override
    {
        *seconds = now;
        return true;
    }
    int Set(std::int64_t) override { return 0; }
    std::int64_t now = 1767225600; // 2026-01-01T00:00:00Z
};

// The office's checks of a report folder, in Python: the PDF's checksum trailer, the
// CSV read as a spreadsheet reads it, the CDM report's checksum and its image against the
// JPEG beside it. Prints what it found wrong, or "ok".
QString OfficeCheck(const QDir& folder, const QString& base, const QString& cdm, const QString& image)
{
    static const char script[] =
        "import base64, csv, hashlib, io, json, os, sys, zlib\n"
        "folder, base, cdm, image = sys.argv[1:5]\n"
        "b = open(os.path.join(folder, base + '.pdf'), 'rb').read()\n"
        "pdf, t = b[:-9], b[-9:]\n"
        "if not (t[:4] == bytes.fromhex('D2E6C9E4') and t[4:8] == zlib.crc32(pdf).to_bytes(4, 'big') and t[8:] == b'*'):\n"
        "    sys.exit('pdf trailer')\n"
        "rows = list(csv.reader(io.StringIO(open(os.path.join(folder, base + '.csv'), 'rb').read().decode('utf-8'), newline='')))\n"
        "if not rows or rows[0][0] not in ('Sector', 'Path ID'):\n"
        "    sys.exit('csv header')\n"
        "raw = open(os.path.join(folder, cdm), 'rb').read()\n"
        "document = json.loads(raw)\n"
        "marker = b',\\n    \"checkSum\": \"' + document['checkSum'].encode() + b'\"'\n"
        "hashed = raw.replace(marker, b'')\n"
        "if hashlib.md5(hashed[1:hashed.rindex(b'}')]).hexdigest() != document['checkSum']:\n"
        "    sys.exit('cdm checksum')\n"
        "if image:\n"
        "    data = document['tests'][0]['results']['data']['imageData']\n"
        "    if base64.b64decode(data, validate=True) != open(os.path.join(folder, image), 'rb').read():\n"
        "        sys.exit('cdm image')\n"
        "print('ok')\n";
    return ProgramOutput(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QString::fromLatin1(script), folder.absolutePath(), base, cdm, image})
        .trimmed();
}

int PageCount(const QString& pdf)
{
    const QString info = ProgramOutput(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QStringList Entries(const QDir& folder)
{
    return folder.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

using HostFiles::Put;
using HostFiles::Read;

QDateTime At(int minute)
{
    return QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC).addSecs(60 * minute);
}

QStringList Messages(const FakeLogManager& log)
{
    QStringList messages;
    for (const FakeLogManager::ErrorEntry& entry : log.errors)
        messages << entry.message;
    return messages;
}
}

class TestReportManagerSave : public QObject
{
    Q_OBJECT

private slots:
    void oneSaveWritesEveryReportOfTheSite()
    {
        ReportFixture f;
        CountingObserver observer;
        f.manager.SubscribeForChangeNotifications(&observer);
        QString note = QStringLiteral("Bracket retightened");
        QVERIFY(f.notes.SetNote(note));
        f.browser.GetReportSelector();

        QString error = QStringLiteral("stale");
        QVERIFY(f.Save(&error));
        f.manager.UnSubscribeFromChangeNotifications(&observer);
        QVERIFY(error.isEmpty());

        const QDir r = f.SiteFolder();
        QCOMPARE(Entries(r), QStringList({".S1-A-2-A-Report.json.metadata", ".S1-A-Report.csv.metadata",
                                          ".S1-A-Report.pdf.metadata", "KTX001.JPG", "S1-A-2-A-Report.json",
                                          "S1-A-Report.csv", "S1-A-Report.pdf"}));
        QCOMPARE(OfficeCheck(r, "S1-A-Report", "S1-A-2-A-Report.json", "KTX001.JPG"), QStringLiteral("ok"));
        int code = -1;
        ProgramOutput(QStringLiteral("qpdf"), {QStringLiteral("--check"), r.filePath("S1-A-Report.pdf")}, &code);
        QCOMPARE(code, 0);
        QCOMPARE(PageCount(r.filePath("S1-A-Report.pdf")), 3);

        const QList<QByteArray> lines = Read(r.filePath("S1-A-Report.csv")).split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(0).startsWith("Sector,Antenna,Target Azimuth,") && lines.at(0).endsWith(",Notes\r"));
        QVERIFY(lines.at(1).startsWith("A,2,") && lines.at(1).endsWith(",Bracket retightened\r"));
        QVERIFY(lines.at(2).isEmpty());

        // The screenshot: the drawn screen at quality 65, as heavy as the instrument's.
        QImageReader reader(r.filePath("KTX001.JPG"));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(690, 480));
        QVERIFY2(QFileInfo(r.filePath("KTX001.JPG")).size() > 40000 && QFileInfo(r.filePath("KTX001.JPG")).size() < 80000,
                 qPrintable(QString::number(QFileInfo(r.filePath("KTX001.JPG")).size())));

        // The stored measurement is the one captured.
        auto report = f.SiteReport();
        QCOMPARE(report->AlignmentData()->size(), 1);
        IAntennaAlignmentReportData* stored = report->AlignmentData()->first();
        QCOMPARE(stored->MeasuredOrientation()->AzimuthInDegrees(), 91.5f);
        QCOMPARE(stored->SiteGeolocation()->LatitudeInDegreesNorth(), 45.0);
        QCOMPARE(stored->Time(), QDateTime(QDate(2026, 3, 5), QTime(10, 30), Qt::UTC));
        QCOMPARE(stored->Note(), note);

        // Afterwards: the note is spent, the disk flushed, observers told once, the lock free.
        bool valid = false;
        QVERIFY(f.notes.GetNote(&valid).isEmpty());
        QCOMPARE(f.processes.Commands().count("sync"), 1);
        QCOMPARE(observer.changes, 1);
        QCOMPARE(f.paths->Held(), 0);
        QVERIFY(f.log.errors.isEmpty());
    }

    void aSaveMakesItsReportsPendingAgain()
    {
        ReportFixture f;
        QVERIFY(f.Save());
        for (const char* name : {"S1-A-Report.pdf", "S1-A-Report.csv", "S1-A-2-A-Report.json", "KTX001.JPG"})
            f.sync.MarkFileSynced(f.SiteFolder().filePath(QLatin1String(name)));
        QVERIFY(f.sync.PendingFiles().isEmpty());
        QVERIFY(f.Save());
        QCOMPARE(f.sync.PendingFiles().size(), 3);
        // The screenshot is no report: its marker is left as it was.
        QVERIFY(QFileInfo::exists(f.SiteFolder().filePath(".KTX001.JPG.sync")));
    }

    // A measurement for a work order: its own CDM report, a job page in the PDF, the work
    // order in the metadata, and the task complete or passed as its report says.
    void aSaveForASelectedJob()
    {
        ReportFixture f;
        const QJsonArray jobs = {JobJson::WorkOrder("WO7", QJsonArray{JobJson::SiteTest("S1", "A", "2")})};
        QVERIFY(Put(f.paths->GetDirectory(12).filePath("tarvell-jobs.json"),
                    QJsonDocument(QJsonObject{{"cdm", jobs}}).toJson()));
        f.jobs.ReloadJobs();
        QCOMPARE(f.jobs.Jobs()->size(), 1);
        IJob* job = f.jobs.Jobs()->first();
        QVERIFY(f.jobs.SelectJob(job));

        // Outside job mode the selected job does not count.
        QVERIFY(f.Save());
        QVERIFY(QFileInfo::exists(f.SiteFolder().filePath("S1-A-2-A-Report.json")));
        QVERIFY(!QFileInfo::exists(f.SiteFolder().filePath("S1-A-2-WO7-A-Report.json")));

        f.aligner.SetJobMode(true);
        QVERIFY(f.Save());
        const QDir r = f.SiteFolder();
        QVERIFY(QFileInfo::exists(r.filePath("S1-A-2-WO7-A-Report.json")));
        QCOMPARE(OfficeCheck(r, "S1-A-Report", "S1-A-2-WO7-A-Report.json", "KTX002.JPG"), QStringLiteral("ok"));
        QVERIFY(Read(r.filePath(".S1-A-Report.pdf.metadata")).contains("\"workOrderId\": \"WO7\""));
        // One page more than the report of a site outside any work order: the job's page.
        QCOMPARE(PageCount(r.filePath("S1-A-Report.pdf")), 4);

        const QJsonObject cdm = QJsonDocument::fromJson(Read(r.filePath("S1-A-2-WO7-A-Report.json"))).object();
        const QString status = cdm.value("tests").toArray().first().toObject().value("results").toObject()
                                   .value("status").toString();
        IJob* refreshed = f.jobs.SelectedJob();
        QVERIFY(refreshed);
        QCOMPARE(refreshed->AlignmentTasks()->first()->GetStatus(),
                 status == "pass" ? AlignmentTaskStatus::Passed : AlignmentTaskStatus::Complete);
    }

    void aPathSaveStoresItsThresholds_data()
    {
        QTest::addColumn<bool>("lengthCheckOn");
        QTest::addColumn<float>("lengthThreshold");
        QTest::newRow("path length not checked") << false << -1.0f;
        QTest::newRow("path length checked") << true << 250.0f;
    }

    void aPathSaveStoresItsThresholds()
    {
        QFETCH(bool, lengthCheckOn);
        QFETCH(float, lengthThreshold);
        ReportFixture f;
        f.aligner.mode = AlignmentInformationType::Path;
        f.preferences.GetPathLengthThresholdEnabledSetting()->SetValue(lengthCheckOn);
        f.preferences.GetPathLengthThresholdSetting()->SetValue(250.0);
        QVERIFY(f.Save());
        auto report = f.PathReport();
        QCOMPARE(report->PathData()->size(), 1);
        IPathAlignmentReportData* stored = report->PathData()->first();
        QCOMPARE(stored->PathLengthThreshold(), lengthThreshold);
        QCOMPARE(stored->RollThreshold(), 0.0f);
        QCOMPARE(stored->TargetOrientation()->AzimuthInDegrees(), 10.0f);
        QCOMPARE(Entries(f.PathFolder()), QStringList({".P1-M-Report.csv.metadata", ".P1-M-Report.json.metadata",
                                                       ".P1-M-Report.pdf.metadata", "KTX001.JPG",
                                                       "P1-M-Report.csv", "P1-M-Report.json", "P1-M-Report.pdf"}));
        QCOMPARE(OfficeCheck(f.PathFolder(), "P1-M-Report", "P1-M-Report.json", "KTX001.JPG"), QStringLiteral("ok"));
        QCOMPARE(f.SiteMeasurementCount(), 0);
        QCOMPARE(f.paths->Held(), 0);
    }

    // What a failed save says, whom it tells, and what it leaves behind.
    void failures_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("notified");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("stored");

        const QStringList markers = {".S1-A-2-A-Report.json.sync", ".S1-A-Report.csv.sync", ".S1-A-Report.pdf.sync"};
        QTest::newRow("partition exported") << "exported" << "Read/Write currently disabled" << 0 << markers << 0;
        QTest::newRow("no database") << "no database" << "Database/storage not available." << 0 << markers << 0;
        QTest::newRow("aligner neither on a site nor a path") << "mode 2" << "" << 0 << markers << 0;
        QTest::newRow("no site") << "no site" << "Site information must be specified." << 0 << markers << 0;
        QTest::newRow("no path") << "no path" << "Path information must be specified." << 0 << markers << 0;
        // Without its entry on the disk nothing could finish the reports of a measurement
        // stored by a save that then stops: nothing is stored.
        QTest::newRow("the journal cannot be written") << "journal" << "" << 0 << markers << 0;
        // The markers of the three reports go before the first of them is written: the
        // PDF is rewritten before the CSV fails, and the client fetches all three again.
        QTest::newRow("the CSV cannot be written")
            << "csv" << "" << 0 << QStringList({".S1-A-Report.pdf.metadata", "KTX001.JPG", "S1-A-Report.pdf"}) << 1;
        QTest::newRow("the CDM report cannot be written")
            << "cdm" << "" << 0
            << QStringList({".S1-A-Report.csv.metadata", ".S1-A-Report.pdf.metadata", "KTX001.JPG", "S1-A-Report.csv",
                            "S1-A-Report.pdf"}) << 1;
        // A marker that stays would mark a new report as fetched: no report is written.
        QTest::newRow("a marker that cannot be removed")
            << "marker" << "" << 0 << QStringList({".S1-A-Report.csv.sync", "KTX001.JPG"}) << 1;
        // A report without its side file would reach the office without its work order
        // and result: the step fails as its report's would.
        QTest::newRow("the CSV's side file cannot be written")
            << "csv side file" << "" << 0
            << QStringList({".S1-A-Report.pdf.metadata", "KTX001.JPG", "S1-A-Report.csv", "S1-A-Report.pdf"}) << 1;
        QTest::newRow("the result file's side file cannot be written")
            << "cdm side file" << "" << 0
            << QStringList({".S1-A-Report.csv.metadata", ".S1-A-Report.pdf.metadata", "KTX001.JPG",
                            "S1-A-2-A-Report.json", "S1-A-Report.csv", "S1-A-Report.pdf"}) << 1;
    }

    void failures()
    {
        QFETCH(QString, change);
        QFETCH(QString, error);
        QFETCH(int, notified);
        QFETCH(QStringList, files);
        QFETCH(int, stored);
        ReportFixture f;
        const QDir r = f.SiteFolder();
        // Markers of an earlier fetch.
        for (const char* marker : {".S1-A-2-A-Report.json.sync", ".S1-A-Report.csv.sync", ".S1-A-Report.pdf.sync"})
            QVERIFY(Put(r.filePath(QLatin1String(marker))));
        QString note = QStringLiteral("kept");
        QVERIFY(f.notes.SetNote(note));
        QFile exported(DevicePath::Map(QStringLiteral("/var/run/inotify-msd-lock")));
        // The card fails at one file: its writes, or its removal.
        QString failingWrites;
        QString failingRemovals;
        if (change == "exported") {
            QVERIFY(Put(exported.fileName()));
        } else if (change == "no database") {
            f.stored->readable = false;
        } else if (change == "mode 2") {
            f.aligner.mode = static_cast<AlignmentInformationType>(2);
        } else if (change == "no site") {
            f.aligner.site = nullptr;
        } else if (change == "no path") {
            f.aligner.mode = AlignmentInformationType::Path;
            f.aligner.path = nullptr;
        } else if (change == "csv") {
            failingWrites = "/.S1-A-Report.csv.tarvell-tmp";
        } else if (change == "cdm") {
            failingWrites = "/.S1-A-2-A-Report.json.tarvell-tmp";
        } else if (change == "marker") {
            failingRemovals = "/.S1-A-Report.csv.sync";
        } else if (change == "journal") {
            failingWrites = "/..save-journal.tarvell-tmp";
        } else if (change == "csv side file") {
            failingWrites = "/..S1-A-Report.csv.metadata.tarvell-tmp";
        } else if (change == "cdm side file") {
            failingWrites = "/..S1-A-2-A-Report.json.metadata.tarvell-tmp";
        }
        CountingObserver observer;
        f.manager.SubscribeForChangeNotifications(&observer);

        QString text = QStringLiteral("stale");
        bool saved = false;
        {
            StorageCalls::FailingRemovals removals(failingRemovals);
            StorageCalls::FailWritesInto(failingWrites);
            saved = f.Save(&text);
            StorageCalls::FailWritesInto(QString());
        }
        f.manager.UnSubscribeFromChangeNotifications(&observer);
        exported.remove();

        QVERIFY(!saved);
        QCOMPARE(text, error);
        QCOMPARE(observer.changes, notified);
        bool valid = false;
        QCOMPARE(f.notes.GetNote(&valid), note);
        QCOMPARE(Entries(r), files);
        QCOMPARE(f.SiteMeasurementCount(), stored);
        // A stored measurement stays journalled until its reports are written.
        QCOMPARE(SaveJournal(f.Reports().absolutePath()).HasEntries(), stored > 0);
        QCOMPARE(f.paths->Held(), 0);
        if (change == "exported")
            QCOMPARE(f.paths->locks, 0);
        QCOMPARE(f.processes.Commands().count("sync"), 0);
    }

    // Every name the program writes on the partition is its own: a folder that a USB host
    // made at one (empty, or holding a file) goes out of the way of a save and of a
    // deletion, which each finish with every report written, its side file beside it and
    // no marker; what the folder held stays byte for byte under a hidden name beside it,
    // and the one log line says so. The mirror holds at the folders the program makes: a
    // file in the place of the site's report folder or of the reports folder (the host
    // removed the folder and left a file of that name) is moved aside whole.
    void aFolderAtANameTheProgramWritesGoesOutOfTheWay_data()
    {
        QTest::addColumn<QString>("name"); // in the reports folder; "screenshot": the one written or removed
        QTest::addColumn<QString>("planted"); // "empty folder", "folder holding a file", "file"
        QTest::addColumn<bool>("deletion");
        const char* const names[] = {".save-journal",
                                     "..save-journal.tarvell-tmp",
                                     "S1-A-Report/S1-A-Report.pdf",
                                     "S1-A-Report/.S1-A-Report.pdf.tarvell-tmp",
                                     "S1-A-Report/S1-A-Report.csv",
                                     "S1-A-Report/S1-A-2-A-Report.json",
                                     "S1-A-Report/.S1-A-Report.csv.metadata",
                                     "S1-A-Report/..S1-A-Report.pdf.metadata.tarvell-tmp",
                                     "S1-A-Report/.S1-A-Report.pdf.sync",
                                     "S1-A-Report/.S1-A-2-A-Report.json.sync",
                                     "screenshot"};
        for (const char* name : names) {
            for (const bool deletion : {false, true}) {
                for (const bool holding : {false, true}) {
                    const char* folder = holding ? "a folder holding a file" : "an empty folder";
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                                 .arg(QLatin1String(deletion ? "deletion" : "save"),
                                                      QLatin1String(folder), QLatin1String(name))))
                        << QString::fromLatin1(name) << QString::fromLatin1(holding ? "folder holding a file" : "empty folder")
                        << deletion;
                }
            }
        }
        // "": the reports folder itself.
        for (const char* name : {"S1-A-Report", ""}) {
            for (const bool deletion : {false, true}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, a file, %2")
                                             .arg(QLatin1String(deletion ? "deletion" : "save"),
                                                  QLatin1String(*name ? name : "the reports folder"))))
                    << QString::fromLatin1(name) << QStringLiteral("file") << deletion;
            }
        }
    }

    void aFolderAtANameTheProgramWritesGoesOutOfTheWay()
    {
        QFETCH(QString, name);
        QFETCH(QString, planted);
        QFETCH(bool, deletion);
        const bool holding = planted == "folder holding a file";
        const bool file = planted == "file";
        ReportFixture f;
        const QDir r = f.SiteFolder();
        for (int minute : deletion ? QVector<int>{1, 5} : QVector<int>{1}) {
            f.gps.geolocation.UpdateDateAndTime(At(minute));
            QVERIFY(f.Save());
        }
        // The deletion takes the newest measurement, so that every report of the antenna is
        // written again from the one left.
        QString site = QStringLiteral("S1");
        if (deletion) {
            QVERIFY(f.browser.LoadReport(ReportMode::Site, site));
            while (f.browser.CurrentSiteMeasurement()->Time() != At(5))
                QVERIFY(f.browser.NextMeasurement());
        }
        const bool screenshot = name == "screenshot";
        if (screenshot)
            name = "S1-A-Report/" + (deletion ? f.browser.CurrentSiteMeasurement()->ScreenShotFilename()
                                              : QStringLiteral("KTX002.JPG"));
        const QString path = name.isEmpty() ? f.Reports().absolutePath() : f.Reports().filePath(name);
        // What the program wrote there before goes first: the host made the folder (or the
        // file) in its place.
        QVERIFY(file ? QDir(path).removeRecursively() : !QFileInfo::exists(path) || QFile::remove(path));
        const QByteArray content = "a USB host's file";
        QVERIFY(file ? Put(path, content) : holding ? Put(path + QStringLiteral("/kept"), content) : QDir().mkpath(path));
        f.log.errors.clear();

        if (deletion) {
            f.manager.DeleteMeasurement();
        } else {
            f.gps.geolocation.UpdateDateAndTime(At(9));
            QString error;
            QVERIFY2(f.Save(&error), qPrintable(error));
        }

        QCOMPARE(f.SiteMeasurementCount(), deletion ? 1 : 2);
        QVERIFY(!SaveJournal(f.Reports().absolutePath()).HasEntries());
        for (const char* report : {"S1-A-Report.pdf", "S1-A-Report.csv", "S1-A-2-A-Report.json"}) {
            const QString file = r.filePath(QLatin1String(report));
            QVERIFY2(PartitionFiles::IsRegularFile(file), report);
            QVERIFY2(PartitionFiles::IsRegularFile(MetadataManager::MetadataFilePath(file)), report);
            QVERIFY2(!QFileInfo::exists(r.filePath(QLatin1Char('.') + QLatin1String(report) + ".sync")), report);
        }
        QCOMPARE(Read(r.filePath("S1-A-Report.csv")).count("\r\n"), 1 + 2 - (deletion ? 1 : 0));
        QCOMPARE(f.sync.PendingFiles().size(), 3);
        const QString aside = QFileInfo(path).dir().filePath("." + QFileInfo(path).fileName() + ".moved");
        const QStringList moves =
            Messages(f.log).filter(QRegularExpression(QStringLiteral("a name the program writes|a folder the program makes")));
        if (file) {
            QCOMPARE(Read(aside), content);
            QCOMPARE(moves, QStringList{"A file stood at " + path + ", a folder the program makes; it was moved, whole, to " +
                                        aside});
        } else if (holding) {
            QCOMPARE(Read(aside + QStringLiteral("/kept")), content);
            QCOMPARE(QDir(aside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("kept")});
            QCOMPARE(moves, QStringList{"A folder stood at " + path +
                                        ", a name the program writes; it was moved, with all it holds, to " + aside});
        } else {
            QVERIFY(!QFileInfo::exists(aside));
            QCOMPARE(moves,
                     QStringList{"An empty folder stood at " + path + ", a name the program writes; it was removed"});
        }
        // Nothing the program writes stands as a folder any more, and its folder is one: the
        // save's screenshot is written, the deleted measurement's is gone.
        QCOMPARE(PartitionFiles::KindOf(path) == PartitionFiles::Kind::Folder, file);
        if (screenshot)
            QCOMPARE(PartitionFiles::IsRegularFile(path), !deletion);
        QCOMPARE(f.paths->Held(), 0);
    }

    // What a power cut between any two steps of a save would leave, seen at each step: the
    // journal names the save from before the database changes to after the last report;
    // the markers of an earlier fetch are gone before the first report changes; and a
    // report's side file, whenever there is one, describes the report beside it, never
    // the one it replaced.
    void eachStepLeavesReportsTheOfficeCanTrust()
    {
        ReportFixture f;
        QVERIFY(f.Save());
        const QDir r = f.SiteFolder();
        const QStringList reports = {"S1-A-Report.pdf", "S1-A-Report.csv", "S1-A-2-A-Report.json"};
        for (const QString& name : reports)
            QVERIFY(f.sync.MarkFileSynced(r.filePath(name)));
        const QString journal = f.Reports().filePath(".save-journal");

        QList<SaveStep> steps;
        QStringList wrong;
        SaveSteps::Observe([&](SaveStep step) {
            steps << step;
            const bool journalDue = step != SaveStep::JournalCleared;
            if (QFileInfo::exists(journal) != journalDue)
                wrong << QStringLiteral("journal at step %1").arg(int(step));
            for (const QString& name : reports) {
                if (int(step) >= int(SaveStep::MarkersCleared) && QFileInfo::exists(r.filePath("." + name + ".sync")))
                    wrong << QStringLiteral("%1 still marked at step %2").arg(name).arg(int(step));
                const QString side = MetadataManager::MetadataFilePath(r.filePath(name));
                if (QFileInfo::exists(side) &&
                    QJsonDocument::fromJson(Read(side)).object().value("fileSize").toDouble() !=
                        double(QFileInfo(r.filePath(name)).size()))
                    wrong << QStringLiteral("%1 described by a stale side file at step %2").arg(name).arg(int(step));
            }
        });
        f.orientation.orientation.UpdateOrientation(171.25f, -3.5f, 1.0f);
        f.gps.geolocation.UpdateDateAndTime(QDateTime(QDate(2026, 3, 5), QTime(11, 0), Qt::UTC));
        const bool saved = f.Save();
        SaveSteps::Observe(nullptr);
        QVERIFY(saved);
        QCOMPARE(wrong, QStringList());
        QCOMPARE(steps, QList<SaveStep>({SaveStep::JournalWritten, SaveStep::MeasurementStored,
                                         SaveStep::ScreenshotWritten, SaveStep::MarkersCleared,
                                         SaveStep::PdfSideFileRemoved, SaveStep::PdfCommitted,
                                         SaveStep::PdfSideFileWritten, SaveStep::CsvSideFileRemoved,
                                         SaveStep::CsvCommitted, SaveStep::CsvSideFileWritten,
                                         SaveStep::CdmSideFileRemoved, SaveStep::CdmCommitted,
                                         SaveStep::CdmSideFileWritten, SaveStep::Synced, SaveStep::JournalCleared}));
        QVERIFY(!QFileInfo::exists(journal));
        QCOMPARE(f.sync.PendingFiles().size(), 3);
    }

    // An identifier may hold "-": the metadata of every report names the whole of it.
    void anIdentifierWithADashNamesItsReports_data()
    {
        QTest::addColumn<bool>("site");
        QTest::addColumn<QString>("identifier");
        QTest::newRow("site") << true << "S-1";
        QTest::newRow("site of three parts") << true << "S-1-2";
        QTest::newRow("path") << false << "P-1";
    }

    void anIdentifierWithADashNamesItsReports()
    {
        QFETCH(bool, site);
        QFETCH(QString, identifier);
        ReportFixture f;
        SiteInformation antenna(identifier, QStringLiteral("A"), QStringLiteral("2"), 90.0f, 2.0f, 0.0f);
        PathInformation path(identifier, 45.01, 7.0, 120.0);
        f.aligner.site = &antenna;
        f.aligner.path = &path;
        f.aligner.mode = site ? AlignmentInformationType::Site : AlignmentInformationType::Path;
        QVERIFY(f.Save());
        const QDir folder = site ? f.SiteFolder(identifier) : f.PathFolder(identifier);
        const QString base = identifier + (site ? "-A-Report" : "-M-Report");
        const QString cdm = site ? identifier + "-A-2-A-Report.json" : base + ".json";
        const QString key = site ? "siteId" : "pathId";
        for (const QString& name : {base + ".pdf", base + ".csv", cdm}) {
            const QJsonObject side =
                QJsonDocument::fromJson(Read(MetadataManager::MetadataFilePath(folder.filePath(name)))).object();
            QVERIFY2(side.value(key).toString() == identifier, qPrintable(name));
            QVERIFY2(side.value("location").toString() == identifier, qPrintable(name));
            QVERIFY2(side.value("info").toObject().value(key).toString() == identifier, qPrintable(name));
        }
    }

    // A partition that fills up while the PDF is written: the save fails and the reports
    // the client may already have fetched stay exactly as they were.
    void aFullDiskKeepsThePreviousReports()
    {
        ReportFixture f;
        QVERIFY(f.Save());
        const QDir r = f.SiteFolder();
        const QStringList reports = {"S1-A-Report.pdf", ".S1-A-Report.pdf.metadata", "S1-A-Report.csv",
                                     ".S1-A-Report.csv.metadata", "S1-A-2-A-Report.json",
                                     ".S1-A-2-A-Report.json.metadata"};
        QMap<QString, QByteArray> before;
        for (const QString& name : reports)
            before.insert(name, Read(r.filePath(name)));
        QString note = QStringLiteral("kept");
        QVERIFY(f.notes.SetNote(note));
        // Room for the database and the screenshot, not for a report with two pictures.
        const qint64 limit = 100000;
        QVERIFY(QFileInfo(r.filePath("S1-A-Report.pdf")).size() > limit);
        QVERIFY(QFileInfo(DevicePath::Map("/opt/tarvell/database/tarvell.sqlite")).size() < limit);

        bool saved = true;
        {
            FileSizeLimit full(limit);
            QVERIFY(full.Active());
            saved = f.Save();
        }
        QVERIFY(!saved);
        for (const QString& name : reports)
            QVERIFY2(Read(r.filePath(name)) == before.value(name), qPrintable(name));
        bool valid = false;
        QCOMPARE(f.notes.GetNote(&valid), note);
        QCOMPARE(f.paths->Held(), 0);
        QCOMPARE(AtomicFile::RemoveStaleTemporaries(r.absolutePath()), 0);
        // With room again the next save brings the reports up to both measurements.
        QVERIFY(f.Save());
        QCOMPARE(Read(r.filePath("S1-A-Report.csv")).count("\r\n"), 4);
    }

    void savesWithoutCaptureOrScreenshot()
    {
        ReportFixture f;
        // Nothing captured: the values the manager started with, a height of no source.
        QString error;
        QVERIFY(f.manager.SaveMeasurement(error));
        auto report = f.SiteReport();
        IAntennaAlignmentReportData* stored = report->AlignmentData()->first();
        QCOMPARE(stored->MeasuredOrientation()->AzimuthInDegrees(), 0.0f);
        QCOMPARE(stored->SiteGeolocation()->LatitudeInDegreesNorth(), 0.0);
        bool valid = true;
        QCOMPARE(stored->SiteHeight()->HeightValueByKey(HeightSource::Manual, &valid), 0.0);
        QVERIFY(!QFileInfo::exists(f.SiteFolder().filePath("KTX001.JPG")));
        QVERIFY(QFileInfo::exists(f.SiteFolder().filePath("S1-A-Report.pdf")));
        QVERIFY(QFileInfo::exists(f.SiteFolder().filePath("S1-A-2-A-Report.json")));
        QCOMPARE(OfficeCheck(f.SiteFolder(), "S1-A-Report", "S1-A-2-A-Report.json", ""), QStringLiteral("ok"));
    }

    void twoSavesAfterOneCaptureStoreTheSameTwice()
    {
        ReportFixture f;
        f.manager.CaptureMeasurementValues();
        f.manager.CaptureScreenshot();
        QString error;
        QVERIFY(f.manager.SaveMeasurement(error));
        f.orientation.orientation.UpdateOrientation(1.0f, 1.0f, 1.0f);
        QVERIFY(f.manager.SaveMeasurement(error));
        auto report = f.SiteReport();
        QCOMPARE(report->AlignmentData()->size(), 2);
        for (IAntennaAlignmentReportData* stored : *report->AlignmentData())
            QCOMPARE(stored->MeasuredOrientation()->AzimuthInDegrees(), 91.5f);
        const QByteArray first = Read(f.SiteFolder().filePath("KTX001.JPG"));
        QVERIFY(!first.isEmpty());
        QCOMPARE(Read(f.SiteFolder().filePath("KTX002.JPG")), first);
        QCOMPARE(Read(f.SiteFolder().filePath("S1-A-Report.csv")).count('\n'), 3);
    }

    void anInvalidNoteIsLeftOut()
    {
        ReportFixture f;
        InvalidNoteManager notes;
        f.application.noteManager = &notes;
        QVERIFY(f.Save());
        QVERIFY(f.SiteReport()->AlignmentData()->first()->Note().isEmpty());
        QCOMPARE(notes.clears, 1);
    }

    // A height the source cannot give is stored as 0.0 of that source, never as the
    // height of the measurement captured before.
    void anUnknownHeightIsNotTheLastOne()
    {
        ReportFixture f;
        QVERIFY(f.manager.CaptureMeasurementValues());
        Height unknown(0.0, HeightSource::Unknown);
        f.application.height = &unknown;
        QVERIFY(f.manager.CaptureMeasurementValues());
        f.application.height = &f.height;
        QString error;
        QVERIFY(f.manager.SaveMeasurement(error));
        auto report = f.SiteReport();
        IHeight* stored = report->AlignmentData()->first()->SiteHeight();
        QCOMPARE(stored->ActiveHeightSourceKey(), HeightSource::Manual);
        bool valid = true;
        QCOMPARE(stored->HeightValueByKey(HeightSource::Manual, &valid), 0.0);
    }

    // A receiver without a valid date leaves its last date behind; the system clock then
    // dates the measurement.
    void aStaleReceiverDateGivesWayToTheClock()
    {
        ReportFixture f;
        FixedClock clock;
        ScopedEffect<ISystemClock> installed(DeviceEffects::Clock(), &clock);
        f.gps.geolocation.InvalidateDateAndTime();
        QVERIFY(f.Save());
        QCOMPARE(f.SiteReport()->AlignmentData()->first()->Time(), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    }

    void aFailedScreenshotWriteIsLoggedAndTheSaveGoesOn()
    {
        ReportFixture f;
        // The card fails at the screenshot.
        StorageCalls::FailWritesInto(QStringLiteral("/.KTX001.JPG.tarvell-tmp"));
        const bool saved = f.Save();
        StorageCalls::FailWritesInto(QString());
        QVERIFY(saved);
        QVERIFY(QFileInfo::exists(f.SiteFolder().filePath("S1-A-2-A-Report.json")));
        // The PDF, which leaves the picture out, says so on its own line.
        QVERIFY(!f.log.errors.isEmpty());
        QVERIFY(f.log.errors.first().message.startsWith("Could not write the screenshot "));
        QCOMPARE(f.log.errors.first().sourceFile, QStringLiteral("reportmanager"));
        QCOMPARE(AtomicFile::RemoveStaleTemporaries(f.SiteFolder().absolutePath()), 0);
    }

    // Each save looks at the screenshots as they are then: its own is in its reports, and
    // one removed since the save before shows as missing.
    void everySaveSeesTheScreenshotsAsTheyAre()
    {
        ReportFixture f;
        QVERIFY(f.Save());
        QVERIFY(f.Save());
        QVERIFY(QFile::remove(f.SiteFolder().filePath("KTX001.JPG")));
        QVERIFY(f.Save());
        const QList<QByteArray> lines = Read(f.SiteFolder().filePath("S1-A-Report.csv")).split('\n');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(1).split(',').at(17), QByteArray("---"));
        QCOMPARE(lines.at(2).split(',').at(17), QByteArray("KTX002"));
        QCOMPARE(lines.at(3).split(',').at(17), QByteArray("KTX003"));
        const QString images = ProgramOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"),
                                                                 f.SiteFolder().filePath("S1-A-Report.pdf")});
        QCOMPARE(images.count(QRegularExpression(QStringLiteral("\\b690\\s+480\\b"))), 2);
    }

    // A site of a thousand measurements, each with its screenshot: one save holds no more
    // than a few of them in memory at a time.
    void aSaveAtAThousandStaysSmallInMemory()
    {
        ReportFixture f;
        QVERIFY(f.Save());
        QVERIFY(f.StoreSiteMeasurements(998));
        QString error;
        double growthMb = -1.0;
        {
            HeapPeak peak;
            QVERIFY(f.manager.SaveMeasurement(error));
            const qint64 growth = peak.GrowthBytes();
            growthMb = growth < 0 ? -1.0 : double(growth) / (1024.0 * 1024.0);
        }
        QCOMPARE(f.SiteMeasurementCount(), 1000);
        if (growthMb < 0)
            QSKIP("the peak of memory cannot be measured here");
        QVERIFY2(growthMb < 10.0, qPrintable(QStringLiteral("%1 MB").arg(growthMb, 0, 'f', 1)));
        qInfo("one save at 1000 stored: peak memory growth %.1f MB", growthMb);
    }
};

TARVELL_GUI_TEST_MAIN(TestReportManagerSave)
#include "tst_reportmanagersave.moc"
