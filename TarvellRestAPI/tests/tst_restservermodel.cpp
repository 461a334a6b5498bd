#include "DataChunk.h"
#include "ExceptionCodes.h"
#include "FakeLogManager.h"
#include "IDownloadContext.h"
#include "Job.h"
#include "RestServerFixture.h"
#include "RestServerRequestObject.h"
#include "RestServerResponseObject.h"
#include "SharedQueue.h"
#include "TarvellTest.h"

#include <QLocale>
#include <QScopeGuard>
#include <QThread>

#include <civetweb.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <thread>

namespace
{
// The port whose server side has its sends counted (0: none), and the count.
std::atomic<int> g_countedPort{0};
std::atomic<int> g_serverSends{0};

int LocalPort(int fd)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return -1;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return -1;
}
}

// Every send of the test program, civetweb's included, passes here on its way to the C
// library, so that a test can count the segments a reply leaves the server in.
// (AddressSanitizer's own interceptor is a weak definition that this one replaces.)
extern "C" ssize_t send(int fd, const void* buffer, size_t length, int flags)
{
    using Send = ssize_t (*)(int, const void*, size_t, int);
    static const auto next = reinterpret_cast<Send>(dlsym(RTLD_NEXT, "send"));
    const int port = g_countedPort.load();
    if (port != 0 && LocalPort(fd) == port)
        ++g_serverSends;
    return next(fd, buffer, length, flags);
}

// The port whose server-side connections do not name their client (0: none), so that the
// transfer watchdog cannot find their socket among the process's descriptors.
std::atomic<int> g_hiddenPeersPort{0};

extern "C" int getpeername(int fd, sockaddr* address, socklen_t* length) noexcept
{
    using GetPeerName = int (*)(int, sockaddr*, socklen_t*);
    static const auto next = reinterpret_cast<GetPeerName>(dlsym(RTLD_NEXT, "getpeername"));
    const int port = g_hiddenPeersPort.load();
    if (port != 0 && LocalPort(fd) == port) {
        errno = ENOTCONN;
        return -1;
    }
    return next(fd, address, length);
}

namespace
{
const QByteArray Json = "application/json; charset=utf-8";
const QByteArray MethodNotAllowedBody = "{\n    \"errorMessage\": \"Method not allowed\"\n}\n";

void HoldGuiThread(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

qint64 ProcessCpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// Produces the pieces after the first one into the server's reply-piece queue, as a
// file download does, and can stall before the last one.
class PieceProducer : public IDownloadContext
{
public:
    PieceProducer(SharedQueue<DataChunk*>* queue, quint64 sequence, QList<QByteArray> pieces, bool stall)
        : m_queue(queue), m_sequence(sequence), m_pieces(std::move(pieces)), m_stall(stall)
    {
    }
    void SendExtraDownloadContent() override
    {
        for (int i = 0; i < m_pieces.size(); ++i) {
            const bool last = i == m_pieces.size() - 1;
            if (last && m_stall)
                return;
            if (!m_queue->WaitUntilEmpty())
                return;
            auto* piece = new DataChunk(m_pieces[i], last);
            piece->SetSequence(m_sequence);
            m_queue->push_back(piece);
        }
    }

private:
    SharedQueue<DataChunk*>* m_queue;
    quint64 m_sequence;
    QList<QByteArray> m_pieces;
    bool m_stall;
};

// An application log that notes the thread that wrote each error entry.
class ThreadNotingLog : public FakeLogManager
{
public:
    void LogError(const QString& message, const char* sourceFile, int line) override
    {
        threads.append(QThread::currentThread());
        FakeLogManager::LogError(message, sourceFile, line);
    }
    QList<QThread*> threads;
};

// How a failing request fails, once.
enum class Failure
{
    StandardException,
    BadArgument,
    Other
};

void FailOnce(std::atomic<bool>* failed, Failure failure)
{
    if (failed->exchange(true))
        return;
    switch (failure) {
    case Failure::StandardException:
        throw std::runtime_error("no buffer for the body");
    case Failure::BadArgument:
        throw ExceptionCodeBadArgument;
    case Failure::Other:
        throw 7;
    }
}
}

Q_DECLARE_METATYPE(Failure)

namespace
{
// Answers GET /info with a reply of the shape the test asks for; everything else as the
// real processor does.
class ShapedProcessor : public RestServerRequestProcessor
{
public:
    enum Shape
    {
        EmptyOk,
        EmptyNotFound,
        // The first of the pieces, whole.
        Whole,
        Pieces,
        StalledPieces,
        // Throws the failure given, once.
        Throws
    };

