// A long day on the whole instrument, for the memory it keeps. The real application
// object, started in a temporary root against the receiver simulator on loopback with
// its test-pattern camera, is driven through its screens by taps and key presses: a
// site typed in and saved, again and again across twenty sites; every seventh save a
// measurement deleted in the report browser, every fifth the site's report browsed,
// every eleventh a tour of the settings screens and the job manager. Beside it, an
// office client on its own thread talks to the REST server the hotspot started: the
// pending list, every pending report downloaded with its metadata and marked synced,
// the work orders pushed again now and then, a file uploaded to the data partition and
// downloaded again, the file tree and the list of every report.
//
// Through the day the live heap (the allocator's bytes in use, mallinfo2) is sampled,
// with the GUI thread's own arena apart, and its slope printed. Then the live heap after
// the day's saves in that process, against a fresh process that starts on a copy of the
// same data and does a tenth of the saves of the same day: what the long process holds
// beyond that is memory the day kept, not memory the data explains.
//
// Target: after 1,000 saves, the long process's live heap within 5 MB of the fresh one's
// after 100. --quick runs 12 and 1 saves (a deletion, a browsed report and a tour among
// them); --saves N, N and N / 10; --no-office and --no-technician leave one side out (the
// technician then only waits on the alignment screen). --fresh runs one day in the
// instrument root TARVELL_ROOT names and prints its figure for the parent. Exits non-zero
// only when it cannot measure.

#include "BenchmarkRun.h"
#include "Command.h"
#include "HttpTestClient.h"
#include "I2cEffect.h"
#include "ICommand.h"
#include "IPathManager.h"
#include "IReportMeasurementManager.h"
#include "LocalTimeZone.h"
#include "ReceiverSimulator.h"
#include "SavePopupView.h"
#include "ScreenDriver.h"
#include "ShownWidgets.h"
#include "SimulatedI2cBus.h"
#include "TarvellApplication.h"
#include "TarvellCommand.h"
#include "TestPaths.h"
#include "TestRoot.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGst/Init>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr double kTargetMb = 5.0;
constexpr int kSites = 20;
constexpr double kMegabyte = 1024.0 * 1024.0;

// The allocator's figures: the bytes in use in all, in the main arena (the GUI thread's
// own heap), in the other arenas, and the resident size.
struct HeapFigures
{
    double liveMb = 0;
    double mainArenaMb = 0;
    double otherArenasMb = 0;
    double residentMb = 0;
};

double ResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// A marker in a heap profile: an allocation of a size that nothing else makes, so that a
// profile can be cut into the slices between samples.
void MarkHeapProfile(int sample)
{
    static void* volatile marker;
    marker = std::malloc(size_t(7770000 + sample));
    std::free(marker);
}

HeapFigures ReadHeap()
{
    HeapFigures figures;
    const struct mallinfo2 all = mallinfo2();
    figures.liveMb = double(all.uordblks + all.hblkhd) / kMegabyte;
    // Each arena's bytes in use: its system bytes less its free chunks.
    char* text = nullptr;
    size_t size = 0;
    if (FILE* stream = open_memstream(&text, &size)) {
        malloc_info(0, stream);
        std::fclose(stream);
        static const QRegularExpression heap(QStringLiteral(
            "<heap nr=\"(\\d+)\">.*?<total type=\"fast\" count=\"\\d+\" size=\"(\\d+)\"/>\\s*"
            "<total type=\"rest\" count=\"\\d+\" size=\"(\\d+)\"/>\\s*<system type=\"current\" size=\"(\\d+)\"/>"),
            QRegularExpression::DotMatchesEverythingOption);
        auto heaps = heap.globalMatch(QString::fromLatin1(text, int(size)));
        while (heaps.hasNext()) {
            const QRegularExpressionMatch match = heaps.next();
            const double used =
                (match.captured(4).toDouble() - match.captured(2).toDouble() - match.captured(3).toDouble()) / kMegabyte;
            (match.captured(1) == QLatin1String("0") ? figures.mainArenaMb : figures.otherArenasMb) += used;
        }
        std::free(text);
    }
    figures.residentMb = ResidentMb();
    return figures;
}

// The office on the hotspot, until told to stop, at an office's pace.
struct OfficeCounts
{
    std::atomic<int> cycles{0};
    std::atomic<int> downloads{0};
    std::atomic<int> marks{0};
    std::atomic<int> uploads{0};
    std::atomic<int> failures{0};
};

