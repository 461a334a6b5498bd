#include "DevicePath.h"
#include "RestServerFixture.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

const QByteArray Delimiter = "--------------------------limits";

QByteArray ErrorBody(const char* message)
{
    return QByteArray("{\n    \"errorMessage\": \"") + message + "\"\n}\n";
}

qint64 MsSince(Clock::time_point origin)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - origin).count();
}

void SleepUntil(Clock::time_point origin, int ms)
{
    std::this_thread::sleep_until(origin + std::chrono::milliseconds(ms));
}

// The opening of an upload body: the descriptor part and the head of the file part.
QByteArray UploadHead(const QString& target, qint64 fileSize)
{
    const QByteArray descriptor =
        QJsonDocument(QJsonObject{{"fileUri", target}, {"fileSize", double(fileSize)}}).toJson(QJsonDocument::Compact);
    return Delimiter + "\r\nContent-Type: application/json\r\n\r\n" + descriptor + "\r\n" + Delimiter +
           "\r\nContent-Type: application/octet-stream\r\n\r\n";
}

QByteArray UploadTail()
{
    return "\r\n" + Delimiter + "--\r\n";
}

QByteArray RequestHead(const QByteArray& method, const QByteArray& path, qint64 contentLength)
{
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
           QByteArray::number(contentLength) + "\r\n\r\n";
}

// Where a trickling client slows down.
enum Trickled
{
    // A work order that declares 1000 bytes and trickles all of them.
    WorkOrder,
    // An upload that sends its first piece at once and trickles the second one, whose
    // floor starts once the GUI thread has read the first.
    UploadLaterPiece,
    // An upload that sends its multipart head at once and trickles the file's bytes.
    UploadHeadAtOnce
};

// The request of a trickling client, and in *firstBytes how much of it goes at once.
QByteArray TrickledRequest(Trickled shape, const QString& target, int* firstBytes)
{
    if (shape == WorkOrder) {
        const QByteArray request =
            RequestHead("POST", "/api/workflow/v1/workorders", 1000) + "{\"cdm\": [" + QByteArray(991, ' ');
        *firstBytes = request.size() - 1000;
        return request;
    }
    const qint64 fileSize = shape == UploadLaterPiece ? 6000000 : 1000;
    const QByteArray head = UploadHead(target, fileSize);
    const QByteArray body = head + QByteArray(int(fileSize), 'u') + UploadTail();
    const QByteArray request = RequestHead("POST", "/api/filemgr/v2/userfiles", body.size()) + body;
    *firstBytes = request.size() - body.size() + (shape == UploadLaterPiece ? RestServerModel::ChunkSize : head.size());
    return request;
}

// Reads what is left of the reply until the server closes or the time runs out.
void ReadRest(int fd, QByteArray* raw, Clock::time_point until)
{
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd poller{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&poller, 1, int(left)) <= 0)
            return;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        raw->append(buffer, int(n));
    }
}

// A client's exchange with its times, in milliseconds since the test's origin.
struct Timed
{
    HttpReply reply;
    qint64 sentMs = -1;
    // The last byte of the request that went out.
    qint64 lastByteMs = -1;
    qint64 repliedMs = -1;
    // A client reading its reply slowly: when it slowed down, and how many bytes of the
    // reply it had then.
    qint64 slowedMs = -1;
    qint64 receivedFast = 0;
    // When the server let the connection go (closed it); -1 when it did not within the
    // client's bound.
    qint64 closedMs = -1;
};

HttpReply Parsed(const QByteArray& raw)
{
    HttpReply reply;
    reply.raw = raw;
    HttpTestClient::Parse(&reply);
    return reply;
}

// Sends the first bytes of the request at once and then one byte per interval, as a
// client on a failing link or one that holds the server on purpose; an interval of 0
// sends nothing more and keeps the connection open. Reads the reply as soon as it comes.
Timed Trickle(quint16 port, const QByteArray& request, int firstBytes, int intervalMs, Clock::time_point origin,
              int boundMs)
{
    Timed timed;
    const int fd = ConnectLoopback(port);
    if (fd < 0)
        return timed;
    timed.sentMs = MsSince(origin);
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(boundMs);
    SendAll(fd, request.constData(), firstBytes);
    timed.lastByteMs = MsSince(origin);
    QByteArray raw;
    for (int next = firstBytes; Clock::now() < until;) {
        pollfd poller{fd, POLLIN, 0};
        const int waitMs = intervalMs > 0 ? intervalMs : 100;
        if (::poll(&poller, 1, waitMs) > 0) {
            timed.repliedMs = MsSince(origin);
            ReadRest(fd, &raw, until);
            break;
        }
        if (intervalMs > 0 && next < request.size()) {
            if (!SendAll(fd, request.constData() + next, 1))
                break;
            ++next;
            timed.lastByteMs = MsSince(origin);
        }
    }
    ::close(fd);
    timed.reply = Parsed(raw);
    timed.reply.connected = true;
    return timed;
}

