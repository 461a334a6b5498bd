/*
 * Runs the work-order routes against a real server that RestServerFixture starts once for the
 * whole run. UseJobModels plugs the program's job parser, job manager and metadata manager into
 * the fixture's application. init points that application back at its built-in job list and clears
 * the log and screen state before each test. cleanup drops the real models and wipes the template,
 * jobs and report folders, so each test lays down its own files. Requests go over HTTP through the
 * fixture or curl, or straight to a RestServerRequestProcessor where the server's timing must stay
 * out of the way. Tests then compare reply bodies byte for byte, the jobs file on disk, the listed
 * jobs and the logged errors.
 */
#include "AlignmentSettings.h"
#include "DataChunk.h"
#include "DevicePath.h"
#include "FileSizeLimit.h"
#include "NumericSetting.h"
#include "OutsideJson.h"
#include "RestServerFixture.h"
#include "RestServerRequestObject.h"
#include "RestServerResponseObject.h"
#include "TarvellScreen.h"
#include "TarvellTest.h"
#include "TestRoot.h"
#include "CdmFileNames.h"
#include "IPreferencesModel.h"
#include "ITextSetting.h"
#include "INumericSetting.h"
#include "JobParserModel.h"
#include "MetadataManager.h"
#include "QtJsonReference.h"
#include "Job.h"
#include "JobManager.h"
#include "JobsFile.h"
#include "RestServerModel.h"
#include "RestServerRequestProcessor.h"

#include <QProcess>

#include <csignal>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{
// The Content-Type that every JSON reply carries, error replies included.
const QByteArray Json = "application/json; charset=utf-8";

// Builds the indented body the server sends for an error: for "Job not found" it is an opening
// brace, one four-space-indented errorMessage line, a closing brace and a trailing newline.
QByteArray ErrorBody(const char* message)
{
    return QByteArray("{\n    \"errorMessage\": \"") + message + "\"\n}\n";
}

namespace JobsFixtureFree
{
// Creates the parent folders first, since mapped device paths under the test root may not exist
// yet; returns false if the open fails or fewer bytes are written than given.
inline bool Put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
// A missing or unreadable file reads as an empty array, so "no jobs file" compares equal before
// and after a request.
inline QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

// Same steps as JobsFixtureFree::Put; used for the template and report files.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A body that is not a JSON object gives an empty object, so its keys then read as undefined
// values.
QJsonObject Parse(const QByteArray& body)
{
    return QJsonDocument::fromJson(body).object();
}

// A site work order as the office sends it.
QJsonObject SiteWorkOrder(const char* id, const char* modified, double azimuth = 120.5)
{
    // One AntennaAlign test at plan index 0 for site S1, sector A, antenna 1; only the id, the
    // modified time and the azimuth vary between calls.
    return QJsonObject{
        {"jobModifiedOn", modified},
        {"workflow", QJsonObject{{"workOrderId", id}, {"type", "siteJob"}, {"date", "2019-03-05T08:30:00Z"},
                                 {"techInfo", QJsonObject{{"techId", "T-9"}}}}},
        {"tests", QJsonArray{QJsonObject{
                      {"type", "AntennaAlign"},
                      {"testPlanIndex", 0},
                      {"configuration", QJsonObject{{"siteId", "S1"}, {"sector", "A"}, {"antenna", "1"},
                                                    {"target", QJsonObject{{"azimuth", azimuth}, {"tilt", -2},
                                                                           {"roll", 0.25}}}}}}}}};
}

// Wraps the work orders under "cdm" in compact form, the body shape the workorders route takes.
QByteArray Upload(const QJsonArray& workOrders)
{
    return QJsonDocument(QJsonObject{{"cdm", workOrders}}).toJson(QJsonDocument::Compact);
}

// A push of the usual work order of two tests with one member more: zeros in an array
// nested `depth` deep, as many as given or as the office's largest body holds.
QByteArray PushOfZeros(int depth, int count = -1)
{
    // Work order W9 gets a second test that copies the first except for antenna 2 and plan index
    // 1, so it lists two tasks.
    QJsonObject order = SiteWorkOrder("W9", "2021-01-01T00:00:00Z");
    QJsonArray tests = order.value("tests").toArray();
    QJsonObject second = tests.first().toObject();
    QJsonObject configuration = second.value("configuration").toObject();
    configuration.insert("antenna", "2");
    second.insert("configuration", configuration);
    second.insert("testPlanIndex", 1);
    tests.append(second);
    order.insert("tests", tests);
    // A one-character placeholder; once serialised as "@" with its quotes, it marks where the
    // nested zeros go.
    order.insert("padding", "@");
    QByteArray body = Upload(QJsonArray{order});
    // Room left in one server chunk: the quoted placeholder's 3 bytes are dropped by the
    // replacement, and the brackets take 2*depth bytes. For example, a body of B bytes with depth
    // 2 leaves ChunkSize - (B - 3) - 4.
    const qint64 room = RestServerModel::ChunkSize - (body.size() - 3) - 2 * depth;
    // Count zeros take 2*count-1 bytes: count-1 copies of "0," and a final "0". With count -1 the
    // room is filled: a room of 11 gives (11-1)/2 = 5 copies of "0," plus "0", exactly 11 bytes.
    const QByteArray zeros = QByteArray("0,").repeated(count < 0 ? int((room - 1) / 2) : count - 1) + "0";
    // The quoted placeholder becomes a bare array nested depth deep; with depth 2 and count 2,
    // padding reads [[0,0]].
    return body.replace("\"@\"", QByteArray(depth, '[') + zeros + QByteArray(depth, ']'));
}

}

// The work-order routes over a real server: the list, the templates, the active work
// order and one work order, with their error replies.
class tst_RestWorkflowRoutes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void listsTheJobsWithTheirTimes();
    void templatesComeSystemFirstInNameOrder();
    void userTemplatesNeedTheStorage();
    void templatesReplyIsBoundedInTotal();
    void activeWorkOrderIsReadAndChanged();
    void activeWorkOrderChangeEndsTheAlignment();
    void errorReplies_data();
    void errorReplies();
    void imagesAreStrippedFromResults();
    void infoDescribesTheApiAndTheInstrument();
    void importedWorkOrdersAreListedAndServedWithoutImages();
    void emptyCdmClearsTheWorkOrders();
    void listsWithoutWorkOrdersLeaveNoJobsFile_data();
    void listsWithoutWorkOrdersLeaveNoJobsFile();
    void bodyCutShortImportsNothing_data();
    void bodyCutShortImportsNothing();
    void pushesAreStoredOnlyWhereTheyReadBack_data();
    void pushesAreStoredOnlyWhereTheyReadBack();

