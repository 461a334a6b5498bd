// A REST request is whatever a client on the hotspot sends: any path after the route's
// prefix, any query string, any method and any body. The request processor gets it as the
// server hands it over (the route it matched, the method, the URI as the client wrote it
// and the whole body) and answers it against the program's own job, file, metadata and
// preference models on an instrument of its own. No request may crash, keep the storage
// lock or touch a file outside the data partition; every refusal is a JSON error body.
#include "DataChunk.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "FileManagerModel.h"
#include "JobManager.h"
#include "JobParserModel.h"
#include "MetadataManager.h"
#include "PathManager.h"
#include "PreferencesModel.h"
#include "RecordingViewManager.h"
#include "RestServerRequestObject.h"
#include "RestServerRequestProcessor.h"
#include "RestServerResponseObject.h"
#include "SyncfileModel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
void require(bool condition)
{
    if (!condition)
        abort();
}

struct Route
{
    RestServerRequestUri uri;
    const char* prefix; // what the server's pattern for the route matched
};
const Route Routes[] = {
    {RestServerRequestUri::Info, "/info"},
    {RestServerRequestUri::WorkflowWorkorders, "/api/workflow/v1/workorders"},
    {RestServerRequestUri::WorkflowList, "/api/workflow/v1/list"},
    {RestServerRequestUri::WorkflowTemplates, "/api/workflow/v1/templates"},
    {RestServerRequestUri::WorkflowActive, "/api/workflow/v1/active"},
    {RestServerRequestUri::WorkflowWorkorderById, "/api/workflow/v1/workorder/"},
    {RestServerRequestUri::SyncfilesPendingFiles, "/api/syncfiles/v1/pendingfiles"},
    {RestServerRequestUri::SyncfilesPendingFilesAll, "/api/syncfiles/v1/pendingfiles/all"},
    {RestServerRequestUri::SyncfilesMetadata, "/api/syncfiles/v1/metadata/"},
    {RestServerRequestUri::SyncfilesUserFilesByPath, "/api/syncfiles/v1/userfiles/"},
    {RestServerRequestUri::SyncfilesUserFiles, "/api/syncfiles/v1/userfiles"},
    {RestServerRequestUri::FilemgrUserFiles, "/api/filemgr/v2/userfiles"},
    {RestServerRequestUri::FilemgrUserMetadata, "/api/filemgr/v2/metadata/"},
    {RestServerRequestUri::FilemgrUserFilesByPath, "/api/filemgr/v2/userfiles/"},
    {RestServerRequestUri::TechInfo, "/api/v1/techinfo"},
};
const RestServerRequestMethod Methods[] = {RestServerRequestMethod::Get,   RestServerRequestMethod::Post,
                                           RestServerRequestMethod::Put,   RestServerRequestMethod::Patch,
                                           RestServerRequestMethod::Delete, RestServerRequestMethod::Other};

// A site work order and a path work order.
const char StoredJobs[] = R"json({"cdm": [
    {"workflow": {"workOrderId": "WO1", "type": "mobileJob", "date": "2019-03-05T08:30:00Z"},
     "jobModifiedOn": "2019-03-01T10:00:00Z",
     "tests": [{"type": "AntennaAlign", "testPlanIndex": 0,
                "configuration": {"siteId": "S1", "sector": "A", "antenna": "2"}}]},
    {"workflow": {"workOrderId": "WO2", "type": "mobileJob", "date": "2019-03-05T08:30:00Z"},
     "jobModifiedOn": "2019-03-01T10:00:00Z",
     "tests": [{"type": "MicrowaveAlign", "testPlanIndex": 0,
                "configuration": {"pathId": "P9", "units": "Meters (m)"}}]}]})json";

// Beside the data partition, where no request may reach.
const QByteArray Sentinel = "not for clients";

struct Instrument
{
    QTemporaryDir root;
    std::unique_ptr<PathManager> paths;
    FakeLogManager log;
    RecordingViewManager views;
    FakeApplicationModel application;
    std::unique_ptr<PreferencesModel> preferences;
    JobParserModel parser;
    class JobManager jobs; // "class": the screen of that name is an enumerator
    SyncfileModel syncfiles;
    FileManagerModel files;
    MetadataManager metadata;
    RestServerRequestProcessor processor;
    QString dataPartition;
    QString sentinelPath;
    QStringList databaseEntries;
    QStringList fixtureFiles;
};

Instrument* instrument = nullptr;