// Sends the request's head at once and then one byte of its body per interval, whatever
// the server answers meanwhile, as a client that holds the server on purpose, until the
// server lets the connection go or the time given runs out.
Timed TrickleUntilLetGo(quint16 port, const QByteArray& head, int intervalMs, Clock::time_point origin, int boundMs)
{
    Timed timed;
    const int fd = ConnectLoopback(port);
    if (fd < 0)
        return timed;
    timed.sentMs = MsSince(origin);
    SendAll(fd, head.constData(), head.size());
    timed.lastByteMs = MsSince(origin);
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(boundMs);
    Clock::time_point nextByte = Clock::now() + std::chrono::milliseconds(intervalMs);
    QByteArray raw;
    char buffer[65536];
    while (Clock::now() < until) {
        const Clock::time_point wake = qMin(nextByte, until);
        const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count();
        pollfd poller{fd, POLLIN, 0};
        if (::poll(&poller, 1, int(qMax<qint64>(waitMs, 0))) > 0) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                timed.closedMs = MsSince(origin);
                break;
            }
            if (raw.isEmpty())
                timed.repliedMs = MsSince(origin);
            raw.append(buffer, int(n));
            continue;
        }
        if (Clock::now() < nextByte)
            continue;
        if (!SendAll(fd, "x", 1)) {
            timed.closedMs = MsSince(origin);
            break;
        }
        timed.lastByteMs = MsSince(origin);
        nextByte += std::chrono::milliseconds(intervalMs);
    }
    ::close(fd);
    timed.reply = Parsed(raw);
    timed.reply.connected = true;
    return timed;
}

// A connection whose receive buffer is as small as the system allows, so that a reply fills
// it and the server's send buffer at once, and the server's writes wait on what the
// client reads.
int ConnectWithSmallReceiveBuffer(quint16 port)
{
    return ConnectLoopback(port, 1024);
}

// Sends the whole request and reads the first bytes of its reply as fast as they come (at
// least the first that come, so that the reply has begun before it slows down), then 256
// bytes every tenth of a second, as a client on a failing link or a broken tool: some
// 2.5 KB/s, far below the floor, yet progress well within civetweb's own ten seconds.
// Once the flag is up, or after the time given, reads the rest as fast as it comes until
// the server closes.
Timed ReadSlowly(quint16 port, const QByteArray& request, qint64 fastBytes, Clock::time_point origin,
                 const std::atomic<bool>* enough, int slowMs)
{
    Timed timed;
    const int fd = ConnectWithSmallReceiveBuffer(port);
    if (fd < 0)
        return timed;
    timed.sentMs = MsSince(origin);
    SendAll(fd, request.constData(), request.size());
    timed.lastByteMs = MsSince(origin);
    QByteArray raw;
    char buffer[65536];
    bool closed = false;
    while (!closed && (raw.isEmpty() || raw.size() < fastBytes)) {
        const qint64 wanted = qBound<qint64>(1, fastBytes - raw.size(), sizeof buffer);
        pollfd poller{fd, POLLIN, 0};
        const ssize_t n = ::poll(&poller, 1, 10000) > 0 ? ::recv(fd, buffer, size_t(wanted), 0) : 0;
        if (n <= 0)
            closed = true;
        else
            raw.append(buffer, int(n));
    }
    timed.slowedMs = MsSince(origin);
    timed.receivedFast = raw.size();
    const Clock::time_point slowUntil = Clock::now() + std::chrono::milliseconds(slowMs);
    while (!closed && !enough->load() && Clock::now() < slowUntil) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const ssize_t n = ::recv(fd, buffer, 256, MSG_DONTWAIT);
        if (n > 0)
            raw.append(buffer, int(n));
        else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            closed = true;
    }
    if (!closed)
        ReadRest(fd, &raw, Clock::now() + std::chrono::seconds(10));
    timed.repliedMs = MsSince(origin);
    ::close(fd);
    timed.reply = Parsed(raw);
    timed.reply.connected = true;
    return timed;
}