    RestServerResponseObject* ProcessRequest(RestServerRequestObject* request) override
    {
        ++processed;
        if (request->RequestUri() != RestServerRequestUri::Info ||
            request->RequestMethod() != RestServerRequestMethod::Get)
            return RestServerRequestProcessor::ProcessRequest(request);
        switch (shape) {
        case EmptyOk:
            return new RestServerResponseObject(200, new DataChunk(QByteArray(), true), QString(), nullptr);
        case EmptyNotFound:
            return new RestServerResponseObject(404, new DataChunk(QByteArray(), true),
                                                QStringLiteral("File not found"), nullptr);
        case Whole:
            return new RestServerResponseObject(200, new DataChunk(pieces.value(0), true), QString(), nullptr);
        case Throws:
            FailOnce(&failed, failure);
            return RestServerRequestProcessor::ProcessRequest(request);
        case Pieces:
        case StalledPieces:
            break;
        }
        auto* producer = new PieceProducer(server->ResponseChunkQueue(), request->Sequence(), pieces.mid(1),
                                           shape == StalledPieces);
        return new RestServerResponseObject(200, new DataChunk(pieces.value(0), false), QString(), producer);
    }

    RestServerModel* server = nullptr;
    Shape shape = EmptyOk;
    QList<QByteArray> pieces;
    int processed = 0;
    Failure failure = Failure::StandardException;
    std::atomic<bool> failed{false};
};

// What civetweb itself writes before a body of the MIME type and length given (a length
// below 0: chunked), answering any request.
class CivetwebReference
{
public:
    CivetwebReference() : port(FreeLoopbackPort())
    {
        const QByteArray ports = "127.0.0.1:" + QByteArray::number(port);
        const char* options[] = {"listening_ports", ports.constData(), nullptr};
        mg_callbacks callbacks{};
        m_context = mg_start(&callbacks, nullptr, options);
        if (m_context)
            mg_set_request_handler(m_context, "/", &Answer, this);
    }
    ~CivetwebReference()
    {
        if (m_context)
            mg_stop(m_context);
    }
    CivetwebReference(const CivetwebReference&) = delete;
    CivetwebReference& operator=(const CivetwebReference&) = delete;

    HttpReply Exchange(const QByteArray& request, const QByteArray& mimeType, long long length)
    {
        m_mimeType = mimeType;
        m_length = length;
        return HttpTestClient(port).Exchange(request);
    }

    const quint16 port;

private:
    static int Answer(mg_connection* connection, void* data)
    {
        const auto* self = static_cast<const CivetwebReference*>(data);
        mg_send_http_ok(connection, self->m_mimeType.constData(), self->m_length);
        return 200;
    }

    mg_context* m_context = nullptr;
    QByteArray m_mimeType;
    long long m_length = 0;
};

// The header lines of a reply, its date's value set aside.
QList<QPair<QByteArray, QByteArray>> WithoutDate(const HttpReply& reply, QByteArray* date)
{
    QList<QPair<QByteArray, QByteArray>> lines{{"status", reply.statusLine}};
    for (const auto& header : reply.headers) {
        if (header.first == "Date") {
            *date = header.second;
            lines.append({header.first, "(date)"});
        } else {
            lines.append(header);
        }
    }
    return lines;
}

QByteArray Pattern(int size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 61);
    return bytes;
}
}

// The REST server on a real loopback port: civetweb's threads hand each request to the
// GUI thread and send its reply, one request at a time, with bounded waits on both sides.
class tst_RestServerModel : public QObject
{
    Q_OBJECT

private slots:
    void repliesCarryTheRoutesBody();
    void wrongMethodsAndUnknownPaths_data();
    void wrongMethodsAndUnknownPaths();
    void replyShapes_data();
    void replyShapes();
    void headersAreCivetwebsOwn_data();
    void headersAreCivetwebsOwn();
    void headRepliesCarryNoBody_data();
    void headRepliesCarryNoBody();
    void stalledDownloadEndsOnlyItsRequest();
    void busyGuiThreadGives500AndTheLateReplyReachesNobody();
    void busyServerGives408();
    void waitingWorkerLeavesTheCpuToTheGuiThread();
    void oversizedBodyIsRefusedAndTheNextRequestServed();
    void continueIsSentBeforeTheBodyIsRead();
    void vanishingClientsEndOnlyTheirRequest();
    void failuresReachTheLogWithTheirText_data();
    void failuresReachTheLogWithTheirText();
    void transferLeftPastItsDeadlineReachesTheLog_data();
    void transferLeftPastItsDeadlineReachesTheLog();
    void startAndStop();
    void shutdownMidRequestStopsPromptly();
    void cleanupTestCase();

private:
    // One server for the rows of a table, started once.
    RestServerFixture* SharedServer(ShapedProcessor** processor)
    {
        if (!m_shared) {
            m_shared = ShapedServer(&m_sharedProcessor);
            m_shared->Start();
        }
        *processor = m_sharedProcessor;
        return m_shared.get();
    }
    std::unique_ptr<RestServerFixture> m_shared;
    ShapedProcessor* m_sharedProcessor = nullptr;
    std::unique_ptr<CivetwebReference> m_civetweb;

