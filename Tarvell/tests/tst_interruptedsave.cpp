// A process killed at each durable step of a save and of a measurement deletion: each
// case copies an instrument whose reports the office has fetched and marked, runs one
// operation in a child process (a site's save, a path's, a job task's, the deletion of an
// antenna's newest measurement) and kills it (SIGKILL) where the step announces itself.
// Then the program starts on what the kill left, in a second child (the report side of
// its start, as the program orders it; the whole program in one case), and the office
// runs its road over the REST API: the pending list, each file and its metadata, then the
// mark. A kill keeps what the kernel holds and a power cut does not: what that adds rests
// on the order in which each file reaches the disk, checked at the system calls by
// tst_savestorage.
//
// The oracle is what the test saved and deleted: the measurements of the prepared
// instrument, all of which the technician was told were saved, and the case's own, of
// which the kill left him untold. What must hold afterwards, whatever the step:
//   - the database holds every measurement told saved, and the case's own stored or not
//     (deleted or not), nothing else;
//   - each of them has its row in its site's or path's PDF and CSV;
//   - the result file of each antenna (or path) and work order, with a sound checksum,
//     holds its newest measurement, and every report has a side file that describes it
//     (its size, site or path, result, test time and work order);
//   - no report is marked as fetched while the disk holds other bytes than the office
//     fetched, and the journal is empty.
// The cases run side by side, each in an instrument root of its own, their processes
// forked from a few copies of this program made before it started its toolkit.

#include "InstrumentCopy.h"
#include "MeasurementOracle.h"
#include "ReportFixture.h"

#include "CdmTimestamp.h"
#include "DevicePath.h"
#include "HttpTestClient.h"
#include "IAlignmentDatabase.h"
#include "IAlignmentDatabaseManager.h"
#include "ICommand.h"
#include "IReportRowFormatter.h"
#include "IRestServerModel.h"
#include "RestServerModel.h"
#include "JobsFixture.h"
#include "PathReportRow.h"
#include "SaveSteps.h"
#include "SiteReportRow.h"
#include "TarvellApplication.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>


#include <cerrno>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Where the office keeps what it fetched before the case: the bytes of every report it
// marked, by their path inside the reports folder. Beside the instrument's own folders.
const char FetchedFolder[] = "/office-fetched";

const QString Reports = QStringLiteral("/opt/tarvell/backed/reports");
const char ProgramCase[] = "the program itself, site, measurement stored";
const QString WorkOrder = QStringLiteral("WO-7");

using MeasurementOracle::At;
using MeasurementOracle::Measured;
using MeasurementOracle::PdfText;

// What the test saved before every case.
using MeasurementOracle::Prepared;

// The measurement each road saves (at minute 10) or deletes.
Measured OperationOf(const QString& road)
{
    if (road == QLatin1String("path"))
        return {"P-1", true, "", "", 10, ""};
    if (road == QLatin1String("job task"))
        return {"S-1", false, "B", "1", 10, "WO-7"};
    if (road == QLatin1String("deletion"))
        return {"S-1", false, "A", "1", 1, ""};
    return {"S-1", false, "A", "1", 10, ""};
}

using HostFiles::Put;
using HostFiles::Read;

struct Road
{
    const char* name;
    QList<SaveStep> steps;
};

const QList<SaveStep> SaveRoad = {
    SaveStep::JournalWritten,     SaveStep::MeasurementStored,  SaveStep::ScreenshotWritten,
    SaveStep::MarkersCleared,     SaveStep::PdfSideFileRemoved, SaveStep::PdfCommitted,
    SaveStep::PdfSideFileWritten, SaveStep::CsvSideFileRemoved, SaveStep::CsvCommitted,
    SaveStep::CsvSideFileWritten, SaveStep::CdmSideFileRemoved, SaveStep::CdmCommitted,
    SaveStep::CdmSideFileWritten, SaveStep::Synced,             SaveStep::JournalCleared};

const QList<SaveStep> DeletionRoad = {
    SaveStep::JournalWritten,     SaveStep::MeasurementDeleted, SaveStep::ScreenshotRemoved,
    SaveStep::MarkersCleared,     SaveStep::CdmSideFileRemoved, SaveStep::CdmCommitted,
    SaveStep::CdmSideFileWritten, SaveStep::PdfSideFileRemoved, SaveStep::PdfCommitted,
    SaveStep::PdfSideFileWritten, SaveStep::CsvSideFileRemoved, SaveStep::CsvCommitted,
    SaveStep::CsvSideFileWritten, SaveStep::Synced,             SaveStep::JournalCleared};

const QList<Road> Roads = {{"site", SaveRoad}, {"path", SaveRoad}, {"job task", SaveRoad}, {"deletion", DeletionRoad}};