// The request of a download of the file given.
QByteArray DownloadRequest(const QString& path)
{
    return "GET /api/filemgr/v2/userfiles" + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// A file of the size given.
bool WriteFile(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(QByteArray(int(size), 'd')) == size;
}

// A download that ended before its whole body came: a chunked body without its last
// chunk, or one short of its announced length.
bool CutShort(const HttpReply& reply, qint64 fileSize)
{
    if (reply.status != 200 || reply.body.size() >= fileSize)
        return false;
    return reply.chunked ? !reply.complete : reply.Header("Content-Length").toLongLong() == fileSize;
}

// A whole request sent at the given time.
Timed ExchangeAt(quint16 port, const QByteArray& request, Clock::time_point origin, int atMs)
{
    SleepUntil(origin, atMs);
    Timed timed;
    timed.sentMs = MsSince(origin);
    timed.reply = HttpTestClient(port).Exchange(request, 20000);
    timed.repliedMs = MsSince(origin);
    return timed;
}

// Runs the clients on their own threads while the GUI thread serves.
std::vector<Timed> Serve(std::vector<std::function<Timed()>> clients)
{
    std::vector<std::future<Timed>> running;
    for (auto& client : clients)
        running.push_back(std::async(std::launch::async, client));
    for (auto& result : running) {
        while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::vector<Timed> results;
    for (auto& result : running)
        results.push_back(result.get());
    return results;
}

// The server's debug lines while the object lives (they come from its threads too),
// each with the time it was written.
class DebugLines
{
public:
    DebugLines()
    {
        s_active = this;
        m_previous = qInstallMessageHandler(&DebugLines::Handle);
    }
    ~DebugLines()
    {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }
    QStringList Lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QStringList lines;
        for (const auto& line : m_lines)
            lines << line.second;
        return lines;
    }
    // When the first line that begins so was written; waits for it up to the time given.
    bool WaitFor(const QString& beginning, int timeoutMs, Clock::time_point* when)
    {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (const auto& line : m_lines) {
                    if (line.second.startsWith(beginning)) {
                        *when = line.first;
                        return true;
                    }
                }
            }
            if (Clock::now() >= until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        DebugLines* self = s_active;
        if (!self)
            return;
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_lines.append({Clock::now(), message});
        }
        if (type != QtDebugMsg)
            self->m_previous(type, context, message);
    }

    static DebugLines* s_active;
    QtMessageHandler m_previous = nullptr;
    std::mutex m_mutex;
    QList<QPair<Clock::time_point, QString>> m_lines;
};
DebugLines* DebugLines::s_active = nullptr;
}

// The REST server against the clients of a Wi-Fi hotspot in the field: one that
// trickles its body never keeps the office out for longer than the floor of one piece,
// a body that stops is answered after the server's ten seconds, and a refused upload is
// not read to its end.
class tst_RestServerLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tricklerLosesTheSlotAtTheFloor_data();
    void tricklerLosesTheSlotAtTheFloor();
    void slowReaderFreesItsThreadAtTheFloor_data();
    void slowReaderFreesItsThreadAtTheFloor();
    void tricklersLeaveAWorkerForTheOffice_data();
    void tricklersLeaveAWorkerForTheOffice();
    void tricklerOfAnyMethodIsLetGo_data();
    void tricklerOfAnyMethodIsLetGo();
    void headTricklersToNoRouteLeaveAWorkerForTheOffice();
    void bodyThatStopsIsAnsweredAfterTenSeconds();
    void refusedUploadIsNotReadToItsEnd();
    void cleanupTestCase();

private:
    // One server for the rows of a table, started once (civetweb takes a while to stop).
    std::unique_ptr<RestServerFixture> m_shared;
};

void tst_RestServerLimits::initTestCase()
{
    QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run")));
}

