// A power cut at each durable step of a save and of a measurement deletion. Each case
// copies an instrument whose reports the office has fetched and marked, runs one
// operation in a child process (a site's save, a path's, a job task's, the deletion of an
// antenna's newest measurement) and kills it where the step announces itself. Then the
// program starts on what the kill left, in a second child, and the office runs its road
// over the REST API: the pending list, each file and its metadata, then the mark. What
// must hold afterwards, whatever the step:
//   - every stored measurement has its row in its site's or path's PDF and CSV;
//   - every antenna and path with a stored measurement has its result file, with a sound
//     checksum and its newest measurement, and every report a side file that describes
//     it (its size, site or path, result, test time and work order);
//   - no report is marked as fetched while the disk holds other bytes than the office
//     fetched, and the journal is empty.
// The cases run side by side, each in an instrument root of its own.

#include "ReportFixture.h"

#include "CdmTimestamp.h"
#include "DevicePath.h"
#include "HttpTestClient.h"
#include "IAlignmentDatabase.h"
#include "IAlignmentDatabaseManager.h"
#include "ICommand.h"
#include "IReportRowFormatter.h"
#include "IRestServerModel.h"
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

#include <csignal>
#include <functional>
#include <memory>

namespace
{
// Set in a child: the stage it plays ("operation" or "office"), and for the operation
// its road and the step at which it is killed.
const char StageVariable[] = "TARVELL_INTERRUPTED_STAGE";
const char RoadVariable[] = "TARVELL_INTERRUPTED_ROAD";
const char StepVariable[] = "TARVELL_INTERRUPTED_STEP";
// Where the office keeps what it fetched before the case: the bytes of every report it
// marked, by their path inside the reports folder. Beside the instrument's own folders.
const char FetchedFolder[] = "/office-fetched";

const QString Reports = QStringLiteral("/opt/tarvell/backed/reports");
const QString WorkOrder = QStringLiteral("WO-7");

QDateTime At(int minute)
{
    return QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC).addSecs(60 * minute);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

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

bool SelectTheWorkOrder(ReportFixture& f)
{
    f.jobs.ReloadJobs();
    if (f.jobs.Jobs()->isEmpty() || !f.jobs.SelectJob(f.jobs.Jobs()->first()))
        return false;
    f.aligner.SetJobMode(true);
    return true;
}

// The instrument before each case: measurements of every target, all fetched and marked
// by the office, which keeps the bytes it fetched.
bool PrepareTheInstrument()
{
    ReportFixture f(false);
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
    if (!SelectTheWorkOrder(f) || !SaveAt(f, 2))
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
// The operation, in a child: killed at the step, as by a power cut.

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
        if (!SelectTheWorkOrder(f))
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
        road->fetched.insert(QString::fromUtf8(uri), file.body);
        const QByteArray request = HttpTestClient::Request("PUT", "/api/syncfiles/v1/userfiles" + uri, QByteArray());
        const HttpReply marked =
            WhileServing<HttpReply>([port, request] { return HttpTestClient(port).Exchange(request, 20000); });
        if (marked.status != 200)
            road->problems << QStringLiteral("mark of %1: HTTP %2").arg(QString::fromUtf8(uri)).arg(marked.status);
    }
}

