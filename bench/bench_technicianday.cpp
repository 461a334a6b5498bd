// A technician's day on the whole instrument, timed by stage: the real application object
// started in a temporary root against the receiver simulator on loopback, driven through
// its screens by taps and key presses. The stages:
//   - start-up to the main menu, on a database that holds earlier days' measurements;
//   - each save of a short day (sites and a path), from the tap on Save to "Report Saved";
//   - the report rewrite after a measurement is deleted in the report browser;
//   - the back office's fetch of every pending report and its metadata over the REST API.
// A save runs in the command's two stages of 500 ms (capture, then store), which the
// technician waits through: beside the tap-to-"Report Saved" time each save shows the
// work of its stages, timed from the moment the command's timer fires to the end of the
// stage. The start-up likewise waits for the receiver's replies; its work is the GUI
// thread's CPU time. Last, the store stage of a save on a site that already holds N = 1,
// 50 and 200 measurements against the bare database save of the same measurement in the
// same run. Then what the save journal costs: the store stage of saves that keep the
// journal beside saves that do not, alternated on one site (target: under 1.05), and the
// start-up's look at an empty journal beside the start-up without it (target: under
// 1.02); the start-up's share is timed on its own, as the start-up of today is the same
// start-up less that look. Exits non-zero only when it could not measure (a stage that
// did not finish or failed).

#include "BenchmarkRun.h"
#include "Command.h"
#include "HttpTestClient.h"
#include "I2cEffect.h"
#include "IAlignerModel.h"
#include "IAlignmentDatabase.h"
#include "IAlignmentDatabaseManager.h"
#include "IGpsModel.h"
#include "IHeight.h"
#include "IOrientationModel.h"
#include "IPathManager.h"
#include "IReportMeasurementManager.h"
#include "MeasurementOptions.h"
#include "ReceiverSimulator.h"
#include "ReportManager.h"
#include "ReportFixture.h"
#include "ScreenDriver.h"
#include "ShownWidgets.h"
#include "SimulatedI2cBus.h"
#include "SitePathInformationView.h"
#include "TarvellApplication.h"
#include "TarvellCommand.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <time.h>
#include <vector>

namespace
{
double Milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// The CPU time of the calling (GUI) thread: the start-up's own work, without its waits
// for the receiver's replies.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Times a command that runs in timed stages (Save, Delete): a stage begins when the
// command's own timer fires and the last one ends with the announcement of the outcome.
// The progress announcement ends the capture stage of a save.
class StageClock : public QObject
{
public:
    explicit StageClock(ICommand* command)
        : m_command(dynamic_cast<Command*>(command))
        , m_timer(m_command ? m_command->findChild<QTimer*>() : nullptr)
    {
        if (!m_command || !m_timer)
            return;
        m_timer->installEventFilter(this);
        connect(m_command, &Command::ExecuteProgressUpdate, this,
                [this](TarvellCommand, int) { m_progress = m_clock.nsecsElapsed(); });
        connect(m_command, &Command::ExecuteFinished, this, [this](TarvellCommand, Tarvell_ExecuteResult result) {
            m_finished = m_clock.nsecsElapsed();
            m_result = result;
        });
    }

    ~StageClock() override
    {
        if (m_timer)
            m_timer->removeEventFilter(this);
    }

    bool Valid() const { return m_timer != nullptr; }

    void Reset()
    {
        m_clock.start();
        m_stages.clear();
        m_progress = -1;
        m_finished = -1;
        m_result = ExecuteResultFailure;
    }

    bool Finished() const { return m_finished >= 0; }
    bool Succeeded() const { return Finished() && m_result == ExecuteResultSuccess; }
    // From the first stage's start to the progress announcement.
    double CaptureMs() const
    {
        return m_stages.empty() || m_progress < 0 ? -1 : Milliseconds(m_progress - m_stages.front());
    }
    // From the last stage's start to the outcome.
    double LastStageMs() const
    {
        return m_stages.empty() || m_finished < 0 ? -1 : Milliseconds(m_finished - m_stages.back());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_timer && event->type() == QEvent::Timer)
            m_stages.push_back(m_clock.nsecsElapsed());
        return false;
    }

private:
    Command* m_command;
    QTimer* m_timer;
    QElapsedTimer m_clock;
    std::vector<qint64> m_stages;
    qint64 m_progress = -1;
    qint64 m_finished = -1;
    Tarvell_ExecuteResult m_result = ExecuteResultFailure;
};