QString StepName(SaveStep step)
{
    static const char* const names[] = {
        "journal written",    "measurement stored",  "measurement deleted", "screenshot written",
        "screenshot removed", "markers cleared",     "PDF side file removed", "PDF committed",
        "PDF side file written", "CSV side file removed", "CSV committed", "CSV side file written",
        "CDM side file removed", "CDM committed",    "CDM side file written", "CDM removed",
        "synced",             "journal cleared"};
    return QString::fromLatin1(names[int(step)]);
}

// The targets the day works on: two antennas of site S-1 (the second one a work order's
// task) and path P-1, each identifier holding a "-".
SiteInformation PlainAntenna()
{
    return SiteInformation(QStringLiteral("S-1"), QStringLiteral("A"), QStringLiteral("1"), 90.0f, 2.0f, 0.0f);
}

SiteInformation JobAntenna()
{
    return SiteInformation(QStringLiteral("S-1"), QStringLiteral("B"), QStringLiteral("1"), 120.5f, -2.0f, 0.25f);
}

PathInformation Path()
{
    return PathInformation(QStringLiteral("P-1"), 45.01, 7.0, 120.0);
}

bool SaveAt(ReportFixture& f, int minute)
{
    f.gps.geolocation.UpdateDateAndTime(At(minute));
    f.orientation.orientation.UpdateOrientation(float(90 + minute % 7) + 0.25f, 2.0f, 0.5f);
    return f.Save();
}

// The instrument before each case: measurements of every target, all fetched and marked
// by the office, which keeps the bytes it fetched.
bool PrepareTheInstrument()
{
    ReportFixture f(false);
    // Without screenshots, so that the cases' reports are quick to rebuild and read; the
    // saves of the cases take theirs.
    f.views.noScreenshot = true;
    const QJsonArray jobs = {JobJson::WorkOrder(WorkOrder, QJsonArray{JobJson::SiteTest("S-1", "B", "1")})};
    if (!Put(f.paths->GetDirectory(12).filePath(QStringLiteral("tarvell-jobs.json")),
             QJsonDocument(QJsonObject{{QStringLiteral("cdm"), jobs}}).toJson()))
        return false;
    SiteInformation plain = PlainAntenna();
    SiteInformation job = JobAntenna();
    PathInformation path = Path();
    f.aligner.site = &plain;
    if (!SaveAt(f, 0) || !SaveAt(f, 1))
        return false;
    f.aligner.site = &job;
    if (!f.SelectFirstWorkOrder() || !SaveAt(f, 2))
        return false;
    f.aligner.SetJobMode(false);
    f.aligner.mode = AlignmentInformationType::Path;
    f.aligner.path = &path;
    if (!SaveAt(f, 3) || !SaveAt(f, 4))
        return false;
    // The next start finds the preferences the reports were written with.
    if (!f.stored->database->SavePreferences(&f.preferences))
        return false;

    const QDir reports(DevicePath::Map(Reports));
    const QJsonArray pending = f.sync.PendingFiles();
    if (pending.size() != 7)
        return false;
    for (const QJsonValue& document : pending) {
        const QString path = document.toObject().value(QLatin1String("fileUri")).toString();
        if (!f.sync.MarkFileSynced(path) ||
            !Put(DevicePath::Map(QLatin1String(FetchedFolder)) + QLatin1Char('/') + reports.relativeFilePath(path),
                 Read(path)))
            return false;
    }
    return f.sync.PendingFiles().isEmpty();
}

// ---------------------------------------------------------------------------------------
// The operation, in a child: killed (SIGKILL) at the step.

int RunOperation(const QString& road, SaveStep step)
{
    ReportFixture f(false);
    SiteInformation plain = PlainAntenna();
    SiteInformation job = JobAntenna();
    PathInformation path = Path();
    f.gps.geolocation.UpdateDateAndTime(At(10));
    f.orientation.orientation.UpdateOrientation(93.5f, 1.75f, 0.25f);
    if (road == QLatin1String("site")) {
        f.aligner.site = &plain;
    } else if (road == QLatin1String("path")) {
        f.aligner.mode = AlignmentInformationType::Path;
        f.aligner.path = &path;
    } else if (road == QLatin1String("job task")) {
        f.aligner.site = &job;
        if (!f.SelectFirstWorkOrder())
            return 4;
    } else {
        // The antenna's newest measurement, in the report browser.
        QString name = QStringLiteral("S-1");
        if (!f.browser.LoadReport(ReportMode::Site, name))
            return 4;
        while (!(f.browser.CurrentSiteMeasurement() && f.browser.CurrentSiteMeasurement()->Time() == At(1))) {
            if (!f.browser.NextMeasurement())
                return 4;
        }
    }
    SaveSteps::Observe([step](SaveStep reached) {
        if (reached == step)
            ::raise(SIGKILL);
    });
    if (road == QLatin1String("deletion"))
        f.manager.DeleteMeasurement();
    else if (!f.Save())
        return 5;
    // The step never came.
    return 3;
}