QStringList ChecksumProblems(const QStringList& cdmFiles)
{
    if (cdmFiles.isEmpty())
        return {};
    QProcess python;
    QStringList arguments{QStringLiteral("-c"),
                          QStringLiteral("import hashlib, json, sys\n"
                                         "for path in sys.argv[1:]:\n"
                                         "    text = open(path, 'rb').read()\n"
                                         "    digest = json.loads(text)['checkSum']\n"
                                         "    line = (',\\n    \"checkSum\": \"%s\"' % digest).encode()\n"
                                         "    plain = text.replace(line, b'')\n"
                                         "    if hashlib.md5(plain[1:plain.rindex(b'}')]).hexdigest() != digest:\n"
                                         "        print(path + ': checksum')\n")};
    arguments << cdmFiles;
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {QStringLiteral("python3 on the result files failed: ") + QString::fromUtf8(python.readAllStandardError())};
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString PdfText(const QString& path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    return tool.waitForFinished(30000) && tool.exitCode() == 0 ? QString::fromUtf8(tool.readAllStandardOutput())
                                                               : QString();
}

// The measurements of one report and the result files they call for.
struct StoredReport
{
    QString pdf;
    QString csv;
    // Each measurement's date and time as the reports show them.
    QStringList rows;
    // For each antenna or path: the names its result file may have, and its newest
    // measurement's test time.
    QMap<QString, QStringList> resultNames;
    QMap<QString, QString> newestTestTime;
};

void CheckStoredReport(const StoredReport& report, QStringList* problems, QStringList* cdmFiles)
{
    if (report.rows.isEmpty())
        return;
    const QString pages = PdfText(report.pdf);
    const QStringList lines = QString::fromUtf8(Read(report.csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lines.size() != report.rows.size() + 1)
        *problems << QStringLiteral("%1: %2 lines for %3 measurements").arg(report.csv).arg(lines.size()).arg(report.rows.size());
    for (const QString& row : report.rows) {
        const QStringList cells = row.split(QLatin1Char('|'));
        if (!pages.contains(cells.at(1)) || !pages.contains(cells.at(0)))
            *problems << QStringLiteral("%1 has no row of %2").arg(report.pdf, row);
        const QString csvCells = cells.join(QLatin1Char(','));
        bool found = false;
        for (const QString& line : lines)
            found = found || line.contains(QLatin1Char(',') + csvCells + QLatin1Char(','));
        if (!found)
            *problems << QStringLiteral("%1 has no row of %2").arg(report.csv, row);
    }
    for (auto target = report.resultNames.cbegin(); target != report.resultNames.cend(); ++target) {
        bool newestFound = false;
        bool anyFile = false;
        for (const QString& path : target.value()) {
            if (!QFileInfo::exists(path))
                continue;
            anyFile = true;
            *cdmFiles << path;
            const QJsonObject test =
                QJsonDocument::fromJson(Read(path)).object().value(QLatin1String("tests")).toArray().first().toObject();
            if (test.value(QLatin1String("results")).toObject().value(QLatin1String("testTime")).toString() ==
                report.newestTestTime.value(target.key()))
                newestFound = true;
        }
        if (!anyFile)
            *problems << target.key() + QStringLiteral(": no result file");
        else if (!newestFound)
            *problems << target.key() + QStringLiteral(": no result file holds the newest measurement, of ") +
                             report.newestTestTime.value(target.key());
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
        const QJsonObject results = QJsonDocument::fromJson(Read(file.absoluteFilePath()))
                                        .object()
                                        .value(QLatin1String("tests"))
                                        .toArray()
                                        .first()
                                        .toObject()
                                        .value(QLatin1String("results"))
                                        .toObject();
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
    const QDir root(reports);
    QDirIterator markers(reports, {QStringLiteral(".*.sync")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (markers.hasNext()) {
        const QFileInfo marker(markers.next());
        const QString name = marker.fileName().mid(1).chopped(int(qstrlen(".sync")));
        const QString path = marker.absolutePath() + QLatin1Char('/') + name;
        if (!QFileInfo::exists(path))
            continue;
        const QByteArray office = fetchedNow.contains(path) ? fetchedNow.value(path)
                                                             : Read(fetchedBefore + QLatin1Char('/') + root.relativeFilePath(path));
        if (office != Read(path))
            *problems << name + QStringLiteral(" is marked as fetched, and the disk holds other bytes than the office fetched");
    }
}

int RunTheStartAndTheOffice()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const quint16 port = FreeLoopbackPort();
    qputenv("TARVELL_REST_LISTEN", "127.0.0.1:" + QByteArray::number(port));
    QStringList problems;
    auto application = std::make_unique<TarvellApplication>();
    const QString reports = DevicePath::Map(Reports);
    if (QFileInfo::exists(reports + QStringLiteral("/.save-journal")))
        problems << QStringLiteral("the journal still holds an entry after the start");

    OfficeRoad office;
    ICommand* hotspot = application->GetCommand(StartWifiHotspot);
    if (hotspot)
        hotspot->Execute();
    QElapsedTimer clock;
    clock.start();
    while (!application->GetRestServerModel()->Running() && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (application->GetRestServerModel()->Running())
        RunTheOfficeRoad(port, &office);
    else
        problems << QStringLiteral("the REST server did not start");
    problems << office.problems;

    IAlignmentDatabase* database = application->GetAlignmentDatabaseManager()->GetDatabase();
    IReportRowFormatter* formatter = application->GetReportRowFormatter();
    QStringList cdmFiles;
    {
        QString name = QStringLiteral("S-1");
        std::unique_ptr<AntennaAlignmentPdfReportData> site(database->GetAlignmentReportDataForSite(name));
        const QDir folder(reports + QStringLiteral("/S-1-A-Report"));
        StoredReport report{folder.filePath(QStringLiteral("S-1-A-Report.pdf")),
                            folder.filePath(QStringLiteral("S-1-A-Report.csv")), {}, {}, {}};
        for (IAntennaAlignmentReportData* measurement : site ? *site->AlignmentData() : QVector<IAntennaAlignmentReportData*>()) {
            const SiteReportRow row = formatter->FormatSiteRow(measurement);
            report.rows << row.Date() + QLatin1Char('|') + row.Time();
            ISiteInformation* antenna = measurement->SiteInformation();
            const QString key = QStringLiteral("S-1-%1-%2").arg(antenna->SectorIdentifier(), antenna->AntennaPosition());
            report.resultNames[key] = QStringList{folder.filePath(key + QStringLiteral("-A-Report.json")),
                                                  folder.filePath(key + QLatin1Char('-') + WorkOrder + QStringLiteral("-A-Report.json"))};
            const QString testTime = CdmTimestamp::Format(measurement->Time());
            if (testTime > report.newestTestTime.value(key))
                report.newestTestTime[key] = testTime;
        }
        CheckStoredReport(report, &problems, &cdmFiles);
    }
    {
        std::unique_ptr<PathAlignmentPdfReportData> path(database->GetPathAlignmentReportDataForSite(QStringLiteral("P-1")));
        const QDir folder(reports + QStringLiteral("/P-1-M-Report"));
        StoredReport report{folder.filePath(QStringLiteral("P-1-M-Report.pdf")),
                            folder.filePath(QStringLiteral("P-1-M-Report.csv")), {}, {}, {}};
        for (IPathAlignmentReportData* measurement : path ? *path->PathData() : QVector<IPathAlignmentReportData*>()) {
            const PathReportRow row = formatter->FormatPathRow(measurement);
            report.rows << row.Date() + QLatin1Char('|') + row.Time();
            report.resultNames[QStringLiteral("P-1")] = QStringList{folder.filePath(QStringLiteral("P-1-M-Report.json"))};
            const QString testTime = CdmTimestamp::Format(measurement->Time());
            if (testTime > report.newestTestTime.value(QStringLiteral("P-1")))
                report.newestTestTime[QStringLiteral("P-1")] = testTime;
        }
        CheckStoredReport(report, &problems, &cdmFiles);
    }
    problems << ChecksumProblems(cdmFiles);
    CheckSideFiles(reports, &problems);
    CheckMarkers(reports, DevicePath::Map(QLatin1String(FetchedFolder)), office.fetched, &problems);

    application->ShutdownApplication();
    application.reset();
    for (const QString& problem : problems)
        std::printf("problem: %s\n", qPrintable(problem));
    std::printf("office fetched %d files\n", office.fetched.size());
    std::fflush(stdout);
    return problems.isEmpty() ? 0 : 1;
}

// ---------------------------------------------------------------------------------------
// The cases, side by side.

struct Case
{
    QString name;
    QString road;
    SaveStep step;
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<QProcess> child;
    int stage = 0; // 0 waiting, 1 copying, 2 operation, 3 start and office, 4 done
    QString verdict;
    QByteArray output;
};

QProcessEnvironment ChildEnvironment(const QString& root, const QByteArray& stage)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARVELL_ROOT"), root);
    environment.insert(QString::fromLatin1(StageVariable), QString::fromLatin1(stage));
    // A receiver that refuses: the start goes on without one, as on a bench.
    environment.insert(QStringLiteral("TARVELL_RECEIVER_ADDRESS"), QStringLiteral("127.0.0.1:%1").arg(FreeLoopbackPort()));
    return environment;
}

// Moves a case on to its next stage when its child has ended; false once it is done.
bool Advance(Case* c, const QString& base)
{
    if (c->child && c->child->state() != QProcess::NotRunning)
        return true;
    if (c->child)
        c->output += c->child->readAll();
    switch (c->stage) {
    case 0:
        c->root = std::make_unique<QTemporaryDir>();
        c->child = std::make_unique<QProcess>();
        c->child->start(QStringLiteral("cp"), {QStringLiteral("-a"), base + QStringLiteral("/."), c->root->path()});
        break;
    case 1:
        if (c->child->exitCode() != 0) {
            c->verdict = QStringLiteral("the instrument could not be copied");
            c->stage = 4;
            return false;
        }
        c->child = std::make_unique<QProcess>();
        c->child->setProcessChannelMode(QProcess::MergedChannels);
        {
            QProcessEnvironment environment = ChildEnvironment(c->root->path(), "operation");
            environment.insert(QString::fromLatin1(RoadVariable), c->road);
            environment.insert(QString::fromLatin1(StepVariable), QString::number(int(c->step)));
            c->child->setProcessEnvironment(environment);
        }
        c->child->start(QCoreApplication::applicationFilePath(), QStringList());
        break;
    case 2:
        if (c->child->exitStatus() != QProcess::CrashExit) {
            c->verdict = QStringLiteral("the operation was not killed at its step (exit %1)").arg(c->child->exitCode());
            c->stage = 4;
            return false;
        }
        c->child = std::make_unique<QProcess>();
        c->child->setProcessChannelMode(QProcess::MergedChannels);
        c->child->setProcessEnvironment(ChildEnvironment(c->root->path(), "office"));
        c->child->start(QCoreApplication::applicationFilePath(), QStringList());
        break;
    case 3:
        if (c->child->exitStatus() != QProcess::NormalExit || c->child->exitCode() != 0)
            c->verdict = QStringLiteral("after the start and the office's road");
        c->stage = 4;
        c->child.reset();
        c->root.reset();
        return false;
    default:
        return false;
    }
    ++c->stage;
    return true;
}
}

class TestInterruptedSave : public QObject
{
    Q_OBJECT

private slots:
    // The instrument of every case, then every case, as many at once as the machine has
    // cores for (four at most); each case's slot below reads its outcome.
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run"))));
        QVERIFY(QDir().mkpath(DevicePath::Map(QStringLiteral("/sys/class/backlight/lcd-bl"))));
        QVERIFY(PrepareTheInstrument());
        const QString base = DevicePath::Map(QStringLiteral("/"));

        std::vector<std::unique_ptr<Case>> cases;
        for (const Road& road : Roads) {
            for (SaveStep step : road.steps) {
                auto c = std::make_unique<Case>();
                c->name = QStringLiteral("%1, %2").arg(QLatin1String(road.name), StepName(step));
                c->road = QLatin1String(road.name);
                c->step = step;
                cases.push_back(std::move(c));
            }
        }
        const int parallel = qBound(1, QThread::idealThreadCount(), 4);
        QElapsedTimer clock;
        clock.start();
        size_t next = 0;
        std::vector<Case*> running;
        while (next < cases.size() || !running.empty()) {
            while (int(running.size()) < parallel && next < cases.size()) {
                running.push_back(cases[next].get());
                Advance(cases[next++].get(), base);
            }
            for (auto it = running.begin(); it != running.end();) {
                if ((*it)->child)
                    (*it)->child->waitForFinished(20);
                if (!Advance(*it, base)) {
                    m_outcomes.insert((*it)->name, {(*it)->verdict, (*it)->output});
                    it = running.erase(it);
                } else {
                    ++it;
                }
            }
            QVERIFY2(clock.elapsed() < 240000, "the cases take too long");
        }
        qInfo("%d cases, %d at once: %lld ms", int(cases.size()), parallel, clock.elapsed());
    }

    void aPowerCutAtEachStep_data()
    {
        QTest::addColumn<QString>("name");
        for (const Road& road : Roads) {
            for (SaveStep step : road.steps) {
                const QString name = QStringLiteral("%1, %2").arg(QLatin1String(road.name), StepName(step));
                QTest::newRow(qPrintable(name)) << name;
            }
        }
    }

    void aPowerCutAtEachStep()
    {
        QFETCH(QString, name);
        QVERIFY(m_outcomes.contains(name));
        const QPair<QString, QByteArray> outcome = m_outcomes.value(name);
        QVERIFY2(outcome.first.isEmpty(), qPrintable(outcome.first + QLatin1Char('\n') + QString::fromUtf8(outcome.second)));
    }

private:
    QMap<QString, QPair<QString, QByteArray>> m_outcomes;
};

int main(int argc, char** argv)
{
    const QByteArray stage = qgetenv(StageVariable);
    if (!stage.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        if (stage == "operation")
            return RunOperation(qEnvironmentVariable(RoadVariable), SaveStep(qEnvironmentVariableIntValue(StepVariable)));
        return RunTheStartAndTheOffice();
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestRoot root;
    if (!root.IsValid())
        return 2;
    QApplication app(argc, argv);
    TestInterruptedSave test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_interruptedsave.moc"