struct SaveFigures
{
    double tapToSaved = 0;
    double capture = 0;
    double store = 0;
};

struct Stage
{
    QString name;
    double wall;
    double work;
};

class TechnicianDay : public ScreenDriver
{
public:
    TechnicianDay(ReceiverSimulator* receiver, SimulatedI2cBus* accelerometer)
        : ScreenDriver(receiver, accelerometer, 15000)
    {
    }

    // Builds the application and shows the main menu; gives the milliseconds taken.
    double Start()
    {
        QElapsedTimer clock;
        clock.start();
        Launch();
        if (Screen() != MainMenu) {
            Fail("the main menu did not show after start-up");
            return 0;
        }
        const double elapsed = Milliseconds(clock.nsecsElapsed());
        QApplication::setActiveWindow(Window());
        return elapsed;
    }

    bool Failed() const { return m_failed; }

    // From the main menu to the alignment screen, by Antenna Alignment or Point to Point.
    bool OpenAlignment(const char* menuButton)
    {
        return Tap(shown<QPushButton>(QString::fromLatin1(menuButton)), "menu button") &&
               WaitScreen(Alignment, "the alignment screen");
    }

    // The far end's position and antenna height, and the longest path expected (10 km).
    bool EnterPath(const QString& pathId, double latitude, double longitude, double height)
    {
        if (!Tap(shown<SitePathInformationView>(), "path panel") ||
            !WaitScreen(PathInformationEntry, "the path entry"))
            return false;
        return Type("PathIDTextBox", pathId) && Type("LatitudeTextBox", QString::number(latitude, 'f', 6)) &&
               Type("LongitudeTextBox", QString::number(longitude, 'f', 6)) &&
               Type("HeightTextBox", QString::number(height)) && Type("MaxPathTextBox", QStringLiteral("10")) &&
               Accept();
    }

    // Taps Save once it is on and waits for "Report Saved".
    bool Save(SaveFigures* figures)
    {
        ICommand* command = nullptr;
        QPushButton* button = SaveOn(&command);
        if (!button)
            return false;
        StageClock clock(command);
        if (!clock.Valid())
            return Fail("the save command has no stage timer");
        clock.Reset();
        QElapsedTimer wall;
        wall.start();
        if (!TapSave(button, [&] { return clock.Finished(); }))
            return false;
        figures->tapToSaved = Milliseconds(wall.nsecsElapsed());
        if (!clock.Succeeded())
            return Fail("the save failed");
        figures->capture = clock.CaptureMs();
        figures->store = clock.LastStageMs();
        return true;
    }

    ReportManager* Reports() const { return dynamic_cast<ReportManager*>(m_application->GetReportManager()); }

    // The bare database save of the measurement on show, as the save stores it.
    double BareSave()
    {
        IAlignerModel* aligner = m_application->GetAlignerModel();
        IAlignmentDatabase* database = m_application->GetAlignmentDatabaseManager()->GetDatabase();
        if (!aligner->GetSiteInformation() || !database) {
            Fail("no site or no database for the bare save");
            return 0;
        }
        MeasurementOptions options(0.0f, false, 1.0f, 1.0f, 1.0f, -1.0f, QString(), 1);
        QElapsedTimer clock;
        clock.start();
        AntennaAlignmentReportData* stored = database->SaveAlignmentReportData(
            aligner->GetSiteInformation(), m_application->GetGpsModel()->GetGeolocation(),
            m_application->GetOrientationModel()->GetOrientation(), m_application->GetHeight(),
            QDateTime::currentDateTimeUtc(), &options);
        const double elapsed = Milliseconds(clock.nsecsElapsed());
        if (!stored) {
            Fail("the bare save failed");
            return 0;
        }
        delete stored;
        return elapsed;
    }

    QString SiteReportFile(const QString& siteId, const char* extension) const
    {
        return m_application->GetPathManager()->GetDirectory(2).filePath(
            siteId + QStringLiteral("-A-Report/") + siteId + QStringLiteral("-A-Report.") + QLatin1String(extension));
    }

    qint64 SitePdfBytes(const QString& siteId) const { return QFileInfo(SiteReportFile(siteId, "pdf")).size(); }

