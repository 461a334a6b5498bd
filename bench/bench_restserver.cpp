// The REST server's hand-over: GET /info from 1 and from 8 loopback clients, 2,000
// requests each run (every run twice, in turns), against a civetweb handler in the same
// run that sends the same bytes straight from its worker thread, in one write as ours.
// Each of our requests crosses to the GUI thread (which sleeps in its event loop until
// the worker wakes it), is answered there and crosses back. Targets: at least a quarter of the baseline's rate with one client, and
// no 408 or 500 with eight clients queuing for the one request slot.
//
// With --base <bench_restserver of commit b4a4a01>, the eight-client rate is compared
// with that build's, the last before the request slot learned to take itself back from a
// slow client: the two programs run whole in turns (--turns, 5 by default), each in a
// child process of its own, and the rate of ours must be at least 1.0 times the base's
// (the median of the turns' ratios; their minimum and maximum are printed beside it).
// Each turn also prints the context switches and CPU time of each whole child run.
//
// Then a large report file (200 MB, 12 MB in a quick run) fetched by curl through the
// sync-file route and through the user-file route, in turns, after a first untimed fetch
// through each: the seconds and how much each fetch raised the peak of this process's
// resident memory are printed side by side, with no target (a figure to read, not a
// verdict on a clock or a size). The same for a report file of one JSON array of that
// size, "[0,0,...,0]", whose type each route tells from what it reads of it.

#include "BenchmarkRun.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "IMetadataManager.h"
#include "PathManager.h"
#include "PeakMemory.h"
#include "RestServerModel.h"
#include "RestServerReplyWriter.h"
#include "SyncfileModel.h"
#include "TestRoot.h"

#include <civetweb.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
int kRequests = 2000; // 40 in a quick run
constexpr qint64 kMegabyte = 1000 * 1000;
// Set in the children of the comparison with another build, which measure GET /info only.
const char* const kInfoOnly = "TARVELL_BENCH_RESTSERVER_INFO_ONLY";
constexpr double kSingleClientTarget = 0.25;
constexpr double kBaseRatioTarget = 1.0;

// What the instrument says of itself, as fixed figures.
class BenchMetadataManager : public IMetadataManager
{
public:
    bool WriteMetadata(MetadataOptions* /*options*/) override { return false; }
    QJsonObject GetMetadata(QString /*path*/, bool* found) override
    {
        if (found)
            *found = false;
        return QJsonObject();
    }
    bool DeleteMetadata(QString /*path*/) override { return false; }
    QJsonObject GetTechInfo() override
    {
        return QJsonObject{{QStringLiteral("assetType"), QStringLiteral("KTX-2000")},
                           {QStringLiteral("serialNumber"), QStringLiteral("12345678")},
                           {QStringLiteral("softwareVersion"), QStringLiteral("2.12.15")},
                           {QStringLiteral("bluetoothMac"), QStringLiteral("AA:BB:CC:DD:EE:FF")}};
    }
};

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

// One GET /info on a fresh connection; the HTTP status, 0 when it failed.
int FetchInfo(quint16 port, QByteArray* body)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return 0;
    }
    static const char request[] = "GET /info HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
    QByteArray reply;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        reply.append(buffer, int(n));
    }
    ::close(fd);
    if (!reply.startsWith("HTTP/1.1 "))
        return 0;
    if (body)
        *body = reply.mid(reply.indexOf("\r\n\r\n") + 4);
    return reply.mid(9, 3).toInt();
}

struct Run
{
    double requestsPerSecond = 0;
    std::map<int, int> statuses;
};