private:
    // The program's job parser, job manager and metadata manager behind the server.
    void UseJobModels()
    {
        // Each model is constructed against the fixture's application before the application is
        // pointed at it. cleanup points the job manager back at the built-in list and clears the
        // parser before these pointers are reset.
        m_parser = std::make_unique<JobParserModel>();
        m_parser->Construct(&m_fixture->app);
        m_manager = std::make_unique<class JobManager>();
        m_manager->Construct(&m_fixture->app);
        m_metadata = std::make_unique<MetadataManager>();
        m_metadata->Construct(&m_fixture->app);
        m_fixture->app.jobParserModel = m_parser.get();
        m_fixture->app.jobManager = m_manager.get();
        m_fixture->app.metadataManager = m_metadata.get();
    }
    // The jobs file lives in directory 12 of the fixture's paths; tests read it raw to see whether
    // a route rewrote it.
    QString JobsPath() const { return m_fixture->paths->GetDirectory(12).filePath(QStringLiteral("tarvell-jobs.json")); }
    // The ids come in the job manager's list order, which the expected lists depend on.
    QStringList ListedIds()
    {
        QStringList ids;
        for (IJob* job : *m_manager->Jobs())
            ids << job->WorkOrderId();
        return ids;
    }
    // Returns null when no listed job has that id, so comparing it with SelectedJob fails as a
    // plain mismatch.
    IJob* Listed(const QString& id)
    {
        for (IJob* job : *m_manager->Jobs()) {
            if (job->WorkOrderId() == id)
                return job;
        }
        return nullptr;
    }
    // Only the messages of the fake log's errors, in the order they were logged; init and several
    // tests clear the log first.
    QStringList LoggedErrors() const
    {
        QStringList logged;
        for (const FakeLogManager::ErrorEntry& entry : m_fixture->app.log.errors)
            logged << entry.message;
        return logged;
    }

    std::unique_ptr<JobParserModel> m_parser;
    // The enumerator of the job manager's screen hides the class's plain name here.
    std::unique_ptr<class JobManager> m_manager;
    std::unique_ptr<MetadataManager> m_metadata;

    // One server and its fake application for the whole run: created in initTestCase and destroyed
    // in cleanupTestCase.
    std::unique_ptr<RestServerFixture> m_fixture;
};

void tst_RestWorkflowRoutes::initTestCase()
{
    // One server for every test; each test starts from the same state of its models.
    QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run")));
    m_fixture = std::make_unique<RestServerFixture>();
    // The mapped /var/run folder is created just above because userTemplatesNeedTheStorage writes
    // its lock file there. If the server does not start, initTestCase fails and no test runs.
    QVERIFY(m_fixture->Start());
}

void tst_RestWorkflowRoutes::cleanupTestCase()
{
    m_fixture.reset();
}

void tst_RestWorkflowRoutes::init()
{
    GuiTestApplicationModel& app = m_fixture->app;
    // Each test starts on the fixture's built-in job list with no parser or metadata manager;
    // tests that need real work orders call UseJobModels.
    app.jobManager = &app.jobs;
    app.jobParserModel = nullptr;
    app.metadataManager = nullptr;
    // The aligner starts outside job mode, the main menu is shown and the show-tasks count is
    // zero, so each test counts only what its own requests trigger.
    app.aligner.jobMode = false;
    app.log.errors.clear();
    m_fixture->views.current = TarvellScreen::MainMenu;
    m_fixture->showTasks.executions = 0;
}

void tst_RestWorkflowRoutes::cleanup()
{
    // The application is pointed back at its own list before the real manager is destroyed by the
    // reset below.
    m_fixture->app.jobManager = &m_fixture->app.jobs;
    m_fixture->app.jobParserModel = nullptr;
    m_manager.reset();
    m_parser.reset();
    m_metadata.reset();
    // Removes the storage lock that userTemplatesNeedTheStorage writes, so later template requests
    // find the storage available.
    QFile::remove(DevicePath::Map(QStringLiteral("/var/run/inotify-msd-lock")));
    // Every test lays down its own templates and work orders.
    for (const char* folder : {"/etc/templates", "/opt/tarvell/backed/templates", "/opt/tarvell/database/jobs",
                               "/opt/tarvell/backed/reports"}) {
        // Each folder is emptied and then made again, so the paths exist but hold nothing.
        QDir(DevicePath::Map(QString::fromLatin1(folder))).removeRecursively();
        QDir().mkpath(DevicePath::Map(QString::fromLatin1(folder)));
    }
}

void tst_RestWorkflowRoutes::listsTheJobsWithTheirTimes()
{
    UseJobModels();
    QVERIFY(m_parser->ImportJobs(QJsonArray{SiteWorkOrder("W1", "2019-03-01T10:00:00Z"),
                                            SiteWorkOrder("W2", "2020-12-31T23:59:58Z")}));
    // The manager's list is read again after each import and before the route is asked.
    m_manager->ReloadJobs();
    const HttpReply reply = m_fixture->Get("/api/workflow/v1/list");
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.Header("Content-Type"), Json);
    // Exact bytes pin the four-space indentation and the key order inside each entry: modifiedTime
    // before workOrderId.
    QCOMPARE(reply.body, QByteArray(R"({
    "workOrderIds": [
        "W1",
        "W2"
    ],
    "workOrderInfo": [
        {
            "modifiedTime": "2019-03-01T10:00:00Z",
            "workOrderId": "W1"
        },
        {
            "modifiedTime": "2020-12-31T23:59:58Z",
            "workOrderId": "W2"
        }
    ]
}
)"));

    // After an empty import both arrays are still present, only empty.
    QVERIFY(m_parser->ImportJobs(QJsonArray()));
    m_manager->ReloadJobs();
    const QJsonObject empty = Parse(m_fixture->Get("/api/workflow/v1/list").body);
    QCOMPARE(empty.value("workOrderIds").toArray(), QJsonArray());
    QCOMPARE(empty.value("workOrderInfo").toArray(), QJsonArray());
}