bool Put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same instrument before every request: the two work orders, none selected, a report
// folder with its reports and a user file, and nothing else on the data partition.
void Reset()
{
    Instrument& self = *instrument;
    QDir(self.dataPartition).removeRecursively();
    for (int folder : {0, 2, 9, 11})
        self.paths->GetDirectory(folder).mkpath(QStringLiteral("."));
    require(Put(self.paths->GetDirectory(12).filePath(QStringLiteral("tarvell-jobs.json")), StoredJobs));
    const QDir reports = self.paths->GetDirectory(2);
    require(Put(reports.filePath(QStringLiteral("S1/S1-A-Report.pdf")), "%PDF-1.4\n"));
    require(Put(reports.filePath(QStringLiteral("S1/S1-A-Report.csv")), "Site,Sector\nS1,A\n"));
    require(Put(reports.filePath(QStringLiteral("S1/S1-A-2-WO1-A-Report.json")),
                R"({"tests": [{"results": {"status": "pass"}}]})"));
    require(Put(self.dataPartition + QStringLiteral("/notes/site.txt"), "ladder at the back"));
    self.fixtureFiles = QStringList{reports.filePath(QStringLiteral("S1/S1-A-Report.pdf")),
                                    reports.filePath(QStringLiteral("S1/S1-A-Report.csv")),
                                    reports.filePath(QStringLiteral("S1/S1-A-2-WO1-A-Report.json")),
                                    self.dataPartition + QStringLiteral("/notes/site.txt")};
    self.jobs.ReloadJobs();
    self.jobs.ClearSelectedJob();
    self.views.calls.clear();
    self.log.errors.clear();
    self.log.appended.clear();
}
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // A stand-in root of our own: nothing of the host is touched.
    static Instrument self;
    instrument = &self;
    if (!self.root.isValid())
        abort();
    qputenv("TARVELL_ROOT", self.root.path().toLocal8Bit());
    QDir().mkpath(self.root.path() + QStringLiteral("/var/run"));
    self.paths = std::make_unique<PathManager>();
    self.preferences = std::make_unique<PreferencesModel>();
    FakeApplicationModel& app = self.application;
    app.pathManager = self.paths.get();
    app.logManager = &self.log;
    app.viewManager = &self.views;
    app.preferencesModel = self.preferences.get();
    app.jobParserModel = &self.parser;
    app.jobManager = &self.jobs;
    app.syncfileModel = &self.syncfiles;
    app.fileManagerModel = &self.files;
    app.metadataManager = &self.metadata;
    app.versionString = QStringLiteral("2.12.15");
    self.parser.Construct(&app);
    self.jobs.Construct(&app);
    self.syncfiles.Construct(&app);
    self.files.Construct(&app);
    self.metadata.Construct(&app);
    self.processor.Construct(&app);

    self.dataPartition = self.paths->GetDirectory(9).absolutePath();
    self.sentinelPath = self.paths->GetDirectory(1).filePath(QStringLiteral("sentinel.db"));
    if (!Put(self.sentinelPath, Sentinel))
        abort();
    Reset();
    self.databaseEntries = self.paths->GetDirectory(1).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte chooses the route, the second the method, whether the URI starts
    // with the route's own prefix (as the server's patterns make it) and whether the
    // instrument's root follows it (file paths are absolute, and this instrument's root is
    // a folder of its own); the URI runs to the first line feed, the body is the rest.
    if (size < 2 || size > 65536)
        return 0;
    const Route& route = Routes[data[0] % (sizeof Routes / sizeof Routes[0])];
    const RestServerRequestMethod method = Methods[(data[1] & 7) % 6];
    const bool prefixed = !(data[1] & 8);
    const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t lineEnd = rest.find('\n');
    std::string uri = rest.substr(0, lineEnd);
    const QByteArray body = lineEnd == std::string::npos ? QByteArray()
                                                         : QByteArray(rest.data() + lineEnd + 1, int(rest.size() - lineEnd - 1));
    if (data[1] & 16)
        uri = instrument->root.path().toStdString() + uri;
    if (prefixed)
        uri = route.prefix + uri;

    Reset();
    // The URI reaches the program as a C string, as the server hands it over.
    RestServerRequestObject request(route.uri, method, new DataChunk(body, true), uri.c_str());
    request.SetSequence(1);
    std::unique_ptr<RestServerResponseObject> reply(instrument->processor.ProcessRequest(&request));

    require(reply != nullptr);
    const int code = reply->ResponseCode();
    require(code == 200 || code == 400 || code == 404 || code == 405 || code == 500);
    if (code != 200) {
        const QJsonObject error = QJsonDocument::fromJson(reply->ResponseDataChunk()->Data()).object();
        require(error.value(QStringLiteral("errorMessage")).isString() && !reply->DownloadRequired());
    }
    require(!instrument->paths->IsStorageLocked());
    // Only a delete removes a file, and only the one it names.
    int removed = 0;
    for (const QString& path : instrument->fixtureFiles)
        removed += QFileInfo::exists(path) ? 0 : 1;
    require(removed == 0 || (removed == 1 && method == RestServerRequestMethod::Delete));
    require(Read(instrument->sentinelPath) == Sentinel);
    require(instrument->paths->GetDirectory(1).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
            == instrument->databaseEntries);
    return 0;
}