    // Report browser: the site's report opened, the measurement on show deleted. Gives
    // the tap on the prompt's accept to the end of the deletion, and the deletion's work.
    bool DeleteFirstMeasurement(const QString& siteId, Stage* stage)
    {
        if (!OpenReport(siteId))
            return false;
        QPushButton* accept = AskDelete();
        if (!accept)
            return false;
        IReportMeasurementManager* browser = m_application->GetReportMeasurementManager();
        const int before = browser->MeasurementCount();
        const QString pdf = SiteReportFile(siteId, "pdf");
        const QString csv = SiteReportFile(siteId, "csv");
        const QDateTime written = std::max(QFileInfo(pdf).lastModified(), QFileInfo(csv).lastModified());
        StageClock clock(m_application->GetCommand(DeleteReportMeasurement));
        if (!clock.Valid())
            return Fail("the delete command has no timer");
        clock.Reset();
        QElapsedTimer wall;
        wall.start();
        QTest::mouseClick(accept, Qt::LeftButton);
        if (!WaitFor([&] { return clock.Finished(); }))
            return Fail("the deletion did not end");
        stage->wall = Milliseconds(wall.nsecsElapsed());
        stage->work = clock.LastStageMs();
        // The command's outcome says nothing (the deletion reports false in every case):
        // the report shown again must hold one measurement less, in a PDF and CSV written
        // anew.
        if (before < 2 || browser->MeasurementCount() != before - 1)
            return Fail("the deletion failed");
        return (QFileInfo(pdf).lastModified() > written && QFileInfo(csv).lastModified() > written) ||
               Fail("the site's PDF and CSV were not written again");
    }

    // The back office on the instrument's hotspot: the pending list, then every file in
    // it and its metadata.
    bool FetchEverything(quint16 port, Stage* stage, int* files, qint64* bytes)
    {
        if (!StartHotspot())
            return false;
        QElapsedTimer wall;
        wall.start();
        const HttpReply pending = WhileServing<HttpReply>(
            [port] { return HttpTestClient::Get(port, "/api/syncfiles/v1/pendingfiles"); });
        if (pending.status != 200)
            return Fail("the pending list failed");
        const QJsonArray documents = QJsonDocument::fromJson(pending.body).array();
        QList<QByteArray> uris;
        for (const QJsonValue& document : documents)
            uris << document.toObject().value(QLatin1String("fileUri")).toString().toUtf8();
        bool failed = false;
        for (const QByteArray& uri : uris) {
            for (const char* route : {"/api/syncfiles/v1/userfiles", "/api/syncfiles/v1/metadata"}) {
                const QByteArray path = QByteArray(route) + uri;
                const HttpReply reply =
                    WhileServing<HttpReply>([port, path] { return HttpTestClient::Get(port, path); });
                failed = failed || reply.status != 200 || reply.body.isEmpty();
                *bytes += reply.body.size();
            }
        }
        stage->wall = Milliseconds(wall.nsecsElapsed());
        stage->work = -1;
        *files = uris.size();
        if (failed)
            return Fail("a download failed");
        return uris.size() > 0 || Fail("nothing pending");
    }

private:
    bool Fail(const char* what) override
    {
        std::fprintf(stderr, "could not measure: %s\n", what);
        m_failed = true;
        return false;
    }

    bool m_failed = false;
};

