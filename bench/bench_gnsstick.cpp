// The GNSS model's 200 ms tick on the GUI thread while the simulated dual-antenna
// receiver feeds the worker threads at full rate and the satellite log is on: the
// tick's median and 99th-percentile duration against the 2 ms the GUI can spare.
// Then the hand-over from the sensor hub alone: how long the GUI thread holds (or waits
// for) the hub lock while the heading, position and accelerometer threads run, against
// the same hand-over with no thread running. The target: the tick's 99th percentile
// under 2 ms (--tick-target-us sets another).

#include "BenchmarkRun.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "GnssSensorHub.h"
#include "GpsModel.h"
#include "Height.h"
#include "IBooleanSetting.h"
#include "MutableOrientation.h"
#include "PathManager.h"
#include "PreferencesModel.h"
#include "ReceiverSimulator.h"
#include "TestRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
// The default for --tick-target-us, and also the fixed 2 ms that the printed p99 ratio divides by,
// even when another target is given.
constexpr double kTickBudgetUs = 2000.0;
// These hold the timed ticks and hand-overs per measurement; main replaces both from
// BenchmarkRun::Count before either measurement runs.
int ticksToTime = 1000;
int handOversToTime = 20000;

struct Percentiles
{
    double p50;
    double p99;
};

// The samples are taken by value, so sorting leaves the caller's vector as it was. A rank is the
// fraction times the sample count, truncated and capped at the last index: of 1000 samples p50 is
// index 500 and p99 index 990; of 50 samples p99 is min(49, 49), index 49, the slowest one.
Percentiles percentiles(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&samples](double fraction) {
        return samples[std::min(samples.size() - 1, size_t(fraction * double(samples.size())))];
    };
    return {at(0.50), at(0.99)};
}

template <class Operation>
double microseconds(Operation operation)
{
    // QElapsedTimer is monotonic; nsecsElapsed divided by 1000 gives microseconds and keeps the
    // sub-microsecond fraction.
    QElapsedTimer timer;
    timer.start();
    operation();
    return double(timer.nsecsElapsed()) / 1000.0;
}

Percentiles measureTicks(ReceiverSimulator& simulator)
{
    PreferencesModel preferences;
    // Logging is switched on before the model is built, so the satellite log is active in every
    // timed tick.
    preferences.GetLoggingEnabledSetting()->SetValue(true);
    PathManager paths;
    Height height(0.0, HeightSource::Unknown);
    FakeLogManager log;
    FakeApplicationModel application;
    application.preferencesModel = &preferences;
    application.pathManager = &paths;
    application.height = &height;
    application.logManager = &log;
    MutableOrientation orientation;

    // Points the model at the simulator's loopback port. It is set before GpsModel is constructed
    // and removed only after Shutdown.
    qputenv("TARVELL_RECEIVER_ADDRESS", QByteArray("127.0.0.1:") + QByteArray::number(simulator.Port()));
    GpsModel model;
    model.Construct(&application);
    model.SetOrientation(&orientation);
    model.EnableSatelliteLogging();

    QElapsedTimer warmUp;
    warmUp.start();
    // Warm-up ticks every 20 ms until both the azimuth and the geolocation are valid, giving up
    // after 10,000 ms, so the timed ticks run with the receiver's data already flowing.
    while (!(orientation.AzimuthIsValid() && model.GetGeolocation()->IsValid()) && warmUp.elapsed() < 10000) {
        model.Tick();
        QThread::msleep(20);
    }
    if (!orientation.AzimuthIsValid())
        std::printf("warning: no fix from the simulated receiver\n");

    std::vector<double> ticks;
    ticks.reserve(size_t(ticksToTime));
    for (int tick = 0; tick < ticksToTime; ++tick) {
        // Only Tick is inside the timed lambda; the 500 us pause after it is not counted in any
        // sample.
        ticks.push_back(microseconds([&model] { model.Tick(); }));
        QThread::usleep(500);
    }
    model.Shutdown();
    qunsetenv("TARVELL_RECEIVER_ADDRESS");
    return percentiles(ticks);
}