void tst_RestServerLimits::tricklerLosesTheSlotAtTheFloor_data()
{
    QTest::addColumn<int>("shape");

    // The trickle is in the first piece: only the waiters and the client's own server
    // thread see the floor pass.
    QTest::newRow("work order") << int(WorkOrder);
    // The trickle is in a later piece: the GUI thread waits for it too.
    QTest::newRow("upload") << int(UploadLaterPiece);
    // The multipart head comes at once and the file's bytes trickle: the server thread
    // reads what civetweb holds in ever larger slices before it reaches the trickle.
    QTest::newRow("upload, head at once") << int(UploadHeadAtOnce);
}

void tst_RestServerLimits::tricklerLosesTheSlotAtTheFloor()
{
    QFETCH(int, shape);
    // A floor of 4 s per piece instead of 100 s, and 3 s for the slot instead of 10 s:
    // the same race, shorter.
    const int floorMs = 4000;
    RestServerFixture fixture;
    RestServerLimits limits;
    limits.pieceMilliseconds = floorMs;
    limits.requestMutexMilliseconds = 3000;
    fixture.server->SetLimits(limits);
    QVERIFY(fixture.Start());
    const QString target = fixture.paths->GetDirectory(9).absoluteFilePath(QStringLiteral("trickled.bin"));

    int firstBytes = 0;
    const QByteArray request = TrickledRequest(Trickled(shape), target, &firstBytes);
    const QByteArray active = "GET /api/workflow/v1/active HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const quint16 port = fixture.port;
    DebugLines debug;
    DebugLines* server = &debug;
    const QString cutOffLine = QStringLiteral("Request slot taken back");
    const Clock::time_point origin = Clock::now();
    const std::vector<Timed> seen = Serve({
        [=] { return Trickle(port, request, firstBytes, 2000, origin, floorMs + 14000); },
        // Inside the trickler's limits: the slot stays taken.
        [=] { return ExchangeAt(port, active, origin, 500); },
        // Waiting when the floor passes: served at once.
        [=] { return ExchangeAt(port, active, origin, floorMs - 700); },
        // After the cut-off: served at once.
        [=] {
            Clock::time_point cutOff;
            if (!server->WaitFor(cutOffLine, floorMs + 8000, &cutOff))
                return Timed();
            return ExchangeAt(port, active, origin, int(MsSince(origin) - MsSince(cutOff)) + 300);
        },
    });
    const Timed& trickler = seen[0];
    const Timed& inside = seen[1];
    const Timed& waiting = seen[2];
    const Timed& after = seen[3];
    Clock::time_point cutOffTime;
    QVERIFY(debug.WaitFor(cutOffLine, 0, &cutOffTime));
    // Exactly, so that a reply in the same millisecond as the cut-off is not seen before it.
    const qint64 cutOff = std::chrono::duration_cast<std::chrono::milliseconds>(cutOffTime - origin).count();
    // Not before the floor, and not long after it (the upload's floor starts once its
    // first piece is read).
    QVERIFY2(cutOff >= floorMs && cutOff < floorMs + 2500, qPrintable(QString::number(cutOff)));

    QCOMPARE(inside.reply.status, 408);
    QVERIFY(inside.reply.body.contains("Request timed out waiting on other requests"));
    QVERIFY(inside.repliedMs < cutOff);
    QCOMPARE(waiting.reply.status, 200);
    QVERIFY2(waiting.repliedMs - cutOff < 1000, qPrintable(QString::number(waiting.repliedMs - cutOff)));
    QCOMPARE(after.reply.status, 200);
    QVERIFY(after.sentMs > cutOff);
    QVERIFY2(after.repliedMs - after.sentMs < 1000, qPrintable(QString::number(after.repliedMs - after.sentMs)));

    // The trickler hears of it at once, whatever its server thread was reading: no read
    // outlasts the floor.
    QVERIFY2(trickler.repliedMs >= cutOff && trickler.repliedMs < cutOff + 2000,
             qPrintable(QString::number(trickler.repliedMs - cutOff)));
    if (shape != WorkOrder) {
        QCOMPARE(trickler.reply.status, 200);
        QCOMPARE(trickler.reply.body, ErrorBody("Upload failed"));
        QVERIFY(!QFileInfo::exists(target));
    } else {
        QCOMPARE(trickler.reply.status, 500);
        QVERIFY(trickler.reply.body.contains("{\"errorString\":\"internal timeout\"}"));
        QCOMPARE(fixture.app.jobs.reloads, 0);
    }
    QVERIFY(!fixture.paths->IsStorageLocked());
}