    std::unique_ptr<RestServerFixture> ShapedServer(ShapedProcessor** processor)
    {
        auto shaped = std::make_unique<ShapedProcessor>();
        *processor = shaped.get();
        auto fixture = std::make_unique<RestServerFixture>(std::move(shaped));
        (*processor)->server = fixture->server.get();
        return fixture;
    }
};

void tst_RestServerModel::repliesCarryTheRoutesBody()
{
    RestServerFixture fixture;
    Job first(AlignmentInformationType::Site, QStringLiteral("S1"), QStringLiteral("W1"), QStringLiteral("t"),
              QDateTime(), QDateTime());
    fixture.app.jobs.jobs = {&first};
    fixture.app.jobs.selected = &first;
    QVERIFY(fixture.Start());

    const HttpReply reply = fixture.Get("/api/workflow/v1/active");
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.Header("Content-Type"), Json);
    QCOMPARE(reply.body, QByteArray("{\n    \"activeWorkOrderId\": \"W1\"\n}\n"));
    QCOMPARE(reply.Header("Content-Length"), QByteArray::number(reply.body.size()));
}

void tst_RestServerModel::wrongMethodsAndUnknownPaths_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");

    const QByteArray tail = " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    QTest::newRow("POST /info") << QByteArray("POST /info" + tail + "Content-Length: 0\r\n\r\n") << 200 << Json
                                << MethodNotAllowedBody;
    QTest::newRow("OPTIONS /info") << QByteArray("OPTIONS /info" + tail + "\r\n") << 200 << Json
                                   << MethodNotAllowedBody;
    QTest::newRow("DELETE list") << QByteArray("DELETE /api/workflow/v1/list" + tail + "\r\n") << 200 << Json
                                 << MethodNotAllowedBody;
    QTest::newRow("PUT templates") << QByteArray("PUT /api/workflow/v1/templates" + tail + "Content-Length: 2\r\n\r\n{}")
                                   << 200 << Json << MethodNotAllowedBody;
    QTest::newRow("DELETE active") << QByteArray("DELETE /api/workflow/v1/active" + tail + "\r\n") << 200 << Json
                                   << MethodNotAllowedBody;
    QTest::newRow("PATCH work order") << QByteArray("PATCH /api/workflow/v1/workorder/W1" + tail + "\r\n") << 200
                                      << Json << MethodNotAllowedBody;
    QTest::newRow("unknown path") << QByteArray("GET /nope" + tail + "\r\n") << 404 << QByteArray("text/plain")
                                  << QByteArray();
    // civetweb refuses a method it does not know before any handler runs.
    QTest::newRow("lower-case get") << QByteArray("get /info" + tail + "\r\n") << 400 << QByteArray() << QByteArray();
}

void tst_RestServerModel::wrongMethodsAndUnknownPaths()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);

    ShapedProcessor* processor = nullptr;
    RestServerFixture* fixture = SharedServer(&processor);
    QVERIFY(fixture->server->Running());
    processor->processed = 0;
    const HttpReply reply = fixture->Send(request);
    QCOMPARE(reply.status, status);
    if (!contentType.isEmpty())
        QVERIFY2(reply.Header("Content-Type").startsWith(contentType), reply.Header("Content-Type").constData());
    if (!body.isEmpty())
        QCOMPARE(reply.body, body);
    if (status != 200)
        QCOMPARE(processor->processed, 0);
    // The server serves on normally afterwards.
    QCOMPARE(fixture->Get("/api/workflow/v1/active").status, 200);
}

void tst_RestServerModel::replyShapes_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<QByteArray>("version");

    // An empty file is an empty body with status 200, not civetweb's error page.
    QTest::newRow("empty file") << int(ShapedProcessor::EmptyOk) << QList<QByteArray>() << 200
                                << QByteArray("application/octet-stream; charset=utf-8") << QByteArray() << false << QByteArray("1.1");
    QTest::newRow("empty reply with its own status")
        << int(ShapedProcessor::EmptyNotFound) << QList<QByteArray>() << 404 << QByteArray("text/plain")
        << QByteArray() << false << QByteArray("1.1");
    // An empty piece in the middle must not end the chunked body early.
    QTest::newRow("pieces with an empty one")
        << int(ShapedProcessor::Pieces) << QList<QByteArray>{"abc", "", "def", "gh"} << 200
        << QByteArray("application/octet-stream; charset=utf-8") << QByteArray("abcdefgh") << true << QByteArray("1.1");
    const QList<QByteArray> large{Pattern(300000, 'a'), Pattern(200000, 'b'), Pattern(70000, 'c')};
    QTest::newRow("large pieces") << int(ShapedProcessor::Pieces) << large << 200
                                  << QByteArray("application/octet-stream; charset=utf-8") << large.join() << true << QByteArray("1.1");
    QTest::newRow("JSON first piece") << int(ShapedProcessor::Pieces) << QList<QByteArray>{"[1,2]", "rest"} << 200
                                      << Json << QByteArray("[1,2]rest") << true << QByteArray("1.1");
    // An HTTP/1.0 client cannot take chunks: a body in pieces of no known total length
    // goes out as it is, ended by the close.
    QTest::newRow("large pieces, HTTP/1.0") << int(ShapedProcessor::Pieces) << large << 200
                                            << QByteArray("application/octet-stream; charset=utf-8") << large.join()
                                            << false << QByteArray("1.0");
    QTest::newRow("empty file, HTTP/1.0") << int(ShapedProcessor::EmptyOk) << QList<QByteArray>() << 200
                                          << QByteArray("application/octet-stream; charset=utf-8") << QByteArray()
                                          << false << QByteArray("1.0");
}