// ---------------------------------------------------------------------------------------
// The start that follows, and the office, in a child: prints what does not hold.

struct OfficeRoad
{
    QStringList problems;
    // What the office fetched in this round, by file path.
    QMap<QString, QByteArray> fetched;
};

// The office over the REST API: the pending list, each file and its metadata, then the
// mark. The metadata it fetched must describe the bytes it fetched.
void RunTheOfficeRoad(quint16 port, OfficeRoad* road)
{
    auto get = [port](const QByteArray& path) {
        return WhileServing<HttpReply>([port, path] { return HttpTestClient::Get(port, path); });
    };
    const HttpReply pending = get("/api/syncfiles/v1/pendingfiles");
    if (pending.status != 200) {
        road->problems << QStringLiteral("pending list: HTTP %1").arg(pending.status);
        return;
    }
    for (const QJsonValue& document : QJsonDocument::fromJson(pending.body).array()) {
        const QByteArray uri = document.toObject().value(QLatin1String("fileUri")).toString().toUtf8();
        const HttpReply file = get("/api/syncfiles/v1/userfiles" + uri);
        const HttpReply metadata = get("/api/syncfiles/v1/metadata" + uri);
        if (file.status != 200 || metadata.status != 200) {
            road->problems << QStringLiteral("fetch of %1: HTTP %2, metadata HTTP %3")
                                  .arg(QString::fromUtf8(uri))
                                  .arg(file.status)
                                  .arg(metadata.status);
            continue;
        }
        const double size = QJsonDocument::fromJson(metadata.body).object().value(QLatin1String("fileSize")).toDouble();
        if (size != double(file.body.size()))
            road->problems << QStringLiteral("%1: fetched %2 bytes, its metadata says %3")
                                  .arg(QString::fromUtf8(uri))
                                  .arg(file.body.size())
                                  .arg(size);
        road->fetched.insert(QFileInfo(QString::fromUtf8(uri)).canonicalFilePath(), file.body);
        const QByteArray request = HttpTestClient::Request("PUT", "/api/syncfiles/v1/userfiles" + uri, QByteArray());
        const HttpReply marked =
            WhileServing<HttpReply>([port, request] { return HttpTestClient(port).Exchange(request, 20000); });
        if (marked.status != 200)
            road->problems << QStringLiteral("mark of %1: HTTP %2").arg(QString::fromUtf8(uri)).arg(marked.status);
    }
}

// What a case found, and the result files it found them in (by name), whose checksums
// the office's own tool checks for every case at once.
struct Findings
{
    QStringList problems;
    QList<QPair<QString, QByteArray>> resultFiles;
};

// Python's hashlib on each result file's checksum, for many files in one run: which of
// them (by their place in the list) have a checksum that is not the MD5 of their text.
// False when the tool could not run.
bool FailingChecksums(const QList<QPair<QString, QByteArray>>& documents, QList<int>* failing)
{
    QByteArray input;
    for (const auto& document : documents)
        input += document.second + '\0';
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import hashlib, json, sys\n"
                                 "for i, text in enumerate(sys.stdin.buffer.read().split(b'\\0')[:-1]):\n"
                                 "    try:\n"
                                 "        digest = json.loads(text)['checkSum']\n"
                                 "        line = (',\\n    \"checkSum\": \"%s\"' % digest).encode()\n"
                                 "        plain = text.replace(line, b'')\n"
                                 "        if hashlib.md5(plain[1:plain.rindex(b'}')]).hexdigest() != digest:\n"
                                 "            print(i)\n"
                                 "    except Exception:\n"
                                 "        print(i)\n")});
    python.write(input);
    python.closeWriteChannel();
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return false;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            failing->append(line.toInt());
    return true;
}

// The measurements of one report and the result files they call for.
struct StoredReport
{
    QString pdf;
    QString csv;
    // Each measurement's date and time as the reports show them.
    QStringList rows;
    // Each result file of the report's antennas (or path) and work orders, with the test
    // time of its newest measurement.
    QMap<QString, QString> newestTestTime;
};

