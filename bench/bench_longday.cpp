// A long day in one process, for the memory it keeps: saves across twenty sites, a
// measurement deleted in the report browser every seventh save, the report browsed and
// the report list read every fifth, while an office client on its own thread fetches the
// pending list and downloads every pending file and its metadata over the REST server,
// again and again. Then the live heap (the allocator's bytes in use, mallinfo2) after
// 1,000 saves in that process, against a fresh process that starts on a copy of the same
// data and does 100 saves of the same day: what the long process holds beyond that is
// memory the day kept, not memory the data explains.
//
// Target: the long process's live heap within 5 MB of the fresh one's. --quick runs 60
// and 6 saves; --saves N, N and N / 10. --saves N --fresh runs one process on the instrument root TARVELL_ROOT
// names and prints its figure for the parent. Exits non-zero only when it cannot measure.

#include "BenchmarkRun.h"
#include "HttpTestClient.h"
#include "LocalTimeZone.h"
#include "ReportFixture.h"
#include "RestServerModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <thread>

namespace
{
constexpr double kTargetMb = 5.0;
constexpr int kSites = 20;

// The allocator's bytes in use, in MB, after what is pending has run.
double LiveHeapMb()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1048576.0;
}

// The office on the hotspot: the pending list, then every file in it and its metadata,
// until told to stop.
void Office(quint16 port, std::atomic<bool>* stop, std::atomic<int>* fetched, std::atomic<bool>* done)
{
    struct Done
    {
        std::atomic<bool>* flag;
        ~Done() { *flag = true; }
    } finished{done};
    while (!stop->load()) {
        const HttpReply pending = HttpTestClient::Get(port, "/api/syncfiles/v1/pendingfiles");
        if (pending.status != 200)
            continue;
        const QJsonArray documents = QJsonDocument::fromJson(pending.body).array();
        for (const QJsonValue& document : documents) {
            if (stop->load())
                return;
            const QByteArray uri = document.toObject().value(QLatin1String("fileUri")).toString().toUtf8();
            for (const char* route : {"/api/syncfiles/v1/userfiles", "/api/syncfiles/v1/metadata"}) {
                if (HttpTestClient::Get(port, QByteArray(route) + uri).status == 200)
                    ++*fetched;
            }
        }
    }
}