void tst_RestServerModel::replyShapes()
{
    QFETCH(int, shape);
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(bool, chunked);
    QFETCH(QByteArray, version);

    ShapedProcessor* processor = nullptr;
    RestServerFixture* fixture = SharedServer(&processor);
    processor->shape = ShapedProcessor::Shape(shape);
    processor->pieces = pieces;

    const HttpReply reply = fixture->Send("GET /info HTTP/" + version + "\r\nHost: 127.0.0.1\r\n\r\n");
    QCOMPARE(reply.status, status);
    QVERIFY(reply.statusLine.startsWith("HTTP/" + version + " "));
    QVERIFY2(reply.Header("Content-Type").startsWith(contentType), reply.raw.left(300).constData());
    QCOMPARE(reply.chunked, chunked);
    if (chunked) {
        QVERIFY(reply.complete);
        // One chunk per piece, however large; an empty piece sends none.
        QList<int> pieceSizes;
        for (const QByteArray& piece : pieces) {
            if (!piece.isEmpty())
                pieceSizes << piece.size();
        }
        QCOMPARE(reply.chunkSizes, pieceSizes);
    }
    if (status == 200) {
        QCOMPARE(reply.body.size(), body.size());
        QCOMPARE(reply.body, body);
    }
    if (shape == ShapedProcessor::EmptyOk)
        QCOMPARE(reply.Header("Content-Length"), QByteArray("0"));
    if (shape == ShapedProcessor::Pieces && !chunked)
        QVERIFY(reply.Header("Content-Length").isEmpty());
    if (shape == ShapedProcessor::EmptyNotFound)
        QVERIFY(reply.body.contains("File not found"));
}

void tst_RestServerModel::headersAreCivetwebsOwn_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QByteArray>("request");
    // The sends the server's side of the connection makes (-1: not counted).
    QTest::addColumn<int>("sends");

    const QByteArray json = "{\n    \"activeWorkOrderId\": \"W1\"\n}\n";
    const QByteArray get = "GET /info HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // A reply whose length is known leaves in one write, its header with its body.
    QTest::newRow("whole") << int(ShapedProcessor::Whole) << get << 1;
    QTest::newRow("whole, HTTP/1.0") << int(ShapedProcessor::Whole) << QByteArray("GET /info HTTP/1.0\r\n\r\n") << 1;
    QTest::newRow("empty file") << int(ShapedProcessor::EmptyOk) << get << 1;
    // The route's answer to a method it does not serve, without its body.
    QTest::newRow("HEAD") << int(ShapedProcessor::Whole) << QByteArray("HEAD /info HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
                          << 1;
    QTest::newRow("chunked") << int(ShapedProcessor::Pieces) << get << -1;
    // After "100 Continue" civetweb writes no header of its own: the server writes it.
    QTest::newRow("whole after 100 Continue")
        << int(ShapedProcessor::Whole)
        << HttpTestClient::Request("PUT", "/api/workflow/v1/active", json, "Expect: 100-continue\r\n") << 2;
}