void CheckStoredReport(const StoredReport& report, Findings* findings)
{
    if (report.rows.isEmpty())
        return;
    QStringList& problems = findings->problems;
    const QString pages = PdfText(report.pdf);
    const QStringList lines = QString::fromUtf8(Read(report.csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lines.size() != report.rows.size() + 1)
        problems << QStringLiteral("%1: %2 lines for %3 measurements").arg(report.csv).arg(lines.size()).arg(report.rows.size());
    for (const QString& row : report.rows) {
        const QStringList cells = row.split(QLatin1Char('|'));
        if (!pages.contains(cells.at(1)) || !pages.contains(cells.at(0)))
            problems << QStringLiteral("%1 has no row of %2").arg(report.pdf, row);
        const QString csvCells = QLatin1Char(',') + cells.join(QLatin1Char(',')) + QLatin1Char(',');
        bool found = false;
        for (const QString& line : lines)
            found = found || line.contains(csvCells);
        if (!found)
            problems << QStringLiteral("%1 has no row of %2").arg(report.csv, row);
    }
    for (auto target = report.newestTestTime.cbegin(); target != report.newestTestTime.cend(); ++target) {
        const QString& path = target.key();
        if (!QFileInfo::exists(path)) {
            problems << QFileInfo(path).fileName() + QStringLiteral(": no result file");
            continue;
        }
        const QByteArray text = Read(path);
        findings->resultFiles.append({QFileInfo(path).fileName(), text});
        const QJsonObject test =
            QJsonDocument::fromJson(text).object().value(QLatin1String("tests")).toArray().first().toObject();
        const QString testTime = test.value(QLatin1String("results")).toObject().value(QLatin1String("testTime")).toString();
        if (testTime != target.value())
            problems << QFileInfo(path).fileName() + QStringLiteral(" holds the measurement of %1, not the newest, of %2")
                                                         .arg(testTime, target.value());
    }
}

// The side file of each report on the disk, against the report itself.
void CheckSideFiles(const QString& reports, QStringList* problems)
{
    QDirIterator files(reports, {QStringLiteral("*.pdf"), QStringLiteral("*.csv"), QStringLiteral("*.json")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        const QString side = file.absolutePath() + QStringLiteral("/.") + file.fileName() + QStringLiteral(".metadata");
        const QJsonObject metadata = QJsonDocument::fromJson(Read(side)).object();
        if (metadata.isEmpty()) {
            *problems << file.fileName() + QStringLiteral(": no side file");
            continue;
        }
        const bool path = file.fileName().endsWith(QLatin1String("-M-Report.") + file.suffix());
        const QString identifier = path ? QStringLiteral("P-1") : QStringLiteral("S-1");
        const QString idKey = path ? QStringLiteral("pathId") : QStringLiteral("siteId");
        if (metadata.value(QLatin1String("fileSize")).toDouble() != double(file.size()))
            *problems << file.fileName() + QStringLiteral(": the side file tells another size");
        if (metadata.value(idKey).toString() != identifier || metadata.value(QLatin1String("location")).toString() != identifier)
            *problems << file.fileName() + QStringLiteral(": the side file names %1").arg(metadata.value(idKey).toString());
        const bool forWorkOrder = file.fileName().contains(QLatin1Char('-') + WorkOrder + QLatin1Char('-'));
        if (forWorkOrder && metadata.value(QLatin1String("workOrderId")).toString() != WorkOrder)
            *problems << file.fileName() + QStringLiteral(": the side file names no work order");
        if (file.suffix() != QLatin1String("json"))
            continue;
        const QJsonObject results = CdmResultsOf(Read(file.absoluteFilePath()));
        if (metadata.value(QLatin1String("result")).toString() != results.value(QLatin1String("status")).toString() ||
            metadata.value(QLatin1String("info")).toObject().value(QLatin1String("testTime")).toString() !=
                results.value(QLatin1String("testTime")).toString())
            *problems << file.fileName() + QStringLiteral(": the side file tells another result");
    }
}

// Every report marked as fetched holds the bytes the office fetched last.
void CheckMarkers(const QString& reports, const QString& fetchedBefore, const QMap<QString, QByteArray>& fetchedNow,
                  QStringList* problems)
{
    const QDir root(QFileInfo(reports).canonicalFilePath());
    QDirIterator markers(reports, {QStringLiteral(".*.sync")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (markers.hasNext()) {
        const QFileInfo marker(markers.next());
        const QString name = marker.fileName().mid(1).chopped(int(qstrlen(".sync")));
        const QString path = QFileInfo(marker.absolutePath() + QLatin1Char('/') + name).canonicalFilePath();
        if (path.isEmpty())
            continue;
        const QByteArray office = fetchedNow.contains(path) ? fetchedNow.value(path)
                                                             : Read(fetchedBefore + QLatin1Char('/') + root.relativeFilePath(path));
        if (office != Read(path))
            *problems << name + QStringLiteral(" is marked as fetched, and the disk holds other bytes than the office fetched");
    }
}

// The office's road on the started instrument, then everything that must hold.
Findings TheOfficeRoadAndWhatItFinds(IApplicationModel* application, quint16 port, const QString& road)
{
    Findings findings;
    QStringList& problems = findings.problems;
    const QString reports = DevicePath::Map(Reports);
    if (QFileInfo::exists(reports + QStringLiteral("/.save-journal")))
        problems << QStringLiteral("the journal still holds an entry after the start");

    OfficeRoad office;
    if (application->GetRestServerModel()->Running())
        RunTheOfficeRoad(port, &office);
    else
        problems << QStringLiteral("the REST server did not start");
    problems << office.problems;

    // What the database must hold: every measurement the technician was told was saved,
    // and the case's own as the kill left it, stored or not (deleted or not).
    IAlignmentDatabase* database = application->GetAlignmentDatabaseManager()->GetDatabase();
    const Measured operation = OperationOf(road);
    const QVector<Measured> done = road == QLatin1String("deletion") ? MeasurementOracle::Without(Prepared, operation)
                                                                     : Prepared + QVector<Measured>{operation};
    const QStringList stored = MeasurementOracle::StoredKeys(database);
    QVector<Measured> expected = Prepared;
    if (stored == MeasurementOracle::KeysOf(done))
        expected = done;
    else if (stored != MeasurementOracle::KeysOf(Prepared))
        problems << QStringLiteral("the database holds %1; the test saved %2 and, killed, %3 %4")
                        .arg(stored.join(QStringLiteral(", ")), MeasurementOracle::KeysOf(Prepared).join(QStringLiteral(", ")),
                             road == QLatin1String("deletion") ? QStringLiteral("deleted") : QStringLiteral("saved"),
                             operation.Key());

    // Each measurement's row as the reports show it: the database's measurements, which
    // are the expected ones once the check above holds.
    IReportRowFormatter* formatter = application->GetReportRowFormatter();
    const QMap<QString, QString> newest = MeasurementOracle::NewestResults(expected);
    for (const QString& identifier : {QStringLiteral("S-1"), QStringLiteral("P-1")}) {
        const bool path = identifier == QLatin1String("P-1");
        const QString base = identifier + (path ? QStringLiteral("-M-Report") : QStringLiteral("-A-Report"));
        const QDir folder(reports + QLatin1Char('/') + base);
        StoredReport report{folder.filePath(base + QStringLiteral(".pdf")), folder.filePath(base + QStringLiteral(".csv")),
                            {}, {}};
        QString name = identifier;
        if (path) {
            std::unique_ptr<PathAlignmentPdfReportData> data(database->GetPathAlignmentReportDataForSite(name));
            for (IPathAlignmentReportData* m : data ? *data->PathData() : QVector<IPathAlignmentReportData*>()) {
                const PathReportRow row = formatter->FormatPathRow(m);
                report.rows << row.Date() + QLatin1Char('|') + row.Time();
            }
        } else {
            std::unique_ptr<AntennaAlignmentPdfReportData> data(database->GetAlignmentReportDataForSite(name));
            for (IAntennaAlignmentReportData* m : data ? *data->AlignmentData() : QVector<IAntennaAlignmentReportData*>()) {
                const SiteReportRow row = formatter->FormatSiteRow(m);
                report.rows << row.Date() + QLatin1Char('|') + row.Time();
            }
        }
        for (auto result = newest.cbegin(); result != newest.cend(); ++result)
            if (result.key().startsWith(base + QLatin1Char('/')))
                report.newestTestTime.insert(reports + QLatin1Char('/') + result.key(), result.value());
        CheckStoredReport(report, &findings);
    }
    CheckSideFiles(reports, &problems);
    CheckMarkers(reports, DevicePath::Map(QLatin1String(FetchedFolder)), office.fetched, &problems);
    return findings;
}

quint16 ListenOnALoopbackPort()
{
    const quint16 port = FreeLoopbackPort();
    qputenv("TARVELL_REST_LISTEN", "127.0.0.1:" + QByteArray::number(port));
    return port;
}
// The findings as a file, from the process that found them to the test.
QByteArray FindingsText(const Findings& findings)
{
    QJsonArray documents;
    for (const auto& document : findings.resultFiles)
        documents.append(QJsonArray{document.first, QString::fromUtf8(document.second)});
    return QJsonDocument(QJsonObject{{QStringLiteral("problems"), QJsonArray::fromStringList(findings.problems)},
                                     {QStringLiteral("resultFiles"), documents}})
        .toJson(QJsonDocument::Compact);
}

Findings FindingsFrom(const QByteArray& text)
{
    Findings findings;
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    if (object.isEmpty()) {
        findings.problems << QStringLiteral("the start ended without its findings");
        return findings;
    }
    for (const QJsonValue& problem : object.value(QLatin1String("problems")).toArray())
        findings.problems << problem.toString();
    for (const QJsonValue& document : object.value(QLatin1String("resultFiles")).toArray())
        findings.resultFiles.append({document.toArray().at(0).toString(), document.toArray().at(1).toString().toUtf8()});
    return findings;
}

// The start of the report side of the program, as the program makes it: the models in the
// application's order (the metadata manager clears interrupted writes), then the clean-up
// of orphaned reports and the journal, and the hotspot's REST server; the office's road on
// top. A fraction of the whole program's start, so that the cases stay quick; the whole
// program runs one case (theProgramItselfFinishesAnInterruptedSave).
int RunTheReportsStart(const QString& findingsFile, const QString& road)
{
    const quint16 port = ListenOnALoopbackPort();
    ReportFixture f(false);
    f.manager.RemoveOrphanedReports();
    f.manager.RecoverInterruptedSaves();
    RestServerModel server;
    f.application.restServerModel = &server;
    server.Construct(&f.application);
    server.Start();
    const Findings findings = TheOfficeRoadAndWhatItFinds(&f.application, port, road);
    return Put(findingsFile, FindingsText(findings)) ? 0 : 1;
}

// The whole program, its hotspot switched on by its command.
int RunTheProgram(const QString& findingsFile, const QString& road)
{
    const quint16 port = ListenOnALoopbackPort();
    auto application = std::make_unique<TarvellApplication>();
    if (ICommand* hotspot = application->GetCommand(StartWifiHotspot))
        hotspot->Execute();
    QElapsedTimer clock;
    clock.start();
    while (!application->GetRestServerModel()->Running() && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const Findings findings = TheOfficeRoadAndWhatItFinds(application.get(), port, road);
    return Put(findingsFile, FindingsText(findings)) ? 0 : 1;
}

// ---------------------------------------------------------------------------------------
// The children. Each case needs two processes: the operation, killed, and the start that
// follows it. Loading this program with its sanitizers costs more than either, so a few
// "zygotes" are forked at the very beginning, before the toolkit starts a thread, and each
// forks the child of every task it is given: loaded already, only the toolkit to start.

struct Task
{
    QByteArray kind; // "operation", "start" or "program"
    QString root;
    QString road;
    int step = 0;
};

// The child of a task, in its own instrument root; its output goes to a file there. Never
// returns: the child of an operation dies at its step, any other ends with _exit.
[[noreturn]] void RunTask(int argc, char** argv, const Task& task)
{
    qputenv("TARVELL_ROOT", QFile::encodeName(task.root));
    const int output = ::open(QFile::encodeName(task.root + QStringLiteral("/child-output.txt")).constData(),
                              O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (output >= 0) {
        ::dup2(output, 1);
        ::dup2(output, 2);
        ::close(output);
    }
    // A receiver that refuses: the program starts without one, as on a bench.
    qputenv("TARVELL_RECEIVER_ADDRESS", "127.0.0.1:" + QByteArray::number(FreeLoopbackPort()));
    // An instrument whose zone is not UTC (India's, as a rule that needs no zone files):
    // a result file written from the database must still tell the measurement's UTC time.
    qputenv("TZ", "IST-5:30");
    tzset();
    int code = 1;
    {
        QApplication app(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        const QString findings = task.root + QStringLiteral("/findings.json");
        if (task.kind == "operation")
            code = RunOperation(task.road, SaveStep(task.step));
        else if (task.kind == "program")
            code = RunTheProgram(findings, task.road);
        else
            code = RunTheReportsStart(findings, task.road);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // As a kill leaves it: no orderly end, no leak report of what was left for the next start.
    std::_Exit(code);
}

// A zygote: reads tasks, one a line ("kind<TAB>root<TAB>road<TAB>step"), forks the child
// of each and answers how it ended: "killed <signal>" or "exit <code>".
[[noreturn]] void RunZygote(int argc, char** argv, int commands, int replies)
{
    QByteArray pending;
    for (;;) {
        char buffer[4096];
        const ssize_t got = ::read(commands, buffer, sizeof buffer);
        if (got <= 0)
            std::_Exit(0);
        pending.append(buffer, int(got));
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> fields = pending.left(end).split('\t');
            pending.remove(0, end + 1);
            Task task;
            task.kind = fields.value(0);
            task.root = QFile::decodeName(fields.value(1));
            task.road = QString::fromUtf8(fields.value(2));
            task.step = fields.value(3).toInt();
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(commands);
                ::close(replies);
                RunTask(argc, argv, task);
            }
            int status = 0;
            while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            const QByteArray reply = child < 0 ? QByteArray("exit -1\n")
                                     : WIFSIGNALED(status)
                                         ? "killed " + QByteArray::number(WTERMSIG(status)) + '\n'
                                         : "exit " + QByteArray::number(WEXITSTATUS(status)) + '\n';
            if (::write(replies, reply.constData(), size_t(reply.size())) != reply.size())
                std::_Exit(1);
        }
    }
}

struct Zygote
{
    pid_t pid = -1;
    int commands = -1;
    int replies = -1;
};

std::vector<Zygote>& Zygotes()
{
    static std::vector<Zygote> zygotes;
    return zygotes;
}

void StartZygotes(int count, int argc, char** argv)
{
    for (int i = 0; i < count; ++i) {
        int commands[2];
        int replies[2];
        if (::pipe(commands) != 0 || ::pipe(replies) != 0)
            return;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(commands[1]);
            ::close(replies[0]);
            for (const Zygote& other : Zygotes()) {
                ::close(other.commands);
                ::close(other.replies);
            }
            RunZygote(argc, argv, commands[0], replies[1]);
        }
        ::close(commands[0]);
        ::close(replies[1]);
        if (pid < 0)
            return;
        ::fcntl(commands[1], F_SETFD, FD_CLOEXEC);
        ::fcntl(replies[0], F_SETFD, FD_CLOEXEC);
        Zygotes().push_back({pid, commands[1], replies[0]});
    }
}

void StopZygotes()
{
    for (const Zygote& zygote : Zygotes()) {
        ::close(zygote.commands);
        ::close(zygote.replies);
        int status = 0;
        ::waitpid(zygote.pid, &status, 0);
    }
    Zygotes().clear();
}

// ---------------------------------------------------------------------------------------
// The cases.

struct Case
{
    QString name;
    QString road;
    SaveStep step;
    bool wholeProgram = false;
    std::unique_ptr<QTemporaryDir> root;
    enum class Stage
    {
        Waiting,
        Operating,
        Killed,
        Starting,
        Done
    } stage = Stage::Waiting;
    Findings findings;
};

// Where the copies of the instrument go: in memory where the host has a tmpfs for it, as
// the cases write and flush many small files; else among the temporary files.
QString CaseFolderTemplate()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    const QString folder = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    return folder + QStringLiteral("/tarvell-interrupted-XXXXXX");
}

bool Send(const Zygote& zygote, const QByteArray& kind, const Case& c)
{
    const QByteArray line = kind + '\t' + QFile::encodeName(c.root->path()) + '\t' + c.road.toUtf8() + '\t' +
                            QByteArray::number(int(c.step)) + '\n';
    return ::write(zygote.commands, line.constData(), size_t(line.size())) == line.size();
}

// Gives the next task of a case to the zygote.
void Advance(Case* c, const Zygote& zygote, const QString& base)
{
    switch (c->stage) {
    case Case::Stage::Waiting:
        c->root = std::make_unique<QTemporaryDir>(CaseFolderTemplate());
        if (!c->root->isValid() || !CopyTheInstrument(base, c->root->path()) || !Send(zygote, "operation", *c)) {
            c->findings.problems << QStringLiteral("the instrument could not be copied");
            c->stage = Case::Stage::Done;
            return;
        }
        c->stage = Case::Stage::Operating;
        return;
    case Case::Stage::Killed:
        if (!Send(zygote, c->wholeProgram ? "program" : "start", *c)) {
            c->findings.problems << QStringLiteral("the start could not be asked for");
            c->stage = Case::Stage::Done;
            return;
        }
        c->stage = Case::Stage::Starting;
        return;
    default:
        return;
    }
}

// What the zygote answered for the case's task.
void Finished(Case* c, const QByteArray& reply)
{
    const QString output = QString::fromUtf8(Read(c->root->path() + QStringLiteral("/child-output.txt")));
    if (c->stage == Case::Stage::Operating) {
        if (reply != "killed " + QByteArray::number(SIGKILL)) {
            c->findings.problems << QStringLiteral("the operation was not killed at its step (%1)\n%2")
                                        .arg(QString::fromUtf8(reply), output);
            c->stage = Case::Stage::Done;
        } else {
            c->stage = Case::Stage::Killed;
        }
        return;
    }
    c->findings = FindingsFrom(Read(c->root->path() + QStringLiteral("/findings.json")));
    if (reply != "exit 0")
        c->findings.problems << QStringLiteral("the start ended with %1\n%2").arg(QString::fromUtf8(reply), output);
    c->stage = Case::Stage::Done;
}
}

class TestInterruptedSave : public QObject
{
    Q_OBJECT

private slots:
    // The instrument of every case, then every case, as many at once as there are zygotes;
    // the slots below read the outcomes.
    void initTestCase()
    {
        QVERIFY(!Zygotes().empty());
        QVERIFY(QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run"))));
        QVERIFY(QDir().mkpath(DevicePath::Map(QStringLiteral("/sys/class/backlight/lcd-bl"))));
        QVERIFY(PrepareTheInstrument());
        const QString base = QFileInfo(DevicePath::Map(QStringLiteral("/"))).canonicalFilePath();

        std::vector<std::unique_ptr<Case>> cases;
        // The whole program first: it takes longest.
        auto program = std::make_unique<Case>();
        program->name = QString::fromLatin1(ProgramCase);
        program->road = QStringLiteral("site");
        program->step = SaveStep::MeasurementStored;
        program->wholeProgram = true;
        cases.push_back(std::move(program));
        for (const Road& road : Roads) {
            for (SaveStep step : road.steps) {
                auto c = std::make_unique<Case>();
                c->name = QStringLiteral("%1, %2").arg(QLatin1String(road.name), StepName(step));
                c->road = QLatin1String(road.name);
                c->step = step;
                cases.push_back(std::move(c));
            }
        }

        QElapsedTimer clock;
        clock.start();
        size_t next = 0;
        std::vector<Case*> busy(Zygotes().size(), nullptr);
        std::vector<QByteArray> replies(Zygotes().size());
        for (;;) {
            bool working = false;
            for (size_t z = 0; z < busy.size(); ++z) {
                if (!busy[z] && next < cases.size())
                    busy[z] = cases[next++].get();
                if (busy[z] && busy[z]->stage != Case::Stage::Operating && busy[z]->stage != Case::Stage::Starting)
                    Advance(busy[z], Zygotes()[z], base);
                if (busy[z] && busy[z]->stage == Case::Stage::Done)
                    busy[z] = nullptr;
                working = working || busy[z];
            }
            if (!working && next >= cases.size())
                break;
            std::vector<pollfd> waiting;
            for (size_t z = 0; z < busy.size(); ++z)
                waiting.push_back({busy[z] ? Zygotes()[z].replies : -1, POLLIN, 0});
            if (::poll(waiting.data(), waiting.size(), 1000) < 0 && errno != EINTR)
                QFAIL("the zygotes cannot be heard");
            for (size_t z = 0; z < busy.size(); ++z) {
                if (!busy[z] || !(waiting[z].revents & (POLLIN | POLLHUP)))
                    continue;
                char buffer[256];
                const ssize_t got = ::read(Zygotes()[z].replies, buffer, sizeof buffer);
                if (got <= 0)
                    QFAIL("a zygote ended");
                replies[z].append(buffer, int(got));
                const int end = replies[z].indexOf('\n');
                if (end < 0)
                    continue;
                const QByteArray reply = replies[z].left(end);
                replies[z].remove(0, end + 1);
                Finished(busy[z], reply);
                if (busy[z]->stage == Case::Stage::Done) {
                    busy[z]->root.reset();
                    busy[z] = nullptr;
                }
            }
            QVERIFY2(clock.elapsed() < 270000, "the cases take too long");
        }

        // The checksums of every case's result files, in one run of the office's tool.
        QList<QPair<QString, QByteArray>> documents;
        QList<Case*> owners;
        for (const auto& c : cases) {
            for (const auto& document : c->findings.resultFiles) {
                documents.append(document);
                owners.append(c.get());
            }
        }
        QVERIFY(!documents.isEmpty());
        QList<int> failing;
        QVERIFY2(FailingChecksums(documents, &failing), "python3 could not check the result files");
        for (int i : failing)
            owners.value(i)->findings.problems << documents.value(i).first + QStringLiteral(": its checksum does not hold");
        for (const auto& c : cases)
            m_outcomes.insert(c->name, c->findings.problems.join(QLatin1Char('\n')));
        qInfo("%d cases, %d at once: %lld ms", int(cases.size()), int(Zygotes().size()), clock.elapsed());
    }

    void aProcessKillAtEachStep_data()
    {
        QTest::addColumn<QString>("name");
        for (const Road& road : Roads) {
            for (SaveStep step : road.steps) {
                const QString name = QStringLiteral("%1, %2").arg(QLatin1String(road.name), StepName(step));
                QTest::newRow(qPrintable(name)) << name;
            }
        }
    }

    void aProcessKillAtEachStep()
    {
        QFETCH(QString, name);
        CheckOutcome(name);
    }

    // The whole program, started on what a kill left just after the database took a
    // site's measurement, finishes the save before the office comes.
    void theProgramItselfFinishesAnInterruptedSave() { CheckOutcome(QString::fromLatin1(ProgramCase)); }

private:
    void CheckOutcome(const QString& name)
    {
        QVERIFY(m_outcomes.contains(name));
        QVERIFY2(m_outcomes.value(name).isEmpty(), qPrintable(m_outcomes.value(name)));
    }

    QMap<QString, QString> m_outcomes;
};

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before anything starts a thread.
    StartZygotes(qBound(2, QThread::idealThreadCount(), 4), argc, argv);
    int result = 2;
    {
        TestRoot root;
        if (root.IsValid()) {
            QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
            QApplication app(argc, argv);
            TestInterruptedSave test;
            result = QTest::qExec(&test, argc, argv);
        }
    }
    StopZygotes();
    return result;
}

#include "tst_interruptedsave.moc"