void PrintStage(const Stage& stage)
{
    if (stage.work >= 0)
        std::printf("  %-46s %10.1f %10.1f\n", qPrintable(stage.name), stage.wall, stage.work);
    else
        std::printf("  %-46s %10.1f %10s\n", qPrintable(stage.name), stage.wall, "");
}
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestRoot root;
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication toolkit(argc, argv);
    const BenchmarkRun run(QStringLiteral("A technician's day on the whole instrument, timed by stage."));
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    if (!root.IsValid() || !QDir().mkpath(root.HostPath(QStringLiteral("/sys/class/backlight/lcd-bl"))) ||
        !QDir().mkpath(root.HostPath(QStringLiteral("/var/run")))) {
        std::fprintf(stderr, "could not measure: cannot make the temporary instrument root\n");
        return 2;
    }

    ReceiverSimulator receiver(ReceiverScenario().WithHeading(100.0));
    quint16 restPort = 0;
    SimulatedI2cBus* accelerometer = nullptr;
    if (!PrepareInstrument(receiver, &restPort, &accelerometer))
        return 2;

    const std::vector<SiteTarget> sites = {{"RIDGE", "A", "1", 120.0, 1.5, 0.0},
                                           {"RIDGE", "B", "1", 240.0, 2.0, 0.0},
                                           {"RIDGE", "C", "1", 5.0, 1.0, 0.5}};
    // Two at least, so that the deletion leaves a report to rewrite.
    const size_t siteSaves = run.Count<size_t>(sites.size(), 2);
    // One site for each size of the save's series, filled beforehand as earlier days'
    // work, each measurement with its screenshot: the instrument starts on them.
    const std::vector<int> sizes = run.Quick() ? std::vector<int>{1, 5, 20} : std::vector<int>{1, 50, 200};
    const int runs = run.Count(5, 1);
    int stored = 0;
    {
        ReportFixture fill(false);
        for (int size : sizes) {
            fill.AddSiteMeasurements(size - 1, QStringLiteral("LOAD%1").arg(size));
            stored += size - 1;
        }
    }

    std::vector<Stage> stages;
    QElapsedTimer road;
    road.start();

    TechnicianDay day(&receiver, accelerometer);
    const double threadCpu = ThreadCpuMs();
    const double startUp = day.Start();
    if (day.Failed())
        return 1;
    stages.push_back({QStringLiteral("start-up to the main menu (%1 stored), GUI CPU").arg(stored), startUp,
                      ThreadCpuMs() - threadCpu});

    // The sites, then a path to a far end about 2 km north with its height entered.
    if (!day.OpenAlignment("AntennaAlignmentButton"))
        return 1;
    for (size_t i = 0; i < siteSaves; ++i) {
        SaveFigures save;
        if (!day.EnterSite(sites[i]) || !day.Save(&save))
            return 1;
        stages.push_back({QStringLiteral("site save %1 (%2 %3 %4), capture %5")
                              .arg(i + 1)
                              .arg(sites[i].site, sites[i].sector, sites[i].antenna)
                              .arg(save.capture, 0, 'f', 1),
                          save.tapToSaved, save.capture + save.store});
    }
    const ReceiverScenario& scenario = receiver.Scenario();
    SaveFigures pathSave;
    if (!day.Home() || !day.OpenAlignment("PointToPointAlignmentButton") ||
        !day.EnterPath(QStringLiteral("LINK7"), scenario.Latitude() + 0.02, scenario.Longitude(), 30.0) ||
        !day.Save(&pathSave))
        return 1;
    stages.push_back({QStringLiteral("path save (LINK7), capture %1").arg(pathSave.capture, 0, 'f', 1),
                      pathSave.tapToSaved, pathSave.capture + pathSave.store});

    Stage rewrite{QStringLiteral("report rewrite (RIDGE: %1 -> %2 measurements)").arg(siteSaves).arg(siteSaves - 1),
                  0, 0};
    if (!day.DeleteFirstMeasurement(QStringLiteral("RIDGE"), &rewrite))
        return 1;
    stages.push_back(rewrite);

    Stage fetch{QString(), 0, 0};
    int files = 0;
    qint64 bytes = 0;
    if (!day.FetchEverything(restPort, &fetch, &files, &bytes))
        return 1;
    fetch.name = QStringLiteral("REST fetch of all reports (%1 files, %2 KB)").arg(files).arg(bytes / 1024);
    stages.push_back(fetch);
    const double roadMs = Milliseconds(road.nsecsElapsed());

    struct Row
    {
        int size;
        double tapToSaved;
        double store;
        double bare;
        qint64 pdfBytes;
    };
    std::vector<Row> rows;
    for (int size : sizes) {
        const QByteArray siteId = "LOAD" + QByteArray::number(size);
        const SiteTarget target{siteId.constData(), "A", "2", 90.0, 2.0, 0.0};
        if (!day.Home() || !day.OpenAlignment("AntennaAlignmentButton") || !day.EnterSite(target))
            return 1;
        std::vector<double> taps, saves, bares;
        // Saves and bare saves alternate, so that both meet the same disk and the same
        // size of site; it grows by both, which is small beside N.
        for (int i = 0; i < runs; ++i) {
            SaveFigures save;
            if (!day.Save(&save))
                return 1;
            taps.push_back(save.tapToSaved);
            saves.push_back(save.store);
            bares.push_back(day.BareSave());
            if (day.Failed())
                return 1;
        }
        rows.push_back({size, Median(taps), Median(saves), Median(bares), day.SitePdfBytes(QString::fromLatin1(siteId))});
    }

    // The journal's cost in a save: saves with and without it alternate on the smallest
    // site, where the journal weighs most, so that both meet the same disk and nearly the
    // same size of site.
    ReportManager* reports = day.Reports();
    if (!reports) {
        std::fprintf(stderr, "could not measure: the application has no report manager\n");
        return 1;
    }
    const QByteArray journalSite = "LOAD" + QByteArray::number(sizes.front());
    const SiteTarget journalTarget{journalSite.constData(), "B", "1", 90.0, 2.0, 0.0};
    if (!day.Home() || !day.OpenAlignment("AntennaAlignmentButton") || !day.EnterSite(journalTarget))
        return 1;
    std::vector<double> withJournal, withoutJournal;
    const int journalRuns = run.Count(9, 2);
    for (int i = 0; i < 2 * journalRuns; ++i) {
        const bool journal = i % 2 == 0;
        reports->SetSaveJournalEnabled(journal);
        SaveFigures save;
        if (!day.Save(&save))
            return 1;
        (journal ? withJournal : withoutJournal).push_back(save.store);
    }
    reports->SetSaveJournalEnabled(true);
    // The start-up's look at the journal, an empty one, timed alone over many calls.
    const int looks = run.Count(2000, 50);
    QElapsedTimer lookClock;
    lookClock.start();
    for (int i = 0; i < looks; ++i)
        reports->RecoverInterruptedSaves();
    const double lookMs = Milliseconds(lookClock.nsecsElapsed()) / looks;
    const double startUpWork = stages.front().work;
    day.Stop();

    std::printf("A technician's day (%s), ms. Work: a save's capture and store stages and the deletion,\n"
                "without the screen's pauses; for the start-up, the GUI thread's CPU time\n",
                run.Quick() ? "quick" : "full");
    std::printf("  %-46s %10s %10s\n", "stage", "wall", "work");
    for (const Stage& stage : stages)
        PrintStage(stage);
    std::printf("  %-46s %10.1f\n", "the whole road, start-up to the last download", roadMs);
    std::printf("Save on a site holding N measurements (median of %d): tap to \"Report Saved\", the store stage,\n"
                "and the bare database save of the same measurement\n",
                runs);
    std::printf("  %6s %14s %12s %12s %10s %12s\n", "N", "tap-to-saved", "store", "bare save", "ratio", "PDF bytes");
    for (const Row& row : rows)
        std::printf("  %6d %14.1f %12.2f %12.3f %10.1f %12lld\n", row.size, row.tapToSaved, row.store, row.bare,
                    row.store / std::max(row.bare, 0.001), static_cast<long long>(row.pdfBytes));
    std::printf("baseline: store stage / bare database save at N=%d: %.1f\n", rows.front().size,
                rows.front().store / std::max(rows.front().bare, 0.001));
    const double journalRatio = Median(withJournal) / std::max(Median(withoutJournal), 0.001);
    std::printf("Save journal (median of %d each): store stage with the journal %.2f ms, without %.2f ms, ratio %.3f\n",
                journalRuns, Median(withJournal), Median(withoutJournal), journalRatio);
    const double startUpRatio = startUpWork / std::max(startUpWork - lookMs, 0.001);
    std::printf("Start-up with an empty journal: its look at the journal %.4f ms in a start-up of %.1f ms (GUI CPU); "
                "ratio to the start-up without it %.4f\n",
                lookMs, startUpWork, startUpRatio);
    BenchmarkRun::Target(QStringLiteral("save with the journal / save without it under 1.05"),
                         QString::number(journalRatio, 'f', 3), journalRatio < 1.05);
    BenchmarkRun::Target(QStringLiteral("start-up with an empty journal / today's start-up under 1.02"),
                         QString::number(startUpRatio, 'f', 4), startUpRatio < 1.02);
    std::fflush(stdout);
    qunsetenv("TARVELL_RECEIVER_ADDRESS");
    qunsetenv("TARVELL_REST_LISTEN");
    return 0;
}