void tst_RestServerModel::headersAreCivetwebsOwn()
{
    QFETCH(int, shape);
    QFETCH(QByteArray, request);
    QFETCH(int, sends);

    ShapedProcessor* processor = nullptr;
    RestServerFixture* fixture = SharedServer(&processor);
    processor->shape = ShapedProcessor::Shape(shape);
    processor->pieces = {"{\"a\": 1}", "and more"};
    g_serverSends = 0;
    g_countedPort = fixture->port;
    const HttpReply ours = fixture->Send(request);
    g_countedPort = 0;
    QVERIFY2(ours.status == 200, ours.raw.left(300).constData());
    if (sends >= 0)
        QCOMPARE(g_serverSends.load(), sends);
    const bool head = request.startsWith("HEAD ");
    const long long length = ours.chunked ? -1 : ours.Header("Content-Length").toLongLong();
    if (!ours.chunked)
        QCOMPARE(ours.body.size(), head ? 0 : int(length));

    // One reference for the rows of the table: civetweb takes a while to stop.
    if (!m_civetweb)
        m_civetweb = std::make_unique<CivetwebReference>();
    const HttpReply reference = m_civetweb->Exchange(request, ours.Header("Content-Type"), length);
    QByteArray date;
    QByteArray referenceDate;
    QCOMPARE(WithoutDate(ours, &date), WithoutDate(reference, &referenceDate));
    // The date as HTTP writes it, in English, the time of the reply.
    const QDateTime sent = QLocale::c().toDateTime(QString::fromLatin1(date), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    QVERIFY2(sent.isValid(), date.constData());
    QVERIFY2(qAbs(QDateTime(sent.date(), sent.time(), Qt::UTC).secsTo(QDateTime::currentDateTimeUtc())) < 60,
             date.constData());
}

void tst_RestServerModel::headRepliesCarryNoBody_data()
{
    QTest::addColumn<QByteArray>("path");
    // The request whose reply the HEAD reply's header repeats.
    QTest::addColumn<QByteArray>("twin");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("status");

    // A method the route does not serve, answered by the route as OPTIONS is.
    QTest::newRow("route's answer") << QByteArray("/info") << QByteArray("OPTIONS") << false << 200;
    // civetweb's error page, while another request holds the server.
    QTest::newRow("server busy") << QByteArray("/api/workflow/v1/active") << QByteArray("GET") << true << 408;
    // civetweb's own page for a path that no route serves.
    QTest::newRow("unknown path") << QByteArray("/nope") << QByteArray("GET") << false << 404;
}

void tst_RestServerModel::headRepliesCarryNoBody()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, twin);
    QFETCH(bool, busy);
    QFETCH(int, status);
    RestServerFixture fixture;
    RestServerLimits limits;
    limits.requestMutexMilliseconds = 300;
    limits.replyMilliseconds = 5000;
    fixture.server->SetLimits(limits);
    QVERIFY(fixture.Start());

    const quint16 port = fixture.port;
    const auto request = [port, path](const QByteArray& method) {
        return std::async(std::launch::async, [port, path, method] {
            return HttpTestClient(port).Exchange(method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 5000);
        });
    };
    std::future<HttpReply> holder;
    if (busy) {
        // The GUI thread does not answer the first request for a while: it keeps the slot.
        holder = request("GET");
        HoldGuiThread(200);
    }
    auto headFuture = request("HEAD");
    auto twinFuture = request(twin);
    HttpReply head;
    HttpReply other;
    if (busy) {
        HoldGuiThread(900);
        head = headFuture.get();
        other = twinFuture.get();
        QCOMPARE(WhileServing<HttpReply>([&holder] { return holder.get(); }).status, 200);
    } else {
        head = WhileServing<HttpReply>([&headFuture] { return headFuture.get(); });
        other = WhileServing<HttpReply>([&twinFuture] { return twinFuture.get(); });
    }

    QCOMPARE(head.status, status);
    QVERIFY(!other.body.isEmpty());
    // The header is the twin's, the same length announced if any, and nothing follows it.
    QByteArray date;
    QCOMPARE(WithoutDate(head, &date), WithoutDate(other, &date));
    QVERIFY2(head.raw.endsWith("\r\n\r\n"), head.raw.constData());
    QCOMPARE(head.body, QByteArray());
}

void tst_RestServerModel::stalledDownloadEndsOnlyItsRequest()
{
    ShapedProcessor* processor = nullptr;
    auto fixture = ShapedServer(&processor);
    RestServerLimits limits;
    limits.inactivityMilliseconds = 600;
    fixture->server->SetLimits(limits);
    processor->shape = ShapedProcessor::StalledPieces;
    processor->pieces = {"first", "second", "never"};
    QVERIFY(fixture->Start());

    QElapsedTimer clock;
    clock.start();
    const HttpReply stalled = fixture->Get("/info");
    // The body ends without its terminating chunk, soon after the producer stopped.
    QCOMPARE(stalled.status, 200);
    QVERIFY(stalled.chunked);
    QVERIFY(!stalled.complete);
    QCOMPARE(stalled.body, QByteArray("firstsecond"));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));

    processor->shape = ShapedProcessor::Pieces;
    processor->pieces = {"one", "two"};
    const HttpReply next = fixture->Get("/info");
    QVERIFY(next.complete);
    QCOMPARE(next.body, QByteArray("onetwo"));
}