void tst_RestWorkflowRoutes::templatesComeSystemFirstInNameOrder()
{
    // Directory 10 is read as the system template folder and directory 11 as the user one; system
    // entries must come first.
    const QString system = m_fixture->paths->GetDirectory(10).absolutePath();
    const QString user = m_fixture->paths->GetDirectory(11).absolutePath();
    QVERIFY(WriteFile(system + "/b.json", R"({"cdm": [{"id": "b1"}]})"));
    // The number 5 in this cdm checks how an entry that is not an object is shown.
    QVERIFY(WriteFile(system + "/a.json", R"({"cdm": [{"id": "a1"}, {"id": "a2"}, 5]})"));
    // Three files that must add nothing: one that is not JSON, one whose cdm is an object, and one
    // without the .json suffix.
    QVERIFY(WriteFile(system + "/c.json", "not json"));
    QVERIFY(WriteFile(system + "/d.json", R"({"cdm": {"id": "d1"}})"));
    QVERIFY(WriteFile(system + "/e.txt", R"({"cdm": [{"id": "e1"}]})"));
    QVERIFY(WriteFile(user + "/0.json", R"({"cdm": [{"id": "u1"}]})"));
    // The padding alone holds MaximumValues plus one zeros, so the whole file is dropped even
    // though its cdm is valid.
    QVERIFY(WriteFile(user + "/1.json", R"({"cdm": [{"id": "u2"}], "padding": [)" +
                                            QByteArray("0,").repeated(int(OutsideJson::MaximumValues)) + "0]}"));

    const HttpReply reply = m_fixture->Get("/api/workflow/v1/templates");
    QCOMPARE(reply.status, 200);
    const QJsonArray templates = Parse(reply.body).value("templates").toArray();
    QStringList ids;
    // toString's default turns the empty object made for the 5 into the marker "{}".
    for (const QJsonValue entry : templates)
        ids.append(entry.toObject().value("id").toString(QStringLiteral("{}")));
    // A non-object entry becomes an empty object; files that do not parse (or hold more
    // values than any work order), whose "cdm" is no array or that are no ".json" add
    // nothing.
    QCOMPARE(ids, (QStringList{"a1", "a2", "{}", "b1", "u1"}));
    // Reading the templates must leave the storage unlocked.
    QVERIFY(!m_fixture->paths->IsStorageLocked());
}