void Office(quint16 port, QString uploadFolder, QByteArray workOrder, std::atomic<bool>* stop, OfficeCounts* counts,
            std::atomic<bool>* done)
{
    struct Done
    {
        std::atomic<bool>* flag;
        ~Done() { *flag = true; }
    } finished{done};
    auto expect = [counts](const HttpReply& reply) {
        if (reply.status != 200)
            ++counts->failures;
        return reply.status == 200;
    };
    const QByteArray uploadBytes(64 * 1024, 'o');
    for (int cycle = 0; !stop->load(); ++cycle) {
        ++counts->cycles;
        const HttpReply pending = HttpTestClient::Get(port, "/api/syncfiles/v1/pendingfiles");
        if (expect(pending)) {
            const QJsonArray documents = QJsonDocument::fromJson(pending.body).array();
            for (const QJsonValue& document : documents) {
                if (stop->load())
                    return;
                const QByteArray uri = document.toObject().value(QLatin1String("fileUri")).toString().toUtf8();
                if (expect(HttpTestClient::Get(port, "/api/syncfiles/v1/userfiles" + uri)))
                    ++counts->downloads;
                expect(HttpTestClient::Get(port, "/api/syncfiles/v1/metadata" + uri));
                if (expect(HttpTestClient(port).Exchange(
                        HttpTestClient::Request("PUT", "/api/syncfiles/v1/userfiles" + uri, QByteArray()))))
                    ++counts->marks;
            }
        }
        expect(HttpTestClient::Get(port, "/info"));
        expect(HttpTestClient::Get(port, "/api/workflow/v1/list"));
        if (cycle % 10 == 0)
            expect(HttpTestClient(port).Exchange(
                HttpTestClient::Request("POST", "/api/workflow/v1/workorders", workOrder)));
        if (cycle % 3 == 0) {
            const QByteArray target =
                (uploadFolder + QStringLiteral("/office-%1.bin").arg(cycle % 5)).toUtf8();
            const QByteArray delimiter = "--------------------------office";
            const QByteArray body = delimiter + "\r\nContent-Type: application/json\r\n\r\n{\"fileUri\":\"" + target +
                                    "\",\"fileSize\":" + QByteArray::number(uploadBytes.size()) + "}\r\n" + delimiter +
                                    "\r\nContent-Type: application/octet-stream\r\n\r\n" + uploadBytes + "\r\n" +
                                    delimiter + "--\r\n";
            if (expect(HttpTestClient(port).Exchange(
                    HttpTestClient::Request("POST", "/api/filemgr/v2/userfiles", body))))
                ++counts->uploads;
            expect(HttpTestClient::Get(port, "/api/filemgr/v2/userfiles" + target));
            expect(HttpTestClient::Get(port, "/api/filemgr/v2/userfiles"));
        }
        if (cycle % 5 == 0)
            expect(HttpTestClient::Get(port, "/api/syncfiles/v1/pendingfiles/all"));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

// The technician, tapping the screens of the application.
class Technician : public ScreenDriver
{
public:
    Technician(ReceiverSimulator* receiver, SimulatedI2cBus* accelerometer)
        : ScreenDriver(receiver, accelerometer, 20000)
    {
    }

    bool Start()
    {
        Launch();
        QApplication::setActiveWindow(Window());
        return WaitScreen(MainMenu, "the main menu");
    }

    const char* Failure() const { return m_failure; }

    bool OpenAlignment()
    {
        return Home() && Tap(shown<QPushButton>(QStringLiteral("AntennaAlignmentButton")), "Antenna Alignment") &&
               WaitScreen(Alignment, "the alignment screen");
    }

    // Taps Save once it is on and waits for "Report Saved".
    bool Save()
    {
        ICommand* command = nullptr;
        QPushButton* button = SaveOn(&command);
        if (!button)
            return false;
        auto* stages = dynamic_cast<Command*>(command);
        if (!stages)
            return Fail("the save is no command of stages");
        bool finished = false;
        bool succeeded = false;
        QObject watcher;
        QObject::connect(stages, &Command::ExecuteFinished, &watcher, [&](TarvellCommand, Tarvell_ExecuteResult result) {
            finished = true;
            succeeded = result == ExecuteResultSuccess;
        });
        if (!TapSave(button, [&] { return finished; }))
            return false;
        if (!succeeded)
            return Fail("the save failed");
        SavePopupView* popup = shown<SavePopupView>();
        // The popup goes by itself; the next tap waits for it.
        return WaitFor([popup] { return !popup->isVisible(); }) || Fail("the save popup stayed");
    }

    // Report browser: the site's report opened, its measurements stepped through, and
    // when asked, the second one deleted.
    bool BrowseReport(const QString& siteId, bool deleteOne)
    {
        if (!OpenReport(siteId))
            return false;
        IReportMeasurementManager* browser = m_application->GetReportMeasurementManager();
        for (int step = 0; step < 3; ++step) {
            if (auto* right = shown<QPushButton>(QStringLiteral("RightButton")))
                Tap(right, "Right");
        }
        if (auto* left = shown<QPushButton>(QStringLiteral("LeftButton")))
            Tap(left, "Left");
        if (!deleteOne || browser->MeasurementCount() < 2)
            return Home();
        QPushButton* accept = AskDelete();
        if (!accept)
            return false;
        const int before = browser->MeasurementCount();
        QTest::mouseClick(accept, Qt::LeftButton);
        if (!WaitFor([&] { return browser->MeasurementCount() == before - 1; }))
            return Fail("the deletion did not end");
        ++m_deleted;
        return Home();
    }

    // The settings screens and the job manager, each opened and left by its Back.
    bool Tour()
    {
        const QList<QStringList> roads = {{QStringLiteral("SettingsButton"), QStringLiteral("PreferencesButton")},
                                          {QStringLiteral("SettingsButton"), QStringLiteral("AlignerSettingsButton")},
                                          {QStringLiteral("SettingsButton"), QStringLiteral("SatelliteButton")},
                                          {QStringLiteral("SettingsButton"), QStringLiteral("HeightButton")},
                                          {QStringLiteral("JobManagerButton")}};
        for (const QStringList& road : roads) {
            if (!Home())
                return false;
            for (const QString& button : road) {
                const TarvellScreen from = Screen();
                if (!Tap(shown<QPushButton>(button), "a tour button") ||
                    !WaitFor([&] { return Screen() != from; }, 5000))
                    return Fail("a tour button led nowhere");
            }
        }
        return Home();
    }

    int Deleted() const { return m_deleted; }

private:
    // The first failure is the one to tell.
    bool Fail(const char* what) override
    {
        if (!m_failure)
            m_failure = what;
        return false;
    }

    const char* m_failure = nullptr;
    int m_deleted = 0;
};

struct DayOptions
{
    int saves = 0;
    bool office = true;
    bool technician = true;
    int sampleEvery = 0;
};

struct DayFigures
{
    HeapFigures end;
    int deleted = 0;
    double seconds = 0;
    int officeCycles = 0;
    int downloads = 0;
    int marks = 0;
    int uploads = 0;
    int officeFailures = 0;
    // Saves done and the heap then, through the day.
    std::vector<std::pair<int, HeapFigures>> samples;
    std::vector<double> sampleSeconds;
};

// One day on the instrument root TARVELL_ROOT names; false when a step failed.
bool RunDay(const DayOptions& options, DayFigures* figures)
{
    ReceiverSimulator receiver(ReceiverScenario().WithHeading(100.0));
    quint16 port = 0;
    SimulatedI2cBus* accelerometer = nullptr;
    if (!PrepareInstrument(receiver, &port, &accelerometer))
        return false;
    QFile workOrderFile(TestPaths::SourceFolder() + QStringLiteral("/tools/office/work-order.json"));
    if (!workOrderFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "could not measure: no sample work order\n");
        return false;
    }
    const QByteArray workOrder = workOrderFile.readAll();

    Technician technician(&receiver, accelerometer);
    auto failed = [&technician] {
        std::fprintf(stderr, "could not measure: %s\n", technician.Failure() ? technician.Failure() : "?");
        return false;
    };
    if (!technician.Start() || !technician.StartHotspot())
        return failed();
    const QString uploadFolder =
        technician.Application()->GetPathManager()->GetDirectory(9).absoluteFilePath(QStringLiteral("office"));
    QDir().mkpath(uploadFolder);

    std::atomic<bool> stop{false};
    std::atomic<bool> officeDone{!options.office};
    OfficeCounts counts;
    std::thread office;
    if (options.office)
        office = std::thread(Office, port, uploadFolder, workOrder, &stop, &counts, &officeDone);

    QElapsedTimer clock;
    clock.start();
    auto sample = [&](int saves) {
        MarkHeapProfile(int(figures->samples.size()));
        figures->samples.emplace_back(saves, ReadHeap());
        figures->sampleSeconds.push_back(double(clock.elapsed()) / 1000.0);
    };
    // A short day visits fewer sites, so that its report browser still finds a site with a
    // measurement to delete.
    const int sites = qBound(1, options.saves / 5, kSites);
    bool done = technician.OpenAlignment();
    for (int save = 0; done && save < options.saves; ++save) {
        if (options.sampleEvery > 0 && save % options.sampleEvery == 0)
            sample(save);
        if (!options.technician) {
            // The instrument waits on the alignment screen, the camera running, for as
            // long as a save takes.
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < 1500)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            continue;
        }
        const SiteTarget target{QStringLiteral("S%1").arg(save % sites + 1), QStringLiteral("A"),
                                QString::number(save % 3 + 1), double(90 + save % 7), 2.0, 0.0};
        done = technician.EnterSite(target) && technician.Save();
        if (done && (save % 7 == 6 || save % 5 == 4))
            done = technician.BrowseReport(target.site, save % 7 == 6) && technician.OpenAlignment();
        if (done && save % 11 == 10)
            done = technician.Tour() && technician.OpenAlignment();
    }
    if (options.sampleEvery > 0 && done)
        sample(options.saves);
    stop = true;
    // The office's last request is served on this thread.
    while (!officeDone.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (office.joinable())
        office.join();
    figures->seconds = double(clock.elapsed()) / 1000.0;
    done = done && technician.Home();
    if (!done)
        return failed();
    // What is pending runs first: deferred deletions, queued events.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    figures->end = ReadHeap();
    figures->deleted = technician.Deleted();
    figures->officeCycles = counts.cycles;
    figures->downloads = counts.downloads;
    figures->marks = counts.marks;
    figures->uploads = counts.uploads;
    figures->officeFailures = counts.failures;
    // For a heap profiler: what is alive now shows as never freed.
    if (qEnvironmentVariableIsSet("TARVELL_LONGDAY_PROFILE")) {
        std::printf("live heap %.2f MB\n", figures->end.liveMb);
        std::fflush(stdout);
        std::_Exit(0);
    }
    technician.Stop();
    return true;
}

// The least-squares slope of the live heap and of the main arena, in KB a save, over the
// samples from the first one on.
std::pair<double, double> Slopes(const std::vector<std::pair<int, HeapFigures>>& samples, size_t first)
{
    double n = 0, sx = 0, sy = 0, sz = 0, sxx = 0, sxy = 0, sxz = 0;
    for (size_t i = first; i < samples.size(); ++i) {
        const double x = samples[i].first;
        const double y = samples[i].second.liveMb * 1024.0;
        const double z = samples[i].second.mainArenaMb * 1024.0;
        n += 1;
        sx += x;
        sy += y;
        sz += z;
        sxx += x * x;
        sxy += x * y;
        sxz += x * z;
    }
    const double d = n * sxx - sx * sx;
    if (n < 2 || d == 0)
        return {0, 0};
    return {(n * sxy - sx * sy) / d, (n * sxz - sx * sz) / d};
}
}