// kRequests requests spread over the clients; the GUI thread sleeps in its event loop
// until the last client is done.
Run Measure(quint16 port, int clients)
{
    QEventLoop loop;
    std::mutex lock;
    Run run;
    std::atomic<int> next{0};
    std::atomic<int> running{clients};
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            std::map<int, int> seen;
            while (next++ < kRequests)
                ++seen[FetchInfo(port, nullptr)];
            {
                std::lock_guard<std::mutex> guard(lock);
                for (const auto& [status, count] : seen)
                    run.statuses[status] += count;
            }
            if (--running == 0)
                QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
    }
    loop.exec();
    for (std::thread& thread : threads)
        thread.join();
    run.requestsPerSecond = kRequests / (double(clock.nsecsElapsed()) / 1e9);
    return run;
}

QByteArray g_baselineBody;

// The same bytes in the same one write as our server's reply, so that the ratio is the
// cost of the hand-over alone.
int BaselineHandler(mg_connection* connection, void* /*data*/)
{
    RestServerReplyWriter(connection, false).SendWhole("application/json; charset=utf-8", g_baselineBody);
    return 200;
}

int Quiet(const mg_connection*, const char*)
{
    return 1;
}

// What one whole child run cost: its eight-client rate of our server (0 when it did not
// measure), its context switches and its CPU time.
struct ChildRun
{
    double rate = 0;
    long contextSwitches = 0;
    double cpuSeconds = 0;
};

// The context switches and CPU time of every child waited for so far.
ChildRun ChildrenSoFar()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    ChildRun so;
    so.contextSwitches = usage.ru_nvcsw + usage.ru_nivcsw;
    so.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return so;
}

// One whole run of a bench_restserver program in a child process.
ChildRun RunChild(const QString& program)
{
    const ChildRun before = ChildrenSoFar();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kInfoOnly), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(program, QStringList());
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return ChildRun();
    ChildRun run = ChildrenSoFar();
    run.contextSwitches -= before.contextSwitches;
    run.cpuSeconds -= before.cpuSeconds;
    static const QRegularExpression line(QStringLiteral("^8 clients: ours (\\d+) req/s"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLocal8Bit(child.readAllStandardOutput()));
    run.rate = match.hasMatch() ? match.captured(1).toDouble() : 0;
    return run;
}

// One fetch of a file by curl, in a process of its own, so that this process's memory is
// the server's alone; the GUI thread serves meanwhile.
struct FileFetch
{
    int status = 0;
    qint64 bytes = 0;
    double seconds = 0;
    // How much the fetch raised the peak of the resident memory; below 0: not measured.
    double growthMb = -1;
};

FileFetch FetchFile(const QByteArray& url)
{
    QEventLoop loop;
    FileFetch fetch;
    const long startKb = PeakMemory::Reset();
    QElapsedTimer clock;
    clock.start();
    std::thread client([&] {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                            QStringLiteral("-w"), QStringLiteral("%{http_code} %{size_download}"),
                                            QString::fromLatin1(url)});
        if (curl.waitForFinished(300000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0) {
            const QList<QByteArray> figures = curl.readAllStandardOutput().split(' ');
            fetch.status = figures.value(0).toInt();
            fetch.bytes = figures.value(1).toLongLong();
        }
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    client.join();
    fetch.seconds = double(clock.nsecsElapsed()) / 1e9;
    fetch.growthMb = PeakMemory::GrowthMb(startKb);
    return fetch;
}

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

QString Statuses(const Run& run)
{
    QStringList parts;
    for (const auto& [status, count] : run.statuses)
        parts.append(QStringLiteral("%1 x%2").arg(status).arg(count));
    return parts.join(QStringLiteral(", "));
}
}