void tst_RestWorkflowRoutes::templatesReplyIsBoundedInTotal()
{
    // Template files of 150 KB whose work orders take 10 MB each in the reply, a line of
    // some 400 bytes for each of their zeros: three of them fill it.
    const QString system = m_fixture->paths->GetDirectory(10).absolutePath();
    const QString user = m_fixture->paths->GetDirectory(11).absolutePath();
    // Each file holds one work order with 25000 zeros nested 100 deep; the indented reply spends a
    // long line on each zero, so a 150 KB file grows to about 10 MB.
    const auto workOrder = [](const char* id) {
        return QByteArray(R"({"cdm": [{"id": ")") + id + R"(", "zeros": )" + QByteArray(100, '[') +
               QByteArray("0,").repeated(24999) + "0" + QByteArray(100, ']') + "}]}";
    };
    QVERIFY(WriteFile(system + "/s.json", R"({"cdm": [{"id": "s"}]})"));
    // Four large user files a to d, then a small e.json that also falls after the bound because it
    // comes later in name order.
    for (const char* id : {"a", "b", "c", "d"})
        QVERIFY(WriteFile(user + "/" + id + ".json", workOrder(id)));
    QVERIFY(WriteFile(user + "/e.json", R"({"cdm": [{"id": "e"}]})"));

    const HttpReply reply = m_fixture->Get("/api/workflow/v1/templates");
    QCOMPARE(reply.status, 200);
    // The bound applies to the whole reply, not to each file.
    QVERIFY2(reply.body.size() <= RestServerRequestProcessor::MaximumTemplatesReplyBytes,
             qPrintable(QString::number(reply.body.size())));
    QStringList ids;
    for (const QJsonValue entry : Parse(reply.body).value("templates").toArray())
        ids.append(entry.toObject().value("id").toString());
    // In name order up to the bound; the file that would pass it and those after it are
    // left out, with one line.
    QCOMPARE(ids, (QStringList{"s", "a", "b", "c"}));
    // One error line names the first file left out and how many files were skipped: d.json and
    // e.json make 2. The user folder's absolute path is used so the message matches however that
    // path is mapped.
    QCOMPARE(LoggedErrors(), QStringList{QStringLiteral("2 template files left out of the reply from %1/d.json on: "
                                                        "it would pass 33554432 bytes")
                                             .arg(QFileInfo(user).absoluteFilePath())});
    QVERIFY(!m_fixture->paths->IsStorageLocked());
}

void tst_RestWorkflowRoutes::userTemplatesNeedTheStorage()
{
    // The same file name in both folders; while the storage is exported only the system one may be
    // served.
    QVERIFY(WriteFile(m_fixture->paths->GetDirectory(10).absolutePath() + "/a.json", R"({"cdm": [{"id": "s"}]})"));
    QVERIFY(WriteFile(m_fixture->paths->GetDirectory(11).absolutePath() + "/a.json", R"({"cdm": [{"id": "u"}]})"));
    // The data partition is exported as mass storage.
    QVERIFY(WriteFile(DevicePath::Map(QStringLiteral("/var/run/inotify-msd-lock")), ""));
    // The lock file alone makes the paths report the storage as unavailable.
    QVERIFY(!m_fixture->paths->IsStorageAvailable());

    const QJsonArray templates = Parse(m_fixture->Get("/api/workflow/v1/templates").body).value("templates").toArray();
    // Only the system template comes back, with status 200 and no error.
    QCOMPARE(templates, (QJsonArray{QJsonObject{{"id", "s"}}}));
}

void tst_RestWorkflowRoutes::activeWorkOrderIsReadAndChanged()
{
    UseJobModels();
    QVERIFY(m_parser->ImportJobs(QJsonArray{SiteWorkOrder("W1", "2019-03-01T10:00:00Z"),
                                            SiteWorkOrder("W2", "2020-12-31T23:59:58Z")}));
    m_manager->ReloadJobs();
    // With nothing selected the id is an empty string, not null or missing.
    QCOMPARE(m_fixture->Get("/api/workflow/v1/active").body, QByteArray("{\n    \"activeWorkOrderId\": \"\"\n}\n"));

    // The extra member "note" shows that the reply echoes the whole request, not only the id.
    const QByteArray body = R"({"activeWorkOrderId":"W2","note":[1,2]})";
    const HttpReply put = m_fixture->Send(HttpTestClient::Request("PUT", "/api/workflow/v1/active", body));
    QCOMPARE(put.status, 200);
    QCOMPARE(put.Header("Content-Type"), Json);
    // The request's own document comes back, indented.
    QCOMPARE(put.body, QJsonDocument::fromJson(body).toJson(QJsonDocument::Indented));
    QCOMPARE(m_manager->SelectedJob(), Listed(QStringLiteral("W2")));
    // Selecting a new work order runs the show-tasks step exactly once.
    QCOMPARE(m_fixture->showTasks.executions, 1);
    QCOMPARE(m_fixture->Get("/api/workflow/v1/active").body,
             QByteArray("{\n    \"activeWorkOrderId\": \"W2\"\n}\n"));

    // Choosing the active work order again runs nothing.
    m_fixture->Send(HttpTestClient::Request("PUT", "/api/workflow/v1/active", body));
    // A second PUT of W2 leaves the count at one.
    QCOMPARE(m_fixture->showTasks.executions, 1);
    QCOMPARE(m_manager->SelectedJob(), Listed(QStringLiteral("W2")));

    // An upload reloads the list; the active work order stays chosen.
    QCOMPARE(m_fixture->Send(HttpTestClient::Request("POST", "/api/workflow/v1/workorders",
                                                     Upload(QJsonArray{SiteWorkOrder("W2", "2021-01-01T00:00:00Z")})))
                 .body,
             QByteArray("{\n}\n"));
    // Only W2 remains, because an upload replaces every stored work order.
    QCOMPARE(ListedIds(), QStringList{"W2"});
    QCOMPARE(m_fixture->Get("/api/workflow/v1/active").body,
             QByteArray("{\n    \"activeWorkOrderId\": \"W2\"\n}\n"));
}

void tst_RestWorkflowRoutes::activeWorkOrderChangeEndsTheAlignment()
{
    UseJobModels();
    QVERIFY(m_parser->ImportJobs(QJsonArray{SiteWorkOrder("W1", "2019-03-01T10:00:00Z"),
                                            SiteWorkOrder("W2", "2020-12-31T23:59:58Z")}));
    m_manager->ReloadJobs();
    QCOMPARE(ListedIds(), (QStringList{"W1", "W2"}));
    // W1 is selected directly through the manager, so no show-tasks run is counted for it.
    QVERIFY(m_manager->SelectJob(Listed(QStringLiteral("W1"))));

    // An unknown work order keeps the selection.
    QCOMPARE(m_fixture->Send(HttpTestClient::Request("PUT", "/api/workflow/v1/active",
                                                     R"({"activeWorkOrderId": "W9"})"))
                 .body,
             ErrorBody("WorkOrder not found"));
    QCOMPARE(m_manager->SelectedJob(), Listed(QStringLiteral("W1")));

    // W1 is being aligned on the alignment screen with its own settings.
    IPreferencesModel* preferences = m_fixture->app.preferencesModel;
    // A job-specific azimuth threshold of 0.25 is applied to the preferences, as an aligned work
    // order would have it.
    AlignmentSettings jobSettings;
    jobSettings.AzimuthThreshold()->SetValue(0.25);
    preferences->ApplyAlignmentSettings(&jobSettings);
    QCOMPARE(preferences->GetAzimuthThresholdSetting()->GetValue(), 0.25);
    // Job mode is on and the alignment screen is shown, as while a work order is being aligned.
    m_fixture->app.aligner.jobMode = true;
    m_fixture->views.current = TarvellScreen::Alignment;

    const HttpReply put = m_fixture->Send(
        HttpTestClient::Request("PUT", "/api/workflow/v1/active", R"({"activeWorkOrderId": "W2"})"));
    QCOMPARE(put.status, 200);
    // Changing the active work order puts the threshold back to 1.0, leaves job mode and runs
    // show-tasks once.
    QCOMPARE(preferences->GetAzimuthThresholdSetting()->GetValue(), 1.0);
    QVERIFY(!m_fixture->app.aligner.jobMode);
    QCOMPARE(m_fixture->showTasks.executions, 1);
    QCOMPARE(m_manager->SelectedJob(), Listed(QStringLiteral("W2")));
    QCOMPARE(m_fixture->Get("/api/workflow/v1/active").body,
             QByteArray("{\n    \"activeWorkOrderId\": \"W2\"\n}\n"));
}

void tst_RestWorkflowRoutes::errorReplies_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("importFails");
    QTest::addColumn<QByteArray>("reply");

    const QByteArray methodNotAllowed = ErrorBody("Method not allowed");
    const QByteArray workOrderNotFound = ErrorBody("WorkOrder not found");
    const QByteArray active = "/api/workflow/v1/active";
    const QByteArray workOrders = "/api/workflow/v1/workorders";
    const QByteArray workOrder = "/api/workflow/v1/workorder/";

    // Routes that only read answer any other method with the same error body.
    QTest::newRow("info written to") << QByteArray("PUT") << QByteArray("/info") << QByteArray("{}") << false
                                     << methodNotAllowed;
    QTest::newRow("list written to") << QByteArray("POST") << QByteArray("/api/workflow/v1/list") << QByteArray()
                                     << false << methodNotAllowed;
    QTest::newRow("templates removed") << QByteArray("DELETE") << QByteArray("/api/workflow/v1/templates")
                                       << QByteArray() << false << methodNotAllowed;
    QTest::newRow("work orders read") << QByteArray("GET") << workOrders << QByteArray() << false << methodNotAllowed;
    // A body that does not parse, or an empty one, gets "Method not allowed" on this route rather
    // than the cdm error.
    QTest::newRow("work orders not JSON") << QByteArray("POST") << workOrders << QByteArray("{\"cdm\": [") << false
                                          << methodNotAllowed;
    QTest::newRow("work orders empty") << QByteArray("POST") << workOrders << QByteArray() << false
                                       << methodNotAllowed;
    // Parsed JSON without a top-level object holding cdm gets "No cdm property present"; a
    // top-level array is answered the same way.
    QTest::newRow("work orders without cdm") << QByteArray("POST") << workOrders << QByteArray(R"({"jobs": []})")
                                             << false << ErrorBody("No cdm property present");
    QTest::newRow("work orders as a list") << QByteArray("POST") << workOrders << QByteArray(R"([{"cdm": []}])")
                                           << false << ErrorBody("No cdm property present");
    // The import replaces every stored work order: a "cdm" that is no list must not wipe them.
    const struct
    {
        const char* name;
        const char* cdm;
    } notLists[] = {{"text", R"("W1")"},
                    {"one work order", R"({"workflow": {"workOrderId": "W3"}})"},
                    {"null", "null"},
                    {"number", "0"},
                    // Lists that hold no work orders: every stored one would be replaced by
                    // nameless invalid ones.
                    {"list of a number and a text", R"([5, "x"])"},
                    {"list of numbers", "[1, 2]"},
                    {"list of a null", "[null]"},
                    {"list of a work order and a number", R"([{"workflow": {"workOrderId": "W3"}}, 7])"}};
    // Each case becomes its own row named after it, and every one expects the cdm error.
    for (const auto& notList : notLists) {
        QTest::addRow("work orders with cdm a %s", notList.name)
            << QByteArray("POST") << workOrders << QByteArray(R"({"cdm": )") + notList.cdm + "}" << false
            << ErrorBody("No cdm property present");
    }
    // A valid one-entry cdm that fails only because the jobs file cannot be written; errorReplies
    // applies the file size limit for this row.
    QTest::newRow("import fails") << QByteArray("POST") << workOrders << QByteArray(R"({"cdm": [{}]})") << true
                                  << ErrorBody("Error in request handler");
    QTest::newRow("active removed") << QByteArray("DELETE") << active << QByteArray() << false << methodNotAllowed;
    QTest::newRow("active unknown") << QByteArray("PUT") << active << QByteArray(R"({"activeWorkOrderId": "W9"})")
                                    << false << workOrderNotFound;
    // Any body that yields no text id, including one that is not JSON, is answered as not found.
    QTest::newRow("active not JSON") << QByteArray("PUT") << active << QByteArray("xx") << false << workOrderNotFound;
    QTest::newRow("active without id") << QByteArray("PUT") << active << QByteArray("{}") << false
                                       << workOrderNotFound;
    QTest::newRow("active id not text") << QByteArray("PUT") << active << QByteArray(R"({"activeWorkOrderId": 1})")
                                        << false << workOrderNotFound;
    // A body of 20 KB that would come back as 8 MB, its zeros nested a thousand deep.
    QTest::newRow("active echo past the longest body")
        << QByteArray("PUT") << active
        << QByteArray(R"({"activeWorkOrderId": "W2", "note": )") + QByteArray(1000, '[') +
               QByteArray("0,").repeated(1999) + "0" + QByteArray(1000, ']') + "}"
        << false << workOrderNotFound;
    // Only a single segment after workorder/ is taken as an id; a deeper path or an empty one is
    // an invalid URI.
    QTest::newRow("work order two levels down") << QByteArray("GET") << QByteArray(workOrder + "W1/files")
                                                << QByteArray() << false << ErrorBody("Inavlid URI");
    QTest::newRow("work order without id") << QByteArray("GET") << workOrder << QByteArray() << false
                                           << ErrorBody("Inavlid URI");
    QTest::newRow("work order unknown") << QByteArray("GET") << QByteArray(workOrder + "W9") << QByteArray() << false
                                        << ErrorBody("Job not found");
    QTest::newRow("work order written to") << QByteArray("PUT") << QByteArray(workOrder + "W1") << QByteArray("{}")
                                           << false << methodNotAllowed;
    // attachment takes only POST. Even then a known work order is refused, while an unknown one is
    // first reported as not found.
    QTest::newRow("attachment read") << QByteArray("GET") << QByteArray(workOrder + "W1/attachment") << QByteArray()
                                     << false << methodNotAllowed;
    QTest::newRow("attachment to a known work order") << QByteArray("POST") << QByteArray(workOrder + "W1/attachment")
                                                      << QByteArray("x") << false << ErrorBody("Not allowed");
    QTest::newRow("attachment to an unknown work order")
        << QByteArray("POST") << QByteArray(workOrder + "W9/attachment") << QByteArray("x") << false
        << ErrorBody("Job not found");
}