void tst_RestServerModel::busyGuiThreadGives500AndTheLateReplyReachesNobody()
{
    RestServerFixture fixture;
    Job job(AlignmentInformationType::Site, QStringLiteral("S1"), QStringLiteral("W1"), QStringLiteral("t"),
            QDateTime(), QDateTime());
    fixture.app.jobs.jobs = {&job};
    RestServerLimits limits;
    limits.replyMilliseconds = 500;
    fixture.server->SetLimits(limits);
    QVERIFY(fixture.Start());

    const quint16 port = fixture.port;
    auto late = std::async(std::launch::async, [port] { return HttpTestClient::Get(port, "/api/workflow/v1/list"); });
    HoldGuiThread(1200);
    const HttpReply timedOut = late.get();
    QCOMPARE(timedOut.status, 500);
    QVERIFY(timedOut.Header("Content-Type").startsWith("text/plain"));
    QVERIFY(timedOut.body.contains("{\"errorString\":\"internal timeout\"}"));

    // The GUI thread now answers the list request; that answer must not reach the next
    // client, who asked for something else.
    const HttpReply next = fixture.Get("/api/workflow/v1/active");
    QCOMPARE(next.status, 200);
    QCOMPARE(next.body, QByteArray("{\n    \"activeWorkOrderId\": \"\"\n}\n"));
    const HttpReply again = fixture.Get("/api/workflow/v1/active");
    QCOMPARE(again.body, next.body);
}

void tst_RestServerModel::busyServerGives408()
{
    RestServerFixture fixture;
    RestServerLimits limits;
    limits.requestMutexMilliseconds = 300;
    limits.replyMilliseconds = 5000;
    fixture.server->SetLimits(limits);
    QVERIFY(fixture.Start());

    const quint16 port = fixture.port;
    auto first = std::async(std::launch::async, [port] { return HttpTestClient::Get(port, "/api/workflow/v1/active"); });
    HoldGuiThread(200);
    auto second =
        std::async(std::launch::async, [port] { return HttpTestClient::Get(port, "/api/workflow/v1/active"); });
    HoldGuiThread(900);
    const HttpReply busy = second.get();
    QCOMPARE(busy.status, 408);
    QVERIFY(busy.body.contains("Request timed out waiting on other requests"));

    const HttpReply served = WhileServing<HttpReply>([&first] { return first.get(); });
    QCOMPARE(served.status, 200);
    QCOMPARE(served.body, QByteArray("{\n    \"activeWorkOrderId\": \"\"\n}\n"));
}

void tst_RestServerModel::waitingWorkerLeavesTheCpuToTheGuiThread()
{
    RestServerFixture fixture;
    QVERIFY(fixture.Start());
    const quint16 port = fixture.port;
    auto client = std::async(std::launch::async, [port] { return HttpTestClient::Get(port, "/api/workflow/v1/active"); });
    HoldGuiThread(100);
    const qint64 before = ProcessCpuMilliseconds();
    HoldGuiThread(600);
    const qint64 used = ProcessCpuMilliseconds() - before;
    // A worker polling the reply queue would have burnt the whole wait.
    QVERIFY2(used < 200, qPrintable(QStringLiteral("CPU %1 ms while the worker waited").arg(used)));

    const HttpReply reply = WhileServing<HttpReply>([&client] { return client.get(); });
    QCOMPARE(reply.status, 200);
}

void tst_RestServerModel::oversizedBodyIsRefusedAndTheNextRequestServed()
{
    RestServerFixture fixture;
    QVERIFY(fixture.Start());
    QByteArray body = "{\"cdm\": [\"" + QByteArray(6000000 - 13, 'x') + "\"]}";
    QCOMPARE(body.size(), 6000000);
    const HttpReply refused = fixture.Send(HttpTestClient::Request("POST", "/api/workflow/v1/workorders", body));
    QCOMPARE(refused.status, 200);
    QCOMPARE(refused.Header("Content-Type"), Json);
    QCOMPARE(refused.body, MethodNotAllowedBody);
    QCOMPARE(fixture.app.jobs.reloads, 0);

    QCOMPARE(fixture.Get("/api/workflow/v1/active").status, 200);
}

void tst_RestServerModel::continueIsSentBeforeTheBodyIsRead()
{
    RestServerFixture fixture;
    Job job(AlignmentInformationType::Site, QStringLiteral("S1"), QStringLiteral("W1"), QStringLiteral("t"),
            QDateTime(), QDateTime());
    fixture.app.jobs.jobs = {&job};
    QVERIFY(fixture.Start());

    // The client sends its headers and holds the body back until it hears "100 Continue".
    const quint16 port = fixture.port;
    const QByteArray body = "{\"activeWorkOrderId\": \"W1\"}";
    const QByteArray request = HttpTestClient::Request("PUT", "/api/workflow/v1/active", body, "Expect: 100-continue\r\n");
    const QByteArray headers = request.left(request.size() - body.size());
    const QByteArray reply = WhileServing<QByteArray>([port, headers, body] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QByteArray seen;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            ::send(fd, headers.constData(), size_t(headers.size()), MSG_NOSIGNAL);
            char buffer[4096];
            pollfd poller{fd, POLLIN, 0};
            if (::poll(&poller, 1, 3000) > 0) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n > 0)
                    seen.append(buffer, int(n));
            }
            if (seen.startsWith("HTTP/1.1 100 Continue\r\n\r\n")) {
                ::send(fd, body.constData(), size_t(body.size()), MSG_NOSIGNAL);
                for (;;) {
                    if (::poll(&poller, 1, 5000) <= 0)
                        break;
                    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                    if (n <= 0)
                        break;
                    seen.append(buffer, int(n));
                }
            }
        }
        ::close(fd);
        return seen;
    });
    QVERIFY2(reply.startsWith("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200"), reply.left(200).constData());
    QVERIFY(reply.endsWith("{\n    \"activeWorkOrderId\": \"W1\"\n}\n"));
    QCOMPARE(fixture.app.jobs.selected, &job);
}