void tst_RestServerLimits::slowReaderFreesItsThreadAtTheFloor_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("fastBytes");

    // The file in one piece, its length announced: the header leaves with its first slice.
    // (The loopback's buffers take up to some 3 MB of a reply at once: the write of a
    // smaller file would not wait on the reader.)
    QTest::newRow("file in one piece") << qint64(RestServerModel::ChunkSize) << qint64(0);
    // The file in chunks, read slowly from its first.
    QTest::newRow("file in pieces") << qint64(12000000) << qint64(0);
    // The first piece read at once, the second slowly: its floor starts as it is sent.
    QTest::newRow("file in pieces, slow in the second") << qint64(12000000) << qint64(6000000);
}

void tst_RestServerLimits::slowReaderFreesItsThreadAtTheFloor()
{
    QFETCH(qint64, fileSize);
    QFETCH(qint64, fastBytes);
    // One civetweb thread instead of fifty, and a floor of 2.5 s per piece instead of
    // 100 s: the office's client waits for the slow reader's thread, which must come free
    // at the floor of the piece it is slow in, not when its slow write would have ended.
    const int floorMs = 2500;
    RestServerFixture fixture;
    RestServerLimits limits;
    limits.pieceMilliseconds = floorMs;
    limits.serverThreads = 1;
    fixture.server->SetLimits(limits);
    QVERIFY(fixture.Start());
    const QString path = fixture.paths->GetDirectory(9).absoluteFilePath(QStringLiteral("large.bin"));
    QVERIFY(WriteFile(path, fileSize));
    const QByteArray download = DownloadRequest(path);
    const QByteArray active = "GET /api/workflow/v1/active HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const quint16 port = fixture.port;
    DebugLines debug;
    std::atomic<bool> officeServed{false};
    std::atomic<bool>* served = &officeServed;
    const Clock::time_point origin = Clock::now();
    const std::vector<Timed> seen = Serve({
        [=] { return ReadSlowly(port, download, fastBytes, origin, served, floorMs + 8000); },
        // Queued in civetweb behind the slow reader, for the one thread.
        [=] {
            const Timed timed = ExchangeAt(port, active, origin, 300);
            *served = true;
            return timed;
        },
    });
    const Timed& reader = seen[0];
    const Timed& office = seen[1];
    // The reader had what it meant to read fast before it slowed down: the piece it is
    // slow in is the one the row names (a loaded machine that sent the first piece slower
    // than its floor would have the row test the first piece instead).
    QVERIFY2(reader.receivedFast >= fastBytes,
             qPrintable(QStringLiteral("%1 of %2 bytes").arg(reader.receivedFast).arg(fastBytes)));
    Clock::time_point cutOffTime;
    QVERIFY(debug.WaitFor(QStringLiteral("Request slot taken back"), 0, &cutOffTime));
    const qint64 cutOff = std::chrono::duration_cast<std::chrono::milliseconds>(cutOffTime - origin).count();
    // Not before the floor of the piece, and at most a moment after it: the piece that is
    // read slowly began to go out before the reader slowed down.
    QVERIFY2(cutOff >= reader.sentMs + floorMs && cutOff < reader.slowedMs + floorMs + 1000,
             qPrintable(QStringLiteral("%1 %2 %3").arg(cutOff).arg(reader.sentMs).arg(reader.slowedMs)));
    // The thread came free then: the office's client, queued for it, is served at once.
    QCOMPARE(office.reply.status, 200);
    QVERIFY2(office.repliedMs < reader.slowedMs + floorMs + 2000,
             qPrintable(QStringLiteral("%1 %2").arg(office.repliedMs).arg(reader.slowedMs)));
    // The slow reader sees its download end broken, never as a whole file.
    QVERIFY2(CutShort(reader.reply, fileSize), qPrintable(QString::number(reader.reply.body.size())));
    QVERIFY(!fixture.paths->IsStorageLocked());
}

void tst_RestServerLimits::tricklersLeaveAWorkerForTheOffice_data()
{
    QTest::addColumn<bool>("downloads");

    // Clients that trickle their uploads: their threads wait in civetweb's read.
    QTest::newRow("uploads trickled") << false;
    // Clients that read their downloads slowly: their threads wait in civetweb's write.
    QTest::newRow("downloads read slowly") << true;
}