void tst_RestWorkflowRoutes::errorReplies()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, importFails);
    QFETCH(QByteArray, reply);

    UseJobModels();
    // Two stored work orders, W1 active.
    QVERIFY(m_parser->ImportJobs(QJsonArray{SiteWorkOrder("W1", "2019-03-01T10:00:00Z"),
                                            SiteWorkOrder("W2", "2020-12-31T23:59:58Z")}));
    m_manager->ReloadJobs();
    // W1 is selected so the checks can show that no error reply changes the selection.
    QVERIFY(m_manager->SelectJob(Listed(QStringLiteral("W1"))));
    IJob* const active = m_manager->SelectedJob();
    // Snapshots of the list's pointers, the raw jobs file and the log are taken after setup, so
    // the checks below see only the request's effects.
    const QVector<IJob*> listed = *m_manager->Jobs();
    const QByteArray stored = JobsFixtureFree::Read(JobsPath());
    m_fixture->app.log.errors.clear();

    HttpReply answer;
    {
        // A full partition: the jobs file cannot be written.
        std::unique_ptr<FileSizeLimit> full(importFails ? new FileSizeLimit(1) : nullptr);
        // FileSizeLimit(1) is held only around the request, so the setup's write and the later
        // reads are not affected; Active confirms that the limit was set.
        QVERIFY(!full || full->Active());
        answer = m_fixture->Send(HttpTestClient::Request(method, path, body));
    }
    // Errors travel as JSON bodies with HTTP status 200.
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.Header("Content-Type"), Json);
    QCOMPARE(answer.body, reply);
    // Nothing changed on the instrument: the same list, not reloaded, W1 still active.
    QCOMPARE(m_manager->SelectedJob(), active);
    QCOMPARE(*m_manager->Jobs(), listed);
    QCOMPARE(JobsFixtureFree::Read(JobsPath()), stored);
    QCOMPARE(m_fixture->showTasks.executions, 0);
    // Only the failed write logs an error; every other row logs nothing.
    QCOMPARE(LoggedErrors(),
             importFails ? QStringList{QStringLiteral("Failed to update jobs on filesystem")} : QStringList());
}