std::vector<double> measureHandOvers(GnssSensorHub& hub)
{
    std::vector<double> samples;
    samples.reserve(size_t(handOversToTime));
    for (int handOver = 0; handOver < handOversToTime; ++handOver) {
        samples.push_back(microseconds([&hub] {
            // The snapshot is built and dropped inside the lambda, so each sample covers the
            // hand-over call plus the snapshot's construction and destruction.
            GnssHubSnapshot snapshot = hub.handOverSnapshot();
            (void)snapshot;
        }));
    }
    return samples;
}

std::pair<Percentiles, Percentiles> measureHandOver(ReceiverSimulator& simulator)
{
    qputenv("TARVELL_RECEIVER_ADDRESS", QByteArray("127.0.0.1:") + QByteArray::number(simulator.Port()));
    GnssSensorHub hub;
    // The first batch is discarded as a warm-up; the second, taken with no worker thread running,
    // is the idle reference.
    measureHandOvers(hub);  // warm-up
    const Percentiles idle = percentiles(measureHandOvers(hub));

    std::atomic<bool> running{true};
    // Each thread spins on one hub call until running is cleared, so it competes with the
    // hand-over for the hub.
    std::thread heading([&] { while (running) hub.getAzimuth(); });
    std::thread position([&] { while (running) hub.refreshAll(); });
    std::thread accelerometer([&] { while (running) hub.getTiltAndRoll(); });
    // Gives the three threads 200 ms to start spinning before the busy batch is timed.
    QThread::msleep(200);
    const Percentiles busy = percentiles(measureHandOvers(hub));
    // All three threads must be joined before hub is destroyed at return. They hold it by
    // reference, and destroying a joinable std::thread terminates the program.
    running = false;
    heading.join();
    position.join();
    accelerometer.join();
    qunsetenv("TARVELL_RECEIVER_ADDRESS");
    return {idle, busy};
}
}

int main(int argc, char** argv)
{
    // TestRoot is created before QCoreApplication but checked only after the options are parsed;
    // an invalid root exits with 2.
    TestRoot root;
    QCoreApplication application(argc, argv);
    const QString targetOption = QStringLiteral("tick-target-us");
    const BenchmarkRun run(QStringLiteral("The GNSS model's tick and the sensor hub's hand-over."),
                           {QCommandLineOption(targetOption, QStringLiteral("The tick's 99th-percentile target."),
                                               QStringLiteral("microseconds"), QString::number(kTickBudgetUs))});
    const double target = run.Number(targetOption);
    // Both loop sizes are fixed here, before any measurement: 1000 ticks and 20000 hand-overs, or
    // the smaller second counts that Count can choose.
    ticksToTime = run.Count(1000, 50);
    handOversToTime = run.Count(20000, 1000);
    if (!root.IsValid()) {
        std::printf("cannot make a temporary instrument root\n");
        return 2;
    }
    // The directories under the temporary root are made before the simulator and the model start.
    QDir().mkpath(root.HostPath(QStringLiteral("/opt/tarvell/database")));
    QDir().mkpath(root.HostPath(QStringLiteral("/opt/tarvell/backed")));
    QDir().mkpath(root.HostPath(QStringLiteral("/var/run")));

    ReceiverSimulator simulator(ReceiverScenario().WithUtcNow());
    if (!simulator.Start()) {
        std::printf("cannot start the receiver simulator\n");
        return 2;
    }

    const Percentiles tick = measureTicks(simulator);
    std::printf("GNSS tick with the satellite log: p50 %.1f us, p99 %.1f us; p99 / 2 ms budget = %.3f\n", tick.p50,
                tick.p99, tick.p99 / kTickBudgetUs);
    // A missed target is only reported through BenchmarkRun::Target; main still returns 0 and
    // keeps 2 for setup failures.
    BenchmarkRun::Target(QStringLiteral("GNSS tick p99 under %1 us").arg(target),
                         QStringLiteral("p99 %1 us").arg(tick.p99, 0, 'f', 1), tick.p99 < target);

    const auto [idle, busy] = measureHandOver(simulator);
    std::printf("hub hand-over, no worker thread: p50 %.2f us, p99 %.2f us\n", idle.p50, idle.p99);
    std::printf("hub hand-over, three worker threads: p50 %.2f us, p99 %.2f us; ratio to idle p99 %.2f\n", busy.p50,
                busy.p99, busy.p99 / std::max(idle.p99, 0.001));
    return 0;
}