void tst_RestServerLimits::tricklersLeaveAWorkerForTheOffice()
{
    QFETCH(bool, downloads);
    // More tricklers at once than civetweb has threads (three instead of fifty, and a
    // floor of 2.5 s instead of 100 s): each in turn takes the slot and loses it at its
    // floor, and its thread is free again then, not when its slow read or write would
    // have ended.
    const int floorMs = 2500;
    const int threads = 3;
    const int tricklers = threads + 1;
    const qint64 downloadSize = RestServerModel::ChunkSize;
    RestServerFixture fixture;
    RestServerLimits limits;
    limits.pieceMilliseconds = floorMs;
    limits.requestMutexMilliseconds = 30000;
    limits.serverThreads = threads;
    fixture.server->SetLimits(limits);
    QVERIFY(fixture.Start());
    const QString target = fixture.paths->GetDirectory(9).absoluteFilePath(QStringLiteral("trickled.bin"));
    const QString source = fixture.paths->GetDirectory(9).absoluteFilePath(QStringLiteral("download.bin"));
    QVERIFY(WriteFile(source, downloadSize));
    int firstBytes = 0;
    const QByteArray request =
        downloads ? DownloadRequest(source) : TrickledRequest(UploadHeadAtOnce, target, &firstBytes);
    const QByteArray active = "GET /api/workflow/v1/active HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const quint16 port = fixture.port;
    std::atomic<bool> officeServed{false};
    std::atomic<bool>* served = &officeServed;
    const Clock::time_point origin = Clock::now();
    std::vector<std::function<Timed()>> clients;
    for (int i = 0; i < tricklers; ++i) {
        if (downloads)
            clients.push_back([=] { return ReadSlowly(port, request, 0, origin, served, 25000); });
        else
            clients.push_back([=] { return Trickle(port, request, firstBytes, 2000, origin, 25000); });
    }
    // The office's client, queued behind them for a thread.
    clients.push_back([=] {
        const Timed timed = ExchangeAt(port, active, origin, 500);
        *served = true;
        return timed;
    });
    const std::vector<Timed> seen = Serve(clients);

    // Every trickler had the slot for one floor, at most; the office's client then waits
    // only for its own turn at the slot.
    const Timed& office = seen.back();
    QCOMPARE(office.reply.status, 200);
    QVERIFY2(office.repliedMs < (tricklers + 1) * floorMs + 2000, qPrintable(QString::number(office.repliedMs)));
    int cutShort = 0;
    for (int i = 0; i < tricklers; ++i) {
        const HttpReply& reply = seen[size_t(i)].reply;
        if (downloads) {
            // A reader still within its floor when the office's client was served then
            // read the rest at once, and got the whole file; the others see theirs broken
            // off, never as a whole file.
            cutShort += CutShort(reply, downloadSize);
            QVERIFY2(CutShort(reply, downloadSize) || reply.body == QByteArray(int(downloadSize), 'd'),
                     qPrintable(QString::number(reply.body.size())));
        } else {
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.body, ErrorBody("Upload failed"));
        }
    }
    QVERIFY(!downloads || cutShort > 0);
    QVERIFY(!QFileInfo::exists(target));
}

void tst_RestServerLimits::tricklerOfAnyMethodIsLetGo_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("routed");

    const QList<QByteArray> methods{"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"};
    for (const QByteArray& method : methods) {
        QTest::newRow(method + " routed") << method << QByteArray("/info") << true;
        QTest::newRow(method + " no route") << method << QByteArray("/no/such/route") << false;
    }
}