int main(int argc, char** argv)
{
    LocalTimeZone::ReadOnce();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool child = argc > 1 && qstrcmp(argv[1], "--fresh") == 0;
    std::unique_ptr<TestRoot> root(child ? nullptr : new TestRoot);
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication toolkit(argc, argv);
    QGst::init();
    const QCommandLineOption freshOption(QStringLiteral("fresh"),
                                         QStringLiteral("One day in the instrument root already set."));
    const QCommandLineOption savesOption(QStringLiteral("saves"), QStringLiteral("Saves of that day."),
                                         QStringLiteral("N"));
    const QCommandLineOption noOfficeOption(QStringLiteral("no-office"), QStringLiteral("No office client."));
    const QCommandLineOption noTechnicianOption(QStringLiteral("no-technician"),
                                                QStringLiteral("The technician only waits."));
    const QCommandLineOption sampleOption(QStringLiteral("sample-every"),
                                          QStringLiteral("Saves between samples of the heap."), QStringLiteral("N"));
    BenchmarkRun run(QStringLiteral("The memory a long day on the whole instrument keeps."),
                     {freshOption, savesOption, noOfficeOption, noTechnicianOption, sampleOption});
    if (!child && (!root->IsValid() || !QDir().mkpath(root->HostPath(QStringLiteral("/sys/class/backlight/lcd-bl"))) ||
                   !QDir().mkpath(root->HostPath(QStringLiteral("/var/run"))))) {
        std::fprintf(stderr, "could not measure: cannot make the temporary instrument root\n");
        return 2;
    }

    DayOptions options;
    options.office = !run.IsSet(QStringLiteral("no-office"));
    options.technician = !run.IsSet(QStringLiteral("no-technician"));
    if (run.IsSet(QStringLiteral("fresh"))) {
        options.saves = int(run.Number(QStringLiteral("saves")));
        DayFigures figures;
        if (!RunDay(options, &figures))
            return 1;
        std::printf("fresh live heap %.2f MB main arena %.2f MB\n", figures.end.liveMb, figures.end.mainArenaMb);
        return 0;
    }

    options.saves = run.IsSet(QStringLiteral("saves")) ? int(run.Number(QStringLiteral("saves")))
                                                       : run.Count(1000, 12);
    options.sampleEvery = run.IsSet(QStringLiteral("sample-every"))
                              ? int(run.Number(QStringLiteral("sample-every")))
                              : qMax(1, options.saves / 20);
    const int freshSaves = qMax(1, options.saves / 10);
    DayFigures day;
    if (!RunDay(options, &day))
        return 1;
    std::printf("long day: %d saves, %d deletions in %.0f s; office: %d rounds, %d downloads, %d marked synced, "
                "%d uploads, %d failed requests\n",
                options.saves, day.deleted, day.seconds, day.officeCycles, day.downloads, day.marks, day.uploads,
                day.officeFailures);
    std::printf("  %6s %8s %10s %12s %12s %10s\n", "saves", "s", "live MB", "main arena", "other arenas",
                "resident");
    for (size_t i = 0; i < day.samples.size(); ++i) {
        const HeapFigures& heap = day.samples[i].second;
        std::printf("  %6d %8.0f %10.2f %12.2f %12.2f %10.1f\n", day.samples[i].first, day.sampleSeconds[i],
                    heap.liveMb, heap.mainArenaMb, heap.otherArenasMb, heap.residentMb);
    }
    // After the first fifth of the day, once the caches of the start-up are warm.
    const std::pair<double, double> slopes = Slopes(day.samples, day.samples.size() / 5);
    const double savesPerHour = day.seconds > 0 ? 3600.0 * options.saves / day.seconds : 0;
    std::printf("slope after warm-up: live heap %.1f KB a save, main arena %.1f KB a save "
                "(%.1f MB an hour at this run's %.0f saves an hour)\n",
                slopes.first, slopes.second, slopes.first * savesPerHour / 1024.0, savesPerHour);
    std::printf("at the end: live heap %.2f MB, main arena %.2f MB, resident %.1f MB\n", day.end.liveMb,
                day.end.mainArenaMb, day.end.residentMb);
    std::fflush(stdout);

    // The same data in a fresh process: a copy of the root, as the day left it.
    const QString source = root->Path();
    const QString copy = source + QStringLiteral("-fresh");
    QProcess cp;
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), source, copy});
    if (!cp.waitForFinished(600000) || cp.exitCode() != 0) {
        std::fprintf(stderr, "could not copy the day's data\n");
        return 1;
    }
    QProcess fresh;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARVELL_ROOT"), copy);
    environment.remove(QStringLiteral("TARVELL_LONGDAY_PROFILE"));
    fresh.setProcessEnvironment(environment);
    fresh.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--fresh"), QStringLiteral("--saves"), QString::number(freshSaves)};
    if (!options.office)
        arguments << QStringLiteral("--no-office");
    if (!options.technician)
        arguments << QStringLiteral("--no-technician");
    fresh.start(QCoreApplication::applicationFilePath(), arguments);
    const bool finished = fresh.waitForFinished(3600000) && fresh.exitCode() == 0;
    QProcess(nullptr).execute(QStringLiteral("rm"), {QStringLiteral("-rf"), copy});
    static const QRegularExpression line(QStringLiteral("fresh live heap ([\\d.]+) MB main arena ([\\d.]+) MB"));
    const QRegularExpressionMatch match = line.match(QString::fromLocal8Bit(fresh.readAllStandardOutput()));
    if (!finished || !match.hasMatch()) {
        std::fprintf(stderr, "the fresh process could not measure\n");
        return 1;
    }
    const double freshHeap = match.captured(1).toDouble();
    std::printf("fresh process on the same data, %d saves: live heap %.2f MB, main arena %s MB\n", freshSaves,
                freshHeap, qPrintable(match.captured(2)));
    BenchmarkRun::Target(QStringLiteral("live heap after %1 saves within %2 MB of a fresh process after %3")
                             .arg(options.saves)
                             .arg(kTargetMb)
                             .arg(freshSaves),
                         QString::asprintf("%.2f MB against %.2f MB, %+.2f MB", day.end.liveMb, freshHeap,
                                           day.end.liveMb - freshHeap),
                         day.end.liveMb - freshHeap <= kTargetMb);
    QGst::cleanup();
    return 0;
}