// A day of `saves` saves on the fixture's data; false when a step failed.
bool Day(ReportFixture& f, int saves, int* deleted)
{
    for (int save = 0; save < saves; ++save) {
        const QString site = QStringLiteral("S%1").arg(save % kSites + 1);
        f.site = SiteInformation(site, QStringLiteral("A"), QString::number(save % 3 + 1), 90.0f, 2.0f, 0.0f);
        f.orientation.orientation.UpdateOrientation(90.0f + float(save % 7) * 0.25f, 2.0f, 0.0f);
        f.gps.geolocation.UpdateDateAndTime(
            QDateTime(QDate(2026, 3, 5), QTime(7, 0), Qt::UTC).addSecs(qint64(save) * 37));
        QString error;
        if (!f.Save(&error)) {
            std::fprintf(stderr, "save %d failed: %s\n", save, qPrintable(error));
            return false;
        }
        QString name = site;
        if (save % 5 == 4) {
            f.browser.LoadReport(ReportMode(0), name);
            while (f.browser.NextMeasurement() && f.browser.CurrentMeasurementIndex() < 5)
                f.browser.MeasurementTitle();
            f.manager.GetSiteReportNames();
        }
        if (save % 7 == 6 && f.browser.LoadReport(ReportMode(0), name) && f.browser.MeasurementCount() > 1) {
            f.browser.NextMeasurement();
            f.manager.DeleteMeasurement();
            ++*deleted;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct DayFigures
{
    double heapMb = -1;
    int deleted = 0;
    int fetched = 0;
    double seconds = 0;
};

// The day in this process, on the root given (a fresh one when `ownRoot`).
bool RunDay(bool ownRoot, int saves, DayFigures* figures)
{
    ReportFixture f(ownRoot);
    RestServerModel server;
    f.application.restServerModel = &server;
    const quint16 port = quint16(20000 + getpid() % 20000);
    qputenv("TARVELL_REST_LISTEN", "127.0.0.1:" + QByteArray::number(port));
    server.Construct(&f.application);
    server.Start();
    if (!server.Running()) {
        std::fprintf(stderr, "the REST server did not start\n");
        return false;
    }
    std::atomic<bool> stop{false};
    std::atomic<int> fetched{0};
    std::atomic<bool> officeDone{false};
    std::thread office(Office, port, &stop, &fetched, &officeDone);
    QElapsedTimer timer;
    timer.start();
    const bool done = Day(f, saves, &figures->deleted);
    stop = true;
    // The office's last request is served on this thread.
    while (!officeDone.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    office.join();
    figures->seconds = double(timer.elapsed()) / 1000.0;
    figures->fetched = fetched.load();
    figures->heapMb = LiveHeapMb();
    // For a heap profiler: what is alive now shows as never freed.
    if (qEnvironmentVariableIsSet("TARVELL_LONGDAY_PROFILE")) {
        std::printf("live heap %.2f MB\n", figures->heapMb);
        std::fflush(stdout);
        std::_Exit(0);
    }
    server.Shutdown();
    return done;
}
}

int main(int argc, char** argv)
{
    LocalTimeZone::ReadOnce();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    const bool child = argc > 1 && qstrcmp(argv[1], "--fresh") == 0;
    std::unique_ptr<TestRoot> root(child ? nullptr : new TestRoot);
    QApplication app(argc, argv);
    const QCommandLineOption freshOption(QStringLiteral("fresh"),
                                         QStringLiteral("One day in the instrument root already set."));
    const QCommandLineOption savesOption(QStringLiteral("saves"), QStringLiteral("Saves of that day."),
                                         QStringLiteral("N"));
    BenchmarkRun run(QStringLiteral("The memory a long day keeps."), {freshOption, savesOption});
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));

    if (run.IsSet(QStringLiteral("fresh"))) {
        DayFigures figures;
        if (!RunDay(false, int(run.Number(QStringLiteral("saves"))), &figures))
            return 1;
        std::printf("fresh live heap %.2f MB\n", figures.heapMb);
        return 0;
    }

    const int longSaves = run.IsSet(QStringLiteral("saves")) ? int(run.Number(QStringLiteral("saves")))
                                                             : run.Count(1000, 60);
    const int freshSaves = qMax(1, longSaves / 10);
    DayFigures day;
    if (!RunDay(true, longSaves, &day))
        return 1;
    std::printf("long day: %d saves, %d deletions, %d office downloads in %.1f s; live heap %.2f MB\n", longSaves,
                day.deleted, day.fetched, day.seconds, day.heapMb);
    std::fflush(stdout);

    // The same data in a fresh process: a copy of the root, as the day left it.
    const QString source = QString::fromLocal8Bit(qgetenv("TARVELL_ROOT"));
    const QString copy = source + QStringLiteral("-fresh");
    QProcess cp;
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), source, copy});
    if (source.isEmpty() || !cp.waitForFinished(600000) || cp.exitCode() != 0) {
        std::fprintf(stderr, "could not copy the day's data\n");
        return 1;
    }
    QProcess fresh;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARVELL_ROOT"), copy);
    fresh.setProcessEnvironment(environment);
    fresh.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fresh.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--fresh"), QStringLiteral("--saves"), QString::number(freshSaves)});
    const bool finished = fresh.waitForFinished(1800000) && fresh.exitCode() == 0;
    QProcess(nullptr).execute(QStringLiteral("rm"), {QStringLiteral("-rf"), copy});
    static const QRegularExpression line(QStringLiteral("fresh live heap ([\\d.]+) MB"));
    const QRegularExpressionMatch match = line.match(QString::fromLocal8Bit(fresh.readAllStandardOutput()));
    if (!finished || !match.hasMatch()) {
        std::fprintf(stderr, "the fresh process could not measure\n");
        return 1;
    }
    const double freshHeap = match.captured(1).toDouble();
    std::printf("fresh process on the same data, %d saves: live heap %.2f MB\n", freshSaves, freshHeap);
    BenchmarkRun::Target(QStringLiteral("live heap after %1 saves within %2 MB of a fresh process after %3")
                             .arg(longSaves)
                             .arg(kTargetMb)
                             .arg(freshSaves),
                         QString::asprintf("%.2f MB against %.2f MB, %+.2f MB", day.heapMb, freshHeap,
                                           day.heapMb - freshHeap),
                         day.heapMb - freshHeap <= kTargetMb);
    return 0;
}
