// File downloads through the REST server: a 200 MB file in a report folder fetched with
// curl through the user-file route, against a civetweb context of the same library that
// serves the same file from its document root, in turns, median of five. Every piece of
// ours crosses from the GUI thread, which reads the file, to the worker that sends it.
// Targets: at least 0.9 of the static rate, and the process's memory growing by less
// than 5 MB during a download. Then four clients at once, who queue for the one request
// slot (408 after 10 s), with a file sized so that three transfers fit well inside that
// time: every download byte-identical, no 408, and the aggregate ratio. Then the
// server's memory before and after 150 uploads of 12 MB (three pieces each; target:
// less than 30 MB more), and how soon a second client is served while another trickles
// its upload one byte every 2 s (target: the trickler's cut-off at the floor of its
// piece, shortened here to 5 s, plus 1 s).

#include "BenchmarkRun.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "FileManagerModel.h"
#include "HttpTestClient.h"
#include "PathManager.h"
#include "RestServerModel.h"
#include "TestRoot.h"

#include <civetweb.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace
{
constexpr double kRateTarget = 0.9;
constexpr qint64 kMemoryTargetBytes = 5 * 1024 * 1024;
constexpr qint64 kUploadMemoryTargetBytes = 30 * 1024 * 1024;
constexpr qint64 kMegabyte = 1000 * 1000;

quint16 FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Writes a file of the given size in 1 MB blocks of varied bytes.
bool MakeFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    quint32 state = 12345;
    for (qint64 written = 0; written < size;) {
        for (int i = 0; i < block.size(); ++i) {
            state = state * 1664525u + 1013904223u;
            block[i] = char(state >> 24);
        }
        const qint64 length = qMin<qint64>(block.size(), size - written);
        if (file.write(block.constData(), length) != length)
            return false;
        written += length;
    }
    return file.flush();
}

QByteArray Sha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QByteArray();
    return hash.result();
}

// The resident set and its peak, from the kernel's view of this process.
qint64 StatusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts a new peak: the kernel forgets the high-water mark of the resident set.
bool ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

struct Fetch
{
    int status = 0;
    qint64 bytes = 0;
};

// One download by curl into the file given (or nowhere).
Fetch CurlFetch(const QByteArray& url, const QString& output)
{
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), output, QStringLiteral("-w"),
                                        QStringLiteral("%{http_code} %{size_download}"), QString::fromLatin1(url)});
    Fetch fetch;
    if (!curl.waitForFinished(120000) || curl.exitCode() != 0)
        return fetch;
    const QList<QByteArray> figures = curl.readAllStandardOutput().split(' ');
    fetch.status = figures.value(0).toInt();
    fetch.bytes = figures.value(1).toLongLong();
    return fetch;
}

// Runs the clients on their own threads while this (the GUI) thread serves, and gives
// the seconds until the last one was done.
double RunClients(const std::vector<std::function<Fetch()>>& clients, std::vector<Fetch>* results)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<std::future<Fetch>> running;
    for (const auto& client : clients)
        running.push_back(std::async(std::launch::async, client));
    for (auto& result : running) {
        while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    for (auto& result : running)
        results->push_back(result.get());
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int Quiet(const mg_connection*, const char*)
{
    return 1;
}

// The status code of the reply on the connection, read to its end.
int ReadStatus(int fd, int timeoutMs)
{
    QByteArray raw;
    char buffer[16384];
    for (;;) {
        pollfd poller{fd, POLLIN, 0};
        if (::poll(&poller, 1, timeoutMs) <= 0)
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        raw.append(buffer, int(n));
    }
    return raw.split(' ').value(1).toInt();
}

// One request on its own connection; the reply's status.
int Exchange(quint16 port, const QByteArray& request)
{
    const int fd = ConnectLoopback(port);
    if (fd < 0)
        return 0;
    const int status = SendAll(fd, request.constData(), request.size()) ? ReadStatus(fd, 30000) : 0;
    ::close(fd);
    return status;
}

QByteArray UploadRequest(const QString& target, qint64 fileSize, QByteArray* body)
{
    const QByteArray delimiter = "--------------------------bench";
    const QByteArray descriptor = "{\"fileUri\":\"" + target.toUtf8() + "\",\"fileSize\":" +
                                  QByteArray::number(fileSize) + "}";
    *body = delimiter + "\r\nContent-Type: application/json\r\n\r\n" + descriptor + "\r\n" + delimiter +
            "\r\nContent-Type: application/octet-stream\r\n\r\n" + QByteArray(int(fileSize), 'b') + "\r\n" +
            delimiter + "--\r\n";
    return "POST /api/filemgr/v2/userfiles HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
           QByteArray::number(body->size()) + "\r\n\r\n";
}
}