void tst_RestServerLimits::tricklerOfAnyMethodIsLetGo()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(bool, routed);
    // A client that announces a body and trickles it, whatever it asks, is let go: by the
    // floor of the piece on a route (2 s instead of 100 s), at once where no route serves
    // the path, whose reply reads nothing of the body.
    const int floorMs = 2000;
    const int leaveMs = routed ? floorMs + 1500 : 2000;
    if (!m_shared) {
        m_shared = std::make_unique<RestServerFixture>();
        RestServerLimits limits;
        limits.pieceMilliseconds = floorMs;
        m_shared->server->SetLimits(limits);
        QVERIFY(m_shared->Start());
    }
    RestServerFixture& fixture = *m_shared;
    const QByteArray head = RequestHead(method, path, 100000);
    const quint16 port = fixture.port;
    const Clock::time_point origin = Clock::now();
    const Timed trickler = Serve({[=] { return TrickleUntilLetGo(port, head, 500, origin, floorMs + 8000); }})[0];

    QVERIFY2(trickler.closedMs >= 0, qPrintable(QStringLiteral("still held, %1 bytes answered").arg(trickler.reply.raw.size())));
    QVERIFY2(trickler.closedMs - trickler.sentMs < leaveMs, qPrintable(QString::number(trickler.closedMs - trickler.sentMs)));
    QVERIFY2(trickler.reply.status != 0, trickler.reply.raw.constData());
    if (method == "HEAD") {
        QVERIFY2(trickler.reply.raw.endsWith("\r\n\r\n"), trickler.reply.raw.constData());
        QCOMPARE(trickler.reply.body, QByteArray());
    }
    // civetweb's own refusal where no route serves the path (404, or 405 to a method that
    // would change a file).
    if (!routed)
        QVERIFY2(trickler.reply.status == 404 || trickler.reply.status == 405, trickler.reply.statusLine.constData());
    // The server serves on.
    QCOMPARE(fixture.Get("/api/workflow/v1/active").status, 200);
}

void tst_RestServerLimits::headTricklersToNoRouteLeaveAWorkerForTheOffice()
{
    // More clients than civetweb has threads (three instead of fifty) trickle the body of a
    // HEAD to a path that no route serves: each is answered and let go at once, and the
    // office's client, queued behind them for a thread, is served meanwhile.
    const int threads = 3;
    const int tricklers = threads + 1;
    const int boundMs = 12000;
    RestServerFixture fixture;
    RestServerLimits limits;
    limits.serverThreads = threads;
    fixture.server->SetLimits(limits);
    QVERIFY(fixture.Start());
    const QByteArray head = RequestHead("HEAD", "/no/such/route", 100000);
    const QByteArray active = "GET /api/workflow/v1/active HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const quint16 port = fixture.port;
    const Clock::time_point origin = Clock::now();
    std::vector<std::function<Timed()>> clients;
    for (int i = 0; i < tricklers; ++i)
        clients.push_back([=] { return TrickleUntilLetGo(port, head, 1500, origin, boundMs); });
    clients.push_back([=] { return ExchangeAt(port, active, origin, 500); });
    const std::vector<Timed> seen = Serve(clients);

    const Timed& office = seen.back();
    QCOMPARE(office.reply.status, 200);
    QVERIFY2(office.repliedMs - office.sentMs < 2000, qPrintable(QString::number(office.repliedMs - office.sentMs)));
    for (int i = 0; i < tricklers; ++i) {
        const Timed& trickler = seen[size_t(i)];
        QCOMPARE(trickler.reply.status, 404);
        QCOMPARE(trickler.reply.body, QByteArray());
        QVERIFY2(trickler.closedMs >= 0 && trickler.closedMs - trickler.sentMs < 2000,
                 qPrintable(QStringLiteral("client %1: %2 ms").arg(i).arg(trickler.closedMs - trickler.sentMs)));
    }
}

void tst_RestServerLimits::bodyThatStopsIsAnsweredAfterTenSeconds()
{
    // civetweb's own ten seconds cannot be shortened: both bodies stop at once, on two
    // servers, one in its first piece and one in its second.
    RestServerFixture workOrders;
    QVERIFY(workOrders.Start());
    RestServerFixture uploads;
    QVERIFY(uploads.Start());
    const QString target = uploads.paths->GetDirectory(9).absoluteFilePath(QStringLiteral("stopped.bin"));

    const QByteArray workOrder = RequestHead("POST", "/api/workflow/v1/workorders", 1000) + "{\"cdm\": [" +
                                 QByteArray(991, ' ');
    const QByteArray uploadBody = UploadHead(target, 6000000) + QByteArray(6000000, 'u') + UploadTail();
    const QByteArray upload = RequestHead("POST", "/api/filemgr/v2/userfiles", uploadBody.size()) + uploadBody;
    const int uploadSent = upload.size() - uploadBody.size() + 5500000;
    const quint16 workOrderPort = workOrders.port;
    const quint16 uploadPort = uploads.port;
    const Clock::time_point origin = Clock::now();
    const std::vector<Timed> seen = Serve({
        // Later than the upload, whose end holds the GUI thread until its own ten seconds
        // are over.
        [=] {
            SleepUntil(origin, 2000);
            return Trickle(workOrderPort, workOrder, workOrder.size() - 500, 0, origin, 15000);
        },
        [=] { return Trickle(uploadPort, upload, uploadSent, 0, origin, 15000); },
    });

    // The answer follows the ten seconds by as long as the GUI thread takes to read what
    // came (more than a second has been seen on a loaded machine under the sanitizers).
    for (const Timed& stopped : seen) {
        const qint64 after = stopped.repliedMs - stopped.lastByteMs;
        QVERIFY2(stopped.repliedMs >= 0 && after >= 9000 && after <= 13000, qPrintable(QString::number(after)));
        QCOMPARE(stopped.reply.status, 200);
    }
    // The work order's route answers a body it cannot parse as it always has.
    QCOMPARE(seen[0].reply.body, ErrorBody("Method not allowed"));
    QCOMPARE(seen[1].reply.body, ErrorBody("Upload failed"));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(workOrders.app.jobs.reloads, 0);
}