void tst_RestServerModel::vanishingClientsEndOnlyTheirRequest()
{
    ShapedProcessor* processor = nullptr;
    auto fixture = ShapedServer(&processor);
    processor->shape = ShapedProcessor::Pieces;
    processor->pieces = {Pattern(5000000, 'a'), Pattern(5000000, 'b'), Pattern(5000000, 'c')};
    QVERIFY(fixture->Start());
    const quint16 port = fixture->port;

    // Gone in the middle of its body: the request fails before any route sees it.
    const QByteArray upload = HttpTestClient::Request("POST", "/api/workflow/v1/workorders", QByteArray(1000, '{'));
    WhileServing<HttpReply>([port, upload] { return HttpTestClient(port).Exchange(upload, 1000, upload.size() - 900); });
    // Gone before reading a large download.
    WhileServing<HttpReply>([port] {
        return HttpTestClient(port).Exchange("GET /info HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 1000, 1000);
    });
    // Gone after the first bytes of the download.
    WhileServing<HttpReply>([port] {
        return HttpTestClient(port).Exchange("GET /info HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 50);
    });

    QElapsedTimer clock;
    clock.start();
    processor->pieces = {"small", "reply"};
    const HttpReply next = fixture->Get("/info");
    QCOMPARE(next.status, 200);
    QVERIFY(next.complete);
    QCOMPARE(next.body, QByteArray("smallreply"));
    QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
}

void tst_RestServerModel::failuresReachTheLogWithTheirText_data()
{
    QTest::addColumn<bool>("serverThread");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("logged");

    QTest::newRow("server thread, standard exception")
        << true << Failure::StandardException
        << "REST request failed on its server thread: /info: no buffer for the body";
    QTest::newRow("server thread, bad argument")
        << true << Failure::BadArgument << "REST request failed on its server thread: /info: exception code 911";
    QTest::newRow("server thread, unknown exception")
        << true << Failure::Other << "REST request failed on its server thread: /info: an exception of no known kind";
    QTest::newRow("GUI thread, standard exception")
        << false << Failure::StandardException << "REST request failed: /info: no buffer for the body";
    QTest::newRow("GUI thread, bad argument")
        << false << Failure::BadArgument << "REST request failed: /info: exception code 911";
}

void tst_RestServerModel::failuresReachTheLogWithTheirText()
{
    QFETCH(bool, serverThread);
    QFETCH(Failure, failure);
    QFETCH(QString, logged);
    // Outlives the server that writes to it.
    ThreadNotingLog log;
    ShapedProcessor* processor = nullptr;
    auto fixture = ShapedServer(&processor);
    fixture->app.logManager = &log;
    auto failed = std::make_shared<std::atomic<bool>>(false);
    if (serverThread) {
        fixture->server->SetServerThreadProbe(
            [failed, failure](RestServerRequestUri) { FailOnce(failed.get(), failure); });
    } else {
        processor->shape = ShapedProcessor::Throws;
        processor->failure = failure;
    }
    QVERIFY(fixture->Start());

    const HttpReply failedReply = fixture->Get("/info");
    if (serverThread) {
        // civetweb closes the connection without a reply.
        QCOMPARE(failedReply.status, 0);
    } else {
        QCOMPARE(failedReply.status, 200);
        QCOMPARE(failedReply.body, QByteArray("{\n    \"errorMessage\": \"Error in request handler\"\n}\n"));
    }
    // Written by the GUI thread, which owns the log.
    QTRY_COMPARE(log.errors.size(), 1);
    QCOMPARE(log.errors[0].message, logged);
    QCOMPARE(log.threads[0], QCoreApplication::instance()->thread());

    // The failed request freed the slot: the next client is served at once.
    QElapsedTimer clock;
    clock.start();
    processor->shape = ShapedProcessor::EmptyOk;
    QCOMPARE(fixture->Get("/info").status, 200);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

void tst_RestServerModel::transferLeftPastItsDeadlineReachesTheLog_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("logged");

    // The client announces a body and sends none of it.
    QTest::newRow("body read") << QByteArray("POST /info HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n")
                               << QStringLiteral("REST body read past its deadline not ended");
    // The client reads none of a reply larger than the connection's buffers.
    QTest::newRow("reply sending") << QByteArray("GET /info HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
                                   << QStringLiteral("REST reply sending past its deadline not ended");
}

void tst_RestServerModel::transferLeftPastItsDeadlineReachesTheLog()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, logged);
    // A read or send that the watchdog cannot end at its deadline goes on as civetweb lets
    // it, its server thread held by the client: the instrument's log says so.
    ThreadNotingLog log;
    ShapedProcessor* processor = nullptr;
    auto fixture = ShapedServer(&processor);
    fixture->app.logManager = &log;
    processor->shape = ShapedProcessor::Whole;
    processor->pieces = {Pattern(RestServerModel::ChunkSize, 'a')};
    const int floorMs = 1000;
    RestServerLimits limits;
    limits.pieceMilliseconds = floorMs;
    fixture->server->SetLimits(limits);
    QVERIFY(fixture->Start());
    const quint16 port = fixture->port;
    g_hiddenPeersPort = port;
    const auto unhide = qScopeGuard([] { g_hiddenPeersPort = 0; });

    // Sends the request, then neither sends nor reads, its receive buffer as small as the
    // system allows, until the log has spoken (or well after the floor), and goes away.
    std::atomic<bool> spoken{false};
    auto client = std::async(std::launch::async, [port, request, &spoken] {
        const int fd = ConnectLoopback(port, 1024);
        SendAll(fd, request.constData(), request.size());
        QElapsedTimer clock;
        clock.start();
        while (!spoken && clock.elapsed() < floorMs + 3000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::close(fd);
    });
    // Written by the GUI thread, which owns the log.
    QTRY_VERIFY_WITH_TIMEOUT(!log.errors.isEmpty(), floorMs + 1500);
    spoken = true;
    QCOMPARE(log.errors.size(), 1);
    QVERIFY2(log.errors[0].message.startsWith(logged + ": its connection's socket was not found"),
             qPrintable(log.errors[0].message));
    QVERIFY(log.errors[0].message.endsWith(QStringLiteral("its server thread may stay held")));
    QCOMPARE(log.threads[0], QCoreApplication::instance()->thread());
    WhileServing<bool>([&client] {
        client.get();
        return true;
    });

    // Once the client went away, its thread serves the next one.
    processor->shape = ShapedProcessor::EmptyOk;
    QCOMPARE(fixture->Get("/info").status, 200);
    QCOMPARE(log.errors.size(), 1);
}

void tst_RestServerModel::startAndStop()
{
    RestServerFixture fixture;
    QVERIFY(!fixture.server->Running());
    fixture.server->Stop();
    QVERIFY(fixture.Start());
    QTest::ignoreMessage(QtDebugMsg, "Server already running");
    fixture.server->Start();
    QVERIFY(fixture.server->Running());

    // A second server on the same port cannot start; once the port is free it can.
    RestServerModel other;
    other.Construct(&fixture.app);
    QTest::ignoreMessage(QtDebugMsg, "Starting REST server...");
    QTest::ignoreMessage(QtDebugMsg, "Failed to start REST server");
    other.Start();
    QVERIFY(!other.Running());
    fixture.server->Stop();
    QVERIFY(!fixture.server->Running());
    fixture.server->Stop();
    other.Start();
    QVERIFY(other.Running());
    fixture.app.restServerModel = &other;
    QCOMPARE(fixture.Get("/api/workflow/v1/active").status, 200);
    other.Stop();
    QVERIFY(!fixture.Get("/api/workflow/v1/active").connected);
}

void tst_RestServerModel::shutdownMidRequestStopsPromptly()
{
    auto fixture = std::make_unique<RestServerFixture>();
    QVERIFY(fixture->Start());
    const quint16 port = fixture->port;
    const QByteArray upload = HttpTestClient::Request("POST", "/api/workflow/v1/workorders", QByteArray(100, '{'));
    auto waiting = std::async(std::launch::async, [port] { return HttpTestClient::Get(port, "/api/workflow/v1/list"); });
    auto queued = std::async(std::launch::async, [port] { return HttpTestClient::Get(port, "/info"); });
    auto reading = std::async(std::launch::async, [port, upload] {
        return HttpTestClient(port).Exchange(upload.left(upload.size() - 50), 3000);
    });
    HoldGuiThread(300);

    QElapsedTimer clock;
    clock.start();
    fixture->server->Shutdown();
    QVERIFY(!fixture->server->Running());
    // Every worker was woken; none waited out its ten seconds.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    fixture.reset();
    waiting.get();
    queued.get();
    reading.get();
}

void tst_RestServerModel::cleanupTestCase()
{
    m_shared.reset();
    m_civetweb.reset();
}

TARVELL_GUI_TEST_MAIN(tst_RestServerModel)
#include "tst_restservermodel.moc"