int main(int argc, char** argv)
{
    TestRoot root;
    QCoreApplication application(argc, argv);
    BenchmarkRun run(QStringLiteral("File downloads through the REST server against civetweb serving the file."));
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const qint64 size = run.Count<qint64>(200 * kMegabyte, 12 * kMegabyte);
    const int runs = run.Count(5, 1);

    FakeLogManager log;
    PathManager paths;
    FileManagerModel files;
    RestServerModel server;
    FakeApplicationModel model;
    model.pathManager = &paths;
    model.logManager = &log;
    model.fileManagerModel = &files;
    model.restServerModel = &server;
    files.Construct(&model);
    const quint16 ours = FreePort();
    qputenv("TARVELL_REST_LISTEN", "127.0.0.1:" + QByteArray::number(ours));
    server.Construct(&model);
    server.Start();
    if (!server.Running()) {
        std::printf("cannot start the REST server\n");
        return 1;
    }

    const QString folder = paths.GetDirectory(2).absoluteFilePath(QStringLiteral("SITE1-A-Report"));
    const QString big = folder + QStringLiteral("/big.bin");
    if (!MakeFile(big, size)) {
        std::printf("cannot write the file\n");
        return 1;
    }
    const QByteArray bigSum = Sha256(big);

    const quint16 plain = FreePort();
    const QByteArray plainPorts = "127.0.0.1:" + QByteArray::number(plain);
    const QByteArray documentRoot = QFile::encodeName(folder);
    mg_callbacks callbacks;
    std::memset(&callbacks, 0, sizeof callbacks);
    callbacks.log_message = &Quiet;
    const char* options[] = {"listening_ports", plainPorts.constData(), "document_root", documentRoot.constData(),
                             "request_timeout_ms", "10000", nullptr};
    mg_context* baseline = mg_start(&callbacks, nullptr, options);
    if (!baseline) {
        std::printf("cannot start the baseline server\n");
        return 1;
    }
    const auto oursUrl = [&](const QString& path) {
        return "http://127.0.0.1:" + QByteArray::number(ours) + "/api/filemgr/v2/userfiles" + path.toUtf8();
    };
    const auto plainUrl = [&](const QString& name) {
        return "http://127.0.0.1:" + QByteArray::number(plain) + "/" + name.toUtf8();
    };

    // Both sides are checked once for the right bytes, untimed.
    const QString copy = QDir(root.Path()).filePath(QStringLiteral("copy.bin"));
    for (const QByteArray& url : {oursUrl(big), plainUrl(QStringLiteral("big.bin"))}) {
        std::vector<Fetch> fetched;
        RunClients({[url, copy] { return CurlFetch(url, copy); }}, &fetched);
        if (fetched[0].status != 200 || Sha256(copy) != bigSum) {
            std::printf("download of %s is not the file\n", url.constData());
            return 1;
        }
        QFile::remove(copy);
    }

    // In turns, so that neither side gains from warming the machine for the other.
    std::vector<double> plainSeconds;
    std::vector<double> oursSeconds;
    qint64 growth = 0;
    bool peakKnown = true;
    for (int i = 0; i < runs; ++i) {
        std::vector<Fetch> fetched;
        plainSeconds.push_back(RunClients(
            {[&] { return CurlFetch(plainUrl(QStringLiteral("big.bin")), QStringLiteral("/dev/null")); }}, &fetched));
        peakKnown = ResetPeak() && peakKnown;
        const qint64 before = StatusKilobytes("VmRSS:");
        oursSeconds.push_back(
            RunClients({[&] { return CurlFetch(oursUrl(big), QStringLiteral("/dev/null")); }}, &fetched));
        growth = qMax(growth, (StatusKilobytes("VmHWM:") - before) * 1024);
        for (const Fetch& fetch : fetched) {
            if (fetch.status != 200 || fetch.bytes != size) {
                std::printf("a download failed (status %d, %lld bytes)\n", fetch.status, fetch.bytes);
                return 1;
            }
        }
    }
    const double plainRate = double(size) / Median(plainSeconds) / kMegabyte;
    const double oursRate = double(size) / Median(oursSeconds) / kMegabyte;
    const double ratio = oursRate / plainRate;
    std::printf("%lld MB file, median of %d: ours %.0f MB/s, civetweb document_root %.0f MB/s, ratio %.2f\n",
                size / kMegabyte, runs, oursRate, plainRate, ratio);
    BenchmarkRun::Target(QStringLiteral("download rate at least %1 of civetweb's").arg(kRateTarget),
                         QStringLiteral("%1").arg(ratio, 0, 'f', 2), ratio >= kRateTarget);
    if (peakKnown)
        BenchmarkRun::Target(QStringLiteral("memory growth during a download under 5 MB"),
                             QStringLiteral("%1 MB").arg(double(growth) / (1024 * 1024), 0, 'f', 1),
                             growth < kMemoryTargetBytes);
    else
        std::printf("memory growth: the peak could not be reset, not measured\n");

    // Four clients at once: the later ones wait for the request slot while the first ones
    // download, so three transfers must end well inside the slot's 10 s.
    const qint64 shared = qBound<qint64>(5 * kMegabyte, qint64(oursRate * kMegabyte * 1.5), 50 * kMegabyte);
    const QString sharedFile = folder + QStringLiteral("/shared.bin");
    if (!MakeFile(sharedFile, run.Quick() ? 6 * kMegabyte : shared)) {
        std::printf("cannot write the shared file\n");
        return 1;
    }
    const qint64 sharedSize = QFileInfo(sharedFile).size();
    const QByteArray sharedSum = Sha256(sharedFile);
    double seconds[2] = {0, 0};
    int refused = 0;
    for (int side = 0; side < 2; ++side) {
        std::vector<std::function<Fetch()>> clients;
        QStringList outputs;
        for (int c = 0; c < 4; ++c) {
            const QString output = QDir(root.Path()).filePath(QStringLiteral("client%1.bin").arg(c));
            outputs << output;
            const QByteArray url = side == 0 ? plainUrl(QStringLiteral("shared.bin")) : oursUrl(sharedFile);
            clients.push_back([url, output] { return CurlFetch(url, output); });
        }
        std::vector<Fetch> fetched;
        seconds[side] = RunClients(clients, &fetched);
        for (int c = 0; c < 4; ++c) {
            if (fetched[size_t(c)].status == 408)
                ++refused;
            else if (fetched[size_t(c)].status != 200 || Sha256(outputs[c]) != sharedSum) {
                std::printf("client %d: download is not the file (status %d)\n", c, fetched[size_t(c)].status);
                return 1;
            }
            QFile::remove(outputs[c]);
        }
    }
    const double aggregateRatio = seconds[0] / seconds[1];
    std::printf("4 clients, %lld MB each: ours %.0f MB/s in all, civetweb %.0f MB/s, ratio %.2f\n",
                sharedSize / kMegabyte, 4.0 * double(sharedSize) / seconds[1] / kMegabyte,
                4.0 * double(sharedSize) / seconds[0] / kMegabyte, aggregateRatio);
    BenchmarkRun::Target(QStringLiteral("no 408 with four clients queuing"), QStringLiteral("%1 refused").arg(refused),
                         refused == 0);

    // Uploads one after the other: the pieces of every upload travel in the same few
    // buffers, so the resident memory ends where it began. The downloads' files go first,
    // to leave the partition room.
    QFile::remove(big);
    QFile::remove(sharedFile);
    QDir().mkpath(paths.GetDirectory(9).absolutePath());
    QDir().mkpath(root.HostPath(QStringLiteral("/var/run")));
    const int uploads = run.Count(150, 10);
    const qint64 uploadSize = 12 * kMegabyte;
    QByteArray uploadBody;
    const QByteArray uploadHead =
        UploadRequest(paths.GetDirectory(9).absoluteFilePath(QStringLiteral("upload.bin")), uploadSize, &uploadBody);
    const QByteArray uploadRequest = uploadHead + uploadBody;
    uploadBody.clear();
    const qint64 residentBefore = StatusKilobytes("VmRSS:") * 1024;
    std::vector<Fetch> stored;
    const double uploadSeconds = RunClients({[&] {
                                                Fetch fetch;
                                                for (int i = 0; i < uploads; ++i) {
                                                    if (Exchange(ours, uploadRequest) == 200)
                                                        ++fetch.status;
                                                }
                                                fetch.bytes = qint64(uploads) * uploadSize;
                                                return fetch;
                                            }},
                                            &stored);
    const qint64 residentAfter = StatusKilobytes("VmRSS:") * 1024;
    if (stored[0].status != uploads) {
        std::printf("%d of %d uploads failed\n", uploads - stored[0].status, uploads);
        return 1;
    }
    const qint64 uploadGrowth = residentAfter - residentBefore;
    std::printf("%d uploads of %lld MB: %.0f MB/s; resident memory %.1f MB before, %.1f MB after\n", uploads,
                uploadSize / kMegabyte, double(stored[0].bytes) / uploadSeconds / kMegabyte,
                double(residentBefore) / (1024 * 1024), double(residentAfter) / (1024 * 1024));
    BenchmarkRun::Target(QStringLiteral("memory growth over %1 uploads under 30 MB").arg(uploads),
                         QStringLiteral("%1 MB").arg(double(uploadGrowth) / (1024 * 1024), 0, 'f', 1),
                         uploadGrowth < kUploadMemoryTargetBytes);

    // A client that trickles its upload, one byte every 2 s after its first piece, holds
    // the slot only until the floor of its second piece (100 s on the instrument, 5 s
    // here); a second client asking 1 s in is served at that cut-off.
    const int trickleFloorMs = run.Count(5000, 2000);
    RestServerLimits limits;
    limits.pieceMilliseconds = trickleFloorMs;
    server.SetLimits(limits);
    QByteArray trickleBody;
    const QByteArray trickleHead = UploadRequest(
        paths.GetDirectory(9).absoluteFilePath(QStringLiteral("trickled.bin")), 6 * kMegabyte, &trickleBody);
    const QByteArray trickled = trickleHead + trickleBody;
    const qint64 firstPiece = trickleHead.size() + RestServerModel::ChunkSize;
    QElapsedTimer trickleClock;
    trickleClock.start();
    std::vector<Fetch> trickleResults;
    RunClients({[&] {
                    Fetch fetch;
                    const int fd = ConnectLoopback(ours);
                    if (fd < 0 || !SendAll(fd, trickled.constData(), firstPiece))
                        return fetch;
                    const qint64 boundMs = trickleFloorMs + 10000;
                    for (qint64 next = firstPiece; next < trickled.size() && trickleClock.elapsed() < boundMs;
                         ++next) {
                        pollfd poller{fd, POLLIN, 0};
                        if (::poll(&poller, 1, 2000) > 0)
                            break;
                        if (!SendAll(fd, trickled.constData() + next, 1))
                            break;
                    }
                    fetch.status = ReadStatus(fd, 1000);
                    ::close(fd);
                    return fetch;
                },
                [&] {
                    Fetch fetch;
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                    fetch.status = Exchange(ours, "GET /api/filemgr/v2/userfiles HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
                    fetch.bytes = trickleClock.elapsed();
                    return fetch;
                }},
               &trickleResults);
    server.SetLimits(RestServerLimits());
    const double servedSeconds = double(trickleResults[1].bytes) / 1000.0;
    const double cutOffSeconds = double(trickleFloorMs) / 1000.0;
    std::printf("second client (status %d) served %.1f s after a trickler connected; its cut-off at %.1f s\n",
                trickleResults[1].status, servedSeconds, cutOffSeconds);
    BenchmarkRun::Target(QStringLiteral("second client served by the trickler's cut-off plus 1 s"),
                         QStringLiteral("%1 s").arg(servedSeconds, 0, 'f', 1),
                         trickleResults[1].status == 200 && servedSeconds <= cutOffSeconds + 1.0);

    mg_stop(baseline);
    server.Stop();
    return 0;
}