int main(int argc, char** argv)
{
    TestRoot root;
    QCoreApplication application(argc, argv);
    const QCommandLineOption baseOption(
        QStringLiteral("base"),
        QStringLiteral("bench_restserver of commit b4a4a01, whose eight-client rate this build's is compared with, "
                       "the two run in turns."),
        QStringLiteral("program"));
    const QCommandLineOption turnsOption(QStringLiteral("turns"), QStringLiteral("Turns of the comparison."),
                                         QStringLiteral("N"), QStringLiteral("5"));
    BenchmarkRun run(QStringLiteral("GET /info through the server against a bare civetweb handler."),
                     {baseOption, turnsOption});
    kRequests = run.Count(2000, 40);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));

    BenchMetadataManager metadata;
    FakeLogManager log;
    PathManager paths;
    SyncfileModel syncFiles;
    FakeApplicationModel model;
    model.metadataManager = &metadata;
    model.logManager = &log;
    model.pathManager = &paths;
    model.syncfileModel = &syncFiles;
    syncFiles.Construct(&model);
    const quint16 ours = FreePort();
    qputenv("TARVELL_REST_LISTEN", "127.0.0.1:" + QByteArray::number(ours));
    RestServerModel server;
    model.restServerModel = &server;
    server.Construct(&model);
    server.Start();
    if (!server.Running()) {
        std::printf("cannot start the REST server\n");
        return 1;
    }

    // The baseline sends exactly the bytes our server sends.
    QByteArray body;
    std::thread probe([&] { FetchInfo(ours, &body); });
    while (body.isEmpty())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    probe.join();
    g_baselineBody = body;

    const quint16 plain = FreePort();
    const QByteArray plainPorts = "127.0.0.1:" + QByteArray::number(plain);
    mg_callbacks callbacks;
    std::memset(&callbacks, 0, sizeof callbacks);
    callbacks.log_message = &Quiet;
    const char* options[] = {"listening_ports", plainPorts.constData(), "request_timeout_ms", "10000", nullptr};
    mg_context* baseline = mg_start(&callbacks, nullptr, options);
    if (!baseline) {
        std::printf("cannot start the baseline server\n");
        return 1;
    }
    mg_set_request_handler(baseline, "/info$", &BaselineHandler, nullptr);

    // Each figure is the better of two runs, taken in turns, so that neither side gains
    // from warming the machine for the other.
    const auto better = [](const Run& a, const Run& b) { return a.requestsPerSecond >= b.requestsPerSecond ? a : b; };
    const Run plainOne = Measure(plain, 1);
    const Run oursOne = Measure(ours, 1);
    const Run plainEight = Measure(plain, 8);
    const Run oursEight = Measure(ours, 8);
    const Run plainOneAgain = better(plainOne, Measure(plain, 1));
    const Run oursOneAgain = better(oursOne, Measure(ours, 1));
    const Run plainEightAgain = better(plainEight, Measure(plain, 8));
    const Run oursEightSecond = Measure(ours, 8);
    const Run oursEightAgain = better(oursEight, oursEightSecond);
    mg_stop(baseline);

    // A report file the size of a long site's PDF and more, through both routes that serve
    // it, in turns; each figure the larger growth and the shorter time of its turns. The
    // PDF is sparse: its zeros cost the disk nothing. The JSON array is written whole.
    const bool filesMeasured = qEnvironmentVariableIsEmpty(kInfoOnly);
    const qint64 fileSize = run.Count<qint64>(200 * kMegabyte, 12 * kMegabyte);
    FileFetch syncRoute;
    FileFetch userRoute;
    FileFetch jsonSyncRoute;
    FileFetch jsonUserRoute;
    const QString folder = paths.GetDirectory(2).absoluteFilePath(QStringLiteral("SITE1-A-Report"));
    // Fetches the report through both routes in turns; false when a route did not serve it.
    const auto measureFile = [&](const QString& report, FileFetch* sync, FileFetch* user) {
        const QByteArray host = "http://127.0.0.1:" + QByteArray::number(ours);
        const QByteArray syncUrl = host + "/api/syncfiles/v1/userfiles" + report.toUtf8();
        const QByteArray userUrl = host + "/api/filemgr/v2/userfiles" + report.toUtf8();
        const auto keep = [](FileFetch* kept, const FileFetch& fetch) {
            if (kept->status == 0) {
                *kept = fetch;
                return;
            }
            kept->growthMb = qMax(kept->growthMb, fetch.growthMb);
            kept->seconds = qMin(kept->seconds, fetch.seconds);
        };
        // Turn 0 is untimed: its fetches fill the server's buffers for body pieces, which
        // it keeps for good, so that the turns measure what a fetch adds to them.
        const int turns = run.Count(2, 1);
        for (int turn = 0; turn <= turns; ++turn) {
            for (int route = 0; route < 2; ++route) {
                const bool onSync = (turn + route) % 2 == 0;
                const FileFetch fetch = FetchFile(onSync ? syncUrl : userUrl);
                if (fetch.status != 200 || fetch.bytes != fileSize) {
                    std::printf("the %s route did not serve %s (status %d, %lld bytes)\n",
                                onSync ? "sync-file" : "user-file", qPrintable(report), fetch.status, fetch.bytes);
                    return false;
                }
                if (turn > 0)
                    keep(onSync ? sync : user, fetch);
            }
        }
        return QFile::remove(report);
    };
    if (filesMeasured) {
        const QString report = folder + QStringLiteral("/SITE1-A-Report.pdf");
        QFile file(report);
        if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write("%PDF-1.4\n") != 9 || !file.resize(fileSize)) {
            std::printf("cannot write the report file\n");
            return 1;
        }
        file.close();
        if (!measureFile(report, &syncRoute, &userRoute))
            return 1;

        // "[0,0,...,0]" of the same size.
        const QString jsonReport = folder + QStringLiteral("/SITE1-A-Report.json");
        QFile json(jsonReport);
        const QByteArray zeros = QByteArray("0,").repeated(500000);
        qint64 written = json.open(QIODevice::WriteOnly | QIODevice::Truncate) ? json.write("[") : -1;
        while (written > 0 && written + zeros.size() < fileSize)
            written = json.write(zeros) == zeros.size() ? written + zeros.size() : -1;
        const qint64 left = fileSize - written;
        if (written <= 0 ||
            json.write(QByteArray("0,").repeated(int(left - 2) / 2) + (left % 2 ? "0 ]" : "0]")) != left) {
            std::printf("cannot write the JSON report file\n");
            return 1;
        }
        json.close();
        if (!measureFile(jsonReport, &jsonSyncRoute, &jsonUserRoute))
            return 1;
    }
    server.Stop();

    if (oursOneAgain.statuses.count(200) == 0 || plainOneAgain.statuses.count(200) == 0) {
        std::printf("no request succeeded\n");
        return 1;
    }
    const double ratioOne = oursOneAgain.requestsPerSecond / plainOneAgain.requestsPerSecond;
    const double ratioEight = oursEightAgain.requestsPerSecond / plainEightAgain.requestsPerSecond;
    std::printf("GET /info (%d bytes), %d requests per run\n", int(body.size()), kRequests);
    std::printf("1 client:  ours %.0f req/s, civetweb handler %.0f req/s, ratio %.2f (target >= %.2f: %s) [%s]\n",
                oursOneAgain.requestsPerSecond, plainOneAgain.requestsPerSecond, ratioOne, kSingleClientTarget,
                ratioOne >= kSingleClientTarget ? "met" : "missed", qPrintable(Statuses(oursOneAgain)));
    const auto count = [](const Run& run, int status) {
        const auto found = run.statuses.find(status);
        return found == run.statuses.end() ? 0 : found->second;
    };
    // Every request of both eight-client runs counts.
    const int refused =
        count(oursEight, 408) + count(oursEight, 500) + count(oursEightSecond, 408) + count(oursEightSecond, 500);
    std::printf("8 clients: ours %.0f req/s, civetweb handler %.0f req/s, ratio %.2f; 408 or 500: %d (target 0: %s) "
                "[%s]\n",
                oursEightAgain.requestsPerSecond, plainEightAgain.requestsPerSecond, ratioEight, refused,
                refused == 0 ? "met" : "missed", qPrintable(Statuses(oursEightAgain)));
    if (filesMeasured) {
        const auto growth = [](const FileFetch& fetch) {
            return fetch.growthMb < 0 ? QStringLiteral("not measured")
                                      : QStringLiteral("+%1 MB").arg(fetch.growthMb, 0, 'f', 1);
        };
        std::printf("report file of %lld MB, peak resident memory and time: sync-file route (9) %s, %.2f s; "
                    "user-file route (13) %s, %.2f s\n",
                    fileSize / kMegabyte, qPrintable(growth(syncRoute)), syncRoute.seconds,
                    qPrintable(growth(userRoute)), userRoute.seconds);
        std::printf("report file of one JSON array of %lld MB, peak resident memory and time: sync-file route (9) "
                    "%s, %.2f s; user-file route (13) %s, %.2f s\n",
                    fileSize / kMegabyte, qPrintable(growth(jsonSyncRoute)), jsonSyncRoute.seconds,
                    qPrintable(growth(jsonUserRoute)), jsonUserRoute.seconds);
    }
    std::fflush(stdout);

    if (!run.IsSet(QStringLiteral("base"))) {
        std::printf("8 clients against commit b4a4a01: not measured (give --base <its bench_restserver>)\n");
        return 0;
    }
    // Turns of the two builds, each a whole run in a fresh child, so that both meet the
    // machine as it is at that moment; the base goes first in odd turns, ours in even ones.
    const QString base = run.Value(QStringLiteral("base"));
    const QString self = QCoreApplication::applicationFilePath();
    const int turns = qMax(1, int(run.Number(QStringLiteral("turns"))));
    std::vector<double> ratios;
    std::vector<double> baseRates;
    std::vector<double> ownRates;
    for (int turn = 1; turn <= turns; ++turn) {
        ChildRun baseRun;
        ChildRun ownRun;
        if (turn % 2) {
            baseRun = RunChild(base);
            ownRun = RunChild(self);
        } else {
            ownRun = RunChild(self);
            baseRun = RunChild(base);
        }
        if (baseRun.rate <= 0 || ownRun.rate <= 0) {
            std::fprintf(stderr, "a turn of the comparison with %s could not measure\n", qPrintable(base));
            return 1;
        }
        ratios.push_back(ownRun.rate / baseRun.rate);
        baseRates.push_back(baseRun.rate);
        ownRates.push_back(ownRun.rate);
        std::printf("turn %d, 8 clients: base build %.0f req/s, this build %.0f req/s, ratio %.2f; whole runs: "
                    "context switches %ld and %ld, CPU %.2f s and %.2f s\n",
                    turn, baseRun.rate, ownRun.rate, ownRun.rate / baseRun.rate, baseRun.contextSwitches,
                    ownRun.contextSwitches, baseRun.cpuSeconds, ownRun.cpuSeconds);
        std::fflush(stdout);
    }
    const auto spread = [](const std::vector<double>& samples, const char* format) {
        return QString::asprintf(format, *std::min_element(samples.begin(), samples.end()), Median(samples),
                                 *std::max_element(samples.begin(), samples.end()));
    };
    std::printf("8 clients over %d turns, min / median / max: base build %s req/s, this build %s req/s\n", turns,
                qPrintable(spread(baseRates, "%.0f / %.0f / %.0f")),
                qPrintable(spread(ownRates, "%.0f / %.0f / %.0f")));
    const double median = Median(ratios);
    BenchmarkRun::Target(QStringLiteral("8 clients at least %1 times the requests per second of commit b4a4a01")
                             .arg(kBaseRatioTarget, 0, 'f', 1),
                         QStringLiteral("ratio per turn min / median / max %1 over %2 turns")
                             .arg(spread(ratios, "%.3f / %.3f / %.3f"))
                             .arg(turns),
                         median >= kBaseRatioTarget);
    return 0;
}