void tst_RestServerLimits::refusedUploadIsNotReadToItsEnd()
{
    RestServerFixture fixture;
    QVERIFY(fixture.Start());
    const QString target = fixture.paths->GetDirectory(9).absoluteFilePath(QStringLiteral("huge.bin"));
    const qint64 fileSize = 2000000000;
    const QByteArray head = UploadHead(target, fileSize);
    const qint64 bodySize = head.size() + fileSize + UploadTail().size();
    const QByteArray requestHead = RequestHead("POST", "/api/filemgr/v2/userfiles", bodySize);

    DebugLines debug;
    const quint16 port = fixture.port;
    const Clock::time_point origin = Clock::now();
    // Sends the body as fast as the server takes it and reads the answer as soon as it
    // comes.
    const std::vector<Timed> seen = Serve({[=] {
        Timed timed;
        const int fd = ConnectLoopback(port);
        if (fd < 0)
            return timed;
        const QByteArray opening = requestHead + head;
        const QByteArray zeros(1 << 20, '\0');
        qint64 sent = 0;
        const qint64 total = opening.size() + bodySize - head.size();
        const Clock::time_point until = Clock::now() + std::chrono::seconds(20);
        QByteArray raw;
        while (Clock::now() < until) {
            pollfd poller{fd, short(POLLIN | (sent < total ? POLLOUT : 0)), 0};
            if (::poll(&poller, 1, 1000) <= 0)
                continue;
            if (poller.revents & (POLLIN | POLLHUP | POLLERR)) {
                timed.repliedMs = MsSince(origin);
                ReadRest(fd, &raw, until);
                break;
            }
            const char* data = sent < opening.size() ? opening.constData() + sent : zeros.constData();
            const qint64 length =
                sent < opening.size() ? opening.size() - sent : qMin<qint64>(zeros.size(), total - sent);
            const ssize_t n = ::send(fd, data, size_t(length), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN) {
                // The server closed with the body unread; its answer is still there.
                timed.repliedMs = MsSince(origin);
                ReadRest(fd, &raw, until);
                break;
            }
            sent += qMax<ssize_t>(n, 0);
        }
        ::close(fd);
        timed.reply = Parsed(raw);
        return timed;
    }});
    const Timed& refused = seen[0];
    QCOMPARE(refused.reply.status, 200);
    QCOMPARE(refused.reply.body, ErrorBody("Upload failed"));
    QVERIFY2(refused.repliedMs < 5000, qPrintable(QString::number(refused.repliedMs)));

    // The server's own account of what it read.
    static const QRegularExpression readLine(QStringLiteral("^Body not read to its end: (\\d+) of (\\d+) bytes$"));
    qint64 read = -1;
    for (const QString& line : debug.Lines()) {
        const QRegularExpressionMatch match = readLine.match(line);
        if (match.hasMatch() && match.captured(2).toLongLong() == bodySize)
            read = match.captured(1).toLongLong();
    }
    QVERIFY2(read >= 0 && read <= RestServerModel::ChunkSize + RestServerModel::SliceSize,
             qPrintable(QString::number(read)));
    QVERIFY(!QFileInfo::exists(target));
    // The next client is served.
    QCOMPARE(fixture.Get("/api/workflow/v1/active").status, 200);
}

void tst_RestServerLimits::cleanupTestCase()
{
    m_shared.reset();
}

TARVELL_GUI_TEST_MAIN(tst_RestServerLimits)
#include "tst_restserverlimits.moc"