void tst_RestWorkflowRoutes::imagesAreStrippedFromResults()
{
    const QJsonObject stored = QJsonDocument::fromJson(R"({
        "workflow": {"workOrderId": "W1"},
        "tests": [
            {"type": "AntennaAlign", "results": {"data": {"imageData": "AAAA", "azimuth": 10.5}, "status": "PASS"}},
            {"type": "AntennaAlign", "results": {"status": "NONE"}},
            {"type": "AntennaAlign"},
            7
        ]
    })").object();
    // StripCdmImage returns a changed copy: only imageData under results.data is removed, and
    // every other member stays.
    const QJsonObject stripped = RestServerRequestProcessor::StripCdmImage(stored);
    const QJsonArray tests = stripped.value("tests").toArray();
    // Tests without results, and entries that are not objects such as the 7, pass through
    // unchanged, which keeps the count at 4.
    QCOMPARE(tests.size(), 4);
    const QJsonObject first = tests.at(0).toObject().value("results").toObject();
    QCOMPARE(first.value("data").toObject(), (QJsonObject{{"azimuth", 10.5}}));
    QCOMPARE(first.value("status").toString(), QStringLiteral("PASS"));
    QCOMPARE(tests.at(1), stored.value("tests").toArray().at(1));
    QCOMPARE(tests.at(2), stored.value("tests").toArray().at(2));
    QCOMPARE(tests.at(3), QJsonValue(7));
    QCOMPARE(stripped.value("workflow"), stored.value("workflow"));
    // The caller's copy keeps its pictures.
    QVERIFY(stored.value("tests").toArray().at(0).toObject().value("results").toObject().value("data").toObject()
                .contains("imageData"));
    // A work order without tests gets an empty list.
    QCOMPARE(RestServerRequestProcessor::StripCdmImage(QJsonObject{{"a", 1}}),
             (QJsonObject{{"a", 1}, {"tests", QJsonArray()}}));
}

void tst_RestWorkflowRoutes::infoDescribesTheApiAndTheInstrument()
{
    UseJobModels();
    // Writes an address file under the mapped sysfs path before the asset info is read.
    QVERIFY(JobsFixtureFree::Put(DevicePath::Map(QStringLiteral("/sys/class/bluetooth/hci0/address")),
                                 "00:11:22:33:44:55\n"));
    const QJsonObject assetInfo = m_metadata->GetTechInfo();
    QVERIFY(!assetInfo.isEmpty());
    // The expected body is the compact document re-indented by QtJsonReference; assetInfo is taken
    // from the metadata manager so it matches whatever that returns.
    const QByteArray expected = QtJsonReference::IndentedText(
        R"({"apiSupport":[{"name":"workflow","versions":[1]},{"name":"syncfiles","versions":[1]},)"
        R"({"name":"filemgr","versions":[2]},{"name":"techinfo","versions":[1]}],"assetInfo":)" +
        QJsonDocument(assetInfo).toJson(QJsonDocument::Compact) + R"(,"infoVersion":1})");
    QVERIFY(!expected.isEmpty());

    // An ordinary client: curl, as the office's scripts would use it.
    QProcess curl;
    // "-s" silences progress output and "-D -" writes the headers to stdout ahead of the body,
    // with a blank line between them.
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-D"), QStringLiteral("-"),
                                        QStringLiteral("http://127.0.0.1:%1/info").arg(m_fixture->port)});
    QVERIFY(curl.waitForStarted(10000));
    // Waits up to 20 s for curl to exit; the QTRY macro processes events while it waits, so the
    // server can answer.
    QTRY_VERIFY_WITH_TIMEOUT(curl.state() == QProcess::NotRunning, 20000);
    QCOMPARE(curl.exitCode(), 0);
    const QByteArray output = curl.readAllStandardOutput();
    // The first CRLF CRLF ends the headers; the body starts 4 bytes after it.
    const int split = output.indexOf("\r\n\r\n");
    QVERIFY(split > 0);
    const QByteArray headers = output.left(split);
    QVERIFY2(headers.startsWith("HTTP/1.1 200 OK"), headers.constData());
    QVERIFY(headers.contains("\r\nContent-Type: application/json; charset=utf-8\r\n"));
    QCOMPARE(output.mid(split + 4), expected);
}

void tst_RestWorkflowRoutes::importedWorkOrdersAreListedAndServedWithoutImages()
{
    UseJobModels();
    // Sets the tech id to T-9, the same as the work order's techInfo.
    m_fixture->app.preferencesModel->GetTechIdSetting()->SetValue(QStringLiteral("T-9"));
    const QJsonObject workOrder = QJsonDocument::fromJson(R"({
        "jobModifiedOn": "2019-03-01T10:00:00Z",
        "workflow": {"workOrderId": "J1", "type": "siteJob", "date": "2019-03-05T08:30:00Z",
                     "techInfo": {"techId": "T-9"}},
        "tests": [{"type": "AntennaAlign", "testPlanIndex": 0,
                   "configuration": {"siteId": "S1", "sector": "A", "antenna": "1",
                                     "target": {"azimuth": 120.5, "tilt": -2, "roll": 0.25}}}]
    })").object();

    const HttpReply posted = m_fixture->Send(HttpTestClient::Request(
        "POST", "/api/workflow/v1/workorders",
        QJsonDocument(QJsonObject{{"cdm", QJsonArray{workOrder}}}).toJson(QJsonDocument::Compact)));
    QCOMPARE(posted.status, 200);
    QCOMPARE(posted.body, QByteArray("{\n}\n"));
    // Stored as it came, and the job list read again.
    QCOMPARE(QJsonDocument::fromJson(JobsFixtureFree::Read(JobsPath())).object().value("cdm").toArray(),
             QJsonArray{workOrder});
    QCOMPARE(ListedIds(), QStringList{"J1"});

    const QJsonObject list = Parse(m_fixture->Get("/api/workflow/v1/list").body);
    QCOMPARE(list.value("workOrderIds").toArray(), QJsonArray{"J1"});
    QCOMPARE(list.value("workOrderInfo").toArray(),
             (QJsonArray{QJsonObject{{"workOrderId", "J1"}, {"modifiedTime", "2019-03-01T10:00:00Z"}}}));

    // A measured antenna: its work-order report carries the picture in its result.
    bool valid = false;
    // The unique_ptr's deleter releases the parsed job through ReleaseJob; the job is needed only
    // to find its report folder.
    std::unique_ptr<IJob, void (*)(IJob*)> job(m_parser->ParseJob(workOrder, &valid), &ReleaseJob);
    QVERIFY(valid);
    // The result file for J1 at site S1, sector A, antenna 1; the route takes the test's results
    // from this file.
    const QString report = m_fixture->paths->GetReportDirectory(job.get()).filePath(
        CdmFileNames::Site(QStringLiteral("J1"), QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("1")));
    QJsonObject measured = workOrder.value("tests").toArray().first().toObject();
    measured.insert("results", QJsonObject{{"status", "PASS"},
                                           {"data", QJsonObject{{"imageData", "/9j/4AAQ"}, {"azimuth", 120.4}}}});
    const QByteArray reportBytes =
        QJsonDocument(QJsonObject{{"tests", QJsonArray{measured}}}).toJson(QJsonDocument::Indented);
    QVERIFY(WriteFile(report, reportBytes));
    // Snapshot of the jobs file, to show that serving a work order does not rewrite it.
    const QByteArray jobsBefore = JobsFixtureFree::Read(m_fixture->paths->GetDirectory(12).filePath("tarvell-jobs.json"));

    const HttpReply fetched = m_fixture->Get("/api/workflow/v1/workorder/J1");
    QCOMPARE(fetched.status, 200);
    QCOMPARE(fetched.Header("Content-Type"), Json);
    const QJsonObject document = Parse(fetched.body);
    // The served document wraps the work order under cdm together with cdmVersion 2.1.
    QCOMPARE(document.value("cdmVersion").toString(), QStringLiteral("2.1"));
    const QJsonObject cdm = document.value("cdm").toObject();
    QCOMPARE(cdm.value("workflow"), workOrder.value("workflow"));
    const QJsonObject results = cdm.value("tests").toArray().first().toObject().value("results").toObject();
    QCOMPARE(results.value("status").toString(), QStringLiteral("PASS"));
    // The result keeps PASS and azimuth 120.4 from the report, with its imageData removed.
    QCOMPARE(results.value("data").toObject(), (QJsonObject{{"azimuth", 120.4}}));
    // What the instrument stores keeps its picture.
    QCOMPARE(JobsFixtureFree::Read(report), reportBytes);
    QCOMPARE(JobsFixtureFree::Read(m_fixture->paths->GetDirectory(12).filePath("tarvell-jobs.json")), jobsBefore);

    // J2 was never uploaded.
    QCOMPARE(m_fixture->Get("/api/workflow/v1/workorder/J2").body, ErrorBody("Job not found"));

    // A second upload of J1, modified later, replaces the stored one.
    QJsonObject changed = workOrder;
    // A later modified time and sector B, so both the list's time and the served configuration
    // show the replacement.
    changed.insert("jobModifiedOn", "2019-03-02T09:00:00Z");
    QJsonObject test = changed.value("tests").toArray().first().toObject();
    QJsonObject configuration = test.value("configuration").toObject();
    configuration.insert("sector", "B");
    test.insert("configuration", configuration);
    changed.insert("tests", QJsonArray{test});
    QCOMPARE(m_fixture->Send(HttpTestClient::Request("POST", "/api/workflow/v1/workorders",
                                                     Upload(QJsonArray{changed})))
                 .body,
             QByteArray("{\n}\n"));
    QCOMPARE(Parse(m_fixture->Get("/api/workflow/v1/list").body).value("workOrderInfo").toArray(),
             (QJsonArray{QJsonObject{{"workOrderId", "J1"}, {"modifiedTime", "2019-03-02T09:00:00Z"}}}));
    const QJsonObject again = Parse(m_fixture->Get("/api/workflow/v1/workorder/J1").body).value("cdm").toObject();
    QCOMPARE(again.value("tests").toArray().first().toObject().value("configuration").toObject().value("sector"),
             QJsonValue("B"));
}

void tst_RestWorkflowRoutes::emptyCdmClearsTheWorkOrders()
{
    UseJobModels();
    QVERIFY(m_parser->ImportJobs(QJsonArray{SiteWorkOrder("W1", "2019-03-01T10:00:00Z"),
                                            SiteWorkOrder("W2", "2020-12-31T23:59:58Z")}));
    m_manager->ReloadJobs();
    QCOMPARE(ListedIds(), (QStringList{"W1", "W2"}));

    // An empty list is the office's way of taking every work order back.
    const HttpReply empty =
        m_fixture->Send(HttpTestClient::Request("POST", "/api/workflow/v1/workorders", R"({"cdm": []})"));
    // An empty cdm array is accepted and stored as an empty array, unlike the lists without work
    // orders refused in errorReplies.
    QCOMPARE(empty.status, 200);
    QCOMPARE(empty.body, QByteArray("{\n}\n"));
    QCOMPARE(QJsonDocument::fromJson(JobsFixtureFree::Read(JobsPath())).object().value("cdm").toArray(), QJsonArray());
    QCOMPARE(ListedIds(), QStringList());
}

void tst_RestWorkflowRoutes::listsWithoutWorkOrdersLeaveNoJobsFile_data()
{
    QTest::addColumn<QByteArray>("cdm");

    QTest::newRow("a number and a text") << QByteArray(R"([5, "x"])");
    QTest::newRow("numbers") << QByteArray("[1, 2]");
    QTest::newRow("a null") << QByteArray("[null]");
}

void tst_RestWorkflowRoutes::listsWithoutWorkOrdersLeaveNoJobsFile()
{
    QFETCH(QByteArray, cdm);
    UseJobModels();
    // There is no jobs file at the start, which is the case these rows cover.
    QVERIFY(!QFileInfo::exists(JobsPath()));

    // The first push to an instrument without work orders would otherwise store the list
    // unchanged.
    const HttpReply answer = m_fixture->Send(
        HttpTestClient::Request("POST", "/api/workflow/v1/workorders", R"({"cdm": )" + cdm + "}"));
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, ErrorBody("No cdm property present"));
    QVERIFY(!QFileInfo::exists(JobsPath()));
    QCOMPARE(ListedIds(), QStringList());
}

void tst_RestWorkflowRoutes::bodyCutShortImportsNothing_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("stored");

    // The HTTP head is written by hand so the body can fall short of what it announces.
    const QByteArray head = "POST /api/workflow/v1/workorders HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const QByteArray clearing = R"({"cdm": []})";
    const QByteArray replacing = Upload(QJsonArray{SiteWorkOrder("W3", "2021-01-01T00:00:00Z")});
    // The clearing body is 11 bytes: once 1000 bytes are announced for it, and once it is sent as
    // a single chunk of size b (11 in hex) with the closing zero-length chunk never sent.
    const struct
    {
        const char* name;
        QByteArray request;
    } cuts[] = {
        {"empty list of 1000 bytes announced", head + "Content-Length: 1000\r\n\r\n" + clearing},
        {"new work order, its length announced longer",
         head + "Content-Length: " + QByteArray::number(replacing.size() + 100) + "\r\n\r\n" + replacing},
        {"empty list chunked, its last chunk missing",
         head + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(clearing.size(), 16) + "\r\n" + clearing +
             "\r\n"},
    };
    // Each cut runs once with two work orders stored and once with no jobs file: six rows in all.
    for (const bool stored : {true, false}) {
        for (const auto& cut : cuts)
            QTest::addRow("%s, %s", cut.name, stored ? "work orders stored" : "no jobs file") << cut.request << stored;
    }
}

void tst_RestWorkflowRoutes::bodyCutShortImportsNothing()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, stored);
    UseJobModels();
    if (stored) {
        QVERIFY(m_parser->ImportJobs(QJsonArray{SiteWorkOrder("W1", "2019-03-01T10:00:00Z"),
                                                SiteWorkOrder("W2", "2020-12-31T23:59:58Z")}));
        m_manager->ReloadJobs();
    }
    const QByteArray before = JobsFixtureFree::Read(JobsPath());
    const QStringList listed = ListedIds();

    // The client goes away with its body short of what it announced: a failed request.
    const quint16 port = m_fixture->port;
    // The raw request goes to the fixture's port while the server is served, and the reply read
    // back must be the error below.
    const HttpReply answer = WhileServing<HttpReply>(
        [port, request] { return HttpTestClient(port).ExchangeCutShort(request, request.size()); });
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, ErrorBody("Method not allowed"));
    // The jobs file stays present or absent as before, and byte for byte the same.
    QCOMPARE(QFileInfo::exists(JobsPath()), stored);
    QCOMPARE(JobsFixtureFree::Read(JobsPath()), before);
    // Reading the list again from disk shows that nothing was imported.
    m_manager->ReloadJobs();
    QCOMPARE(ListedIds(), listed);
}

// Each row gives the nesting depth, the number of zeros and the start of the expected refusal
// reason, left empty when the push is stored.
void tst_RestWorkflowRoutes::pushesAreStoredOnlyWhereTheyReadBack_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("zeros"); // -1: to the end of the largest body
    QTest::addColumn<QString>("refusal");

    // Some 19 bytes each in the jobs file, 11 in a result file: both read back.
    QTest::newRow("zeros in an array") << 1 << 100000 << QString();
    // As many values as the route takes: a result file, which holds the work order beside
    // its own members, would hold more than the program builds.
    QTest::newRow("zeros to the body's end in an array") << 1 << -1 << "A result file's values";
    // 27 bytes each in the jobs file: 67.2 MB, more than the program reads back, though a
    // result file would hold them (19 bytes each, and the room for its screenshot).
    QTest::newRow("zeros nested three deep") << 3 << 2490000 << "The jobs file's bytes";
    // Some 4 KB each: 80 MB even in a result file, never written, nor built.
    QTest::newRow("zeros nested a thousand deep") << 1000 << 20000 << "A result file's bytes";
}

void tst_RestWorkflowRoutes::pushesAreStoredOnlyWhereTheyReadBack()
{
    QFETCH(int, depth);
    QFETCH(int, zeros);
    QFETCH(QString, refusal);
    UseJobModels();
    // One stored work order, W1, which a refused push must leave listed.
    QVERIFY(m_parser->ImportJobs(QJsonArray{SiteWorkOrder("W1", "2019-03-01T10:00:00Z")}));
    m_manager->ReloadJobs();
    const QByteArray before = JobsFixtureFree::Read(JobsPath());
    m_fixture->app.log.errors.clear();

    // A push the route takes whole (one body piece, its values within the bound: one it
    // did not take would be answered before the import). Handed to the route itself, so
    // that a slow machine's parse of millions of values meets no wait of the server's.
    const QByteArray push = PushOfZeros(depth, zeros);
    // The push must fit in one server chunk, or the route would not get it whole.
    QVERIFY(push.size() <= RestServerModel::ChunkSize);
    RestServerRequestProcessor processor;
    processor.Construct(&m_fixture->app);
    // The body chunk is marked as last, so the processor treats it as the whole request.
    RestServerRequestObject request(RestServerRequestUri::WorkflowWorkorders, RestServerRequestMethod::Post,
                                    new DataChunk(push, true), "/api/workflow/v1/workorders");
    // ProcessRequest returns a reply that the caller owns.
    const std::unique_ptr<RestServerResponseObject> answer(processor.ProcessRequest(&request));
    if (refusal.isEmpty()) {
        QCOMPARE(answer->ResponseCode(), 200);
        QCOMPARE(answer->ResponseDataChunk()->Data(), QByteArray("{\n}\n"));
        // A stored push replaces W1 with W9 and its two tests.
        QCOMPARE(ListedIds(), QStringList{"W9"});
        QCOMPARE(Listed("W9")->TotalTasks(), 2);
        return;
    }
    // Refused as a push that could not be stored: the work orders stay as they were.
    QCOMPARE(answer->ResponseCode(), 500);
    QCOMPARE(answer->ResponseDataChunk()->Data(), ErrorBody("Error in request handler"));
    QCOMPARE(JobsFixtureFree::Read(JobsPath()), before);
    m_manager->ReloadJobs();
    QCOMPARE(ListedIds(), QStringList{"W1"});
    const QStringList logged = LoggedErrors();
    // Two log lines: first the reason, naming what would be too large, then the general write
    // failure.
    QCOMPARE(logged.size(), 2);
    QVERIFY2(logged.first().startsWith("Work orders not stored: " + refusal + " would hold "), qPrintable(logged.first()));
    QCOMPARE(logged.last(), QStringLiteral("Failed to update jobs on filesystem"));
}

TARVELL_GUI_TEST_MAIN(tst_RestWorkflowRoutes)
#include "tst_restworkflowroutes.moc"
