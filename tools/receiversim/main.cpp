// tarvell-receiver-sim: the simulated dual-antenna GNSS receiver for the desktop
// run and for manual trials. It serves a scenario file on 127.0.0.1 and ends by
// itself after its lifetime, or on SIGINT or SIGTERM.
//
//   tarvell-receiver-sim [--scenario FILE] [--lifetime SECONDS] [--moving] PORT
//
// With --moving the antenna swings slowly about the scenario's attitude, as an
// antenna being aligned does: the heading by up to 10 degrees and the pitch and roll by
// up to 2 degrees either way, over a minute. The heading lingers as it crosses the
// scenario's, as a technician slows down on the target: it stays within a degree of it
// for about nine seconds, twice a minute.
//
// PORT 0 lets the system choose; the port in use is printed on standard output
// as "listening on 127.0.0.1:<port>". Without --scenario the receiver reports
// the built-in scenario (that of scenarios/default.scenario with a fixed time).

#include "ReceiverScenarioFile.h"
#include "ReceiverSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<bool> g_stopRequested{false};

void RequestStop(int)
{
    g_stopRequested = true;
}

constexpr int DefaultLifetimeSeconds = 3600;
constexpr int LongestLifetimeSeconds = 7 * 24 * 3600;

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvell-receiver-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated dual-antenna GNSS receiver on a loopback TCP port."));
    parser.addHelpOption();
    const QCommandLineOption scenarioOption(QStringLiteral("scenario"), QStringLiteral("Scenario file to serve."),
                                            QStringLiteral("file"));
    const QCommandLineOption lifetimeOption(
        QStringLiteral("lifetime"),
        QStringLiteral("Seconds after which the receiver stops (default %1).").arg(DefaultLifetimeSeconds),
        QStringLiteral("seconds"), QString::number(DefaultLifetimeSeconds));
    const QCommandLineOption movingOption(QStringLiteral("moving"),
                                          QStringLiteral("Swing the attitude slowly about the scenario's."));
    parser.addOption(scenarioOption);
    parser.addOption(lifetimeOption);
    parser.addOption(movingOption);
    parser.addPositionalArgument(QStringLiteral("port"), QStringLiteral("TCP port on 127.0.0.1 (0: any free port)."));
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    bool portOk = false;
    const uint port = positional.size() == 1 ? positional[0].toUInt(&portOk) : 0;
    bool lifetimeOk = false;
    const int lifetime = parser.value(lifetimeOption).toInt(&lifetimeOk);
    if (!portOk || port > 65535 || !lifetimeOk || lifetime < 1 || lifetime > LongestLifetimeSeconds) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }

    ReceiverScenario scenario;
    ReceiverMisbehaviour misbehaviour;
    if (parser.isSet(scenarioOption)) {
        QString error;
        if (!ReceiverScenarioFile::Load(parser.value(scenarioOption), &scenario, &misbehaviour, &error)) {
            std::fprintf(stderr, "tarvell-receiver-sim: %s\n", qPrintable(error));
            return 2;
        }
    }

    // Whoever starts us may stop us as soon as we report the port.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    ReceiverSimulator simulator(scenario, misbehaviour);
    if (!simulator.Start(static_cast<quint16>(port))) {
        std::fprintf(stderr, "tarvell-receiver-sim: cannot listen on %s:%u\n", qPrintable(ReceiverSimulator::Host()),
                     port);
        return 1;
    }
    std::printf("listening on %s:%u\n", qPrintable(ReceiverSimulator::Host()), simulator.Port());
    std::fflush(stdout);

    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, &app, [] {
        if (g_stopRequested)
            QCoreApplication::quit();
    });
    stopWatch.start(100);
    QTimer::singleShot(lifetime * 1000, &app, &QCoreApplication::quit);

    QTimer motion;
    QElapsedTimer clock;
    if (parser.isSet(movingOption)) {
        clock.start();
        QObject::connect(&motion, &QTimer::timeout, &app, [&simulator, &clock, scenario] {
            const double phase = 2.0 * M_PI * double(clock.elapsed()) / 60000.0;
            const double swing = std::sin(phase);
            ReceiverScenario moved = scenario;
            moved.WithHeading(std::fmod(scenario.Heading() + 10.0 * swing * swing * swing + 360.0, 360.0))
                .WithPitch(scenario.Pitch() + 2.0 * std::sin(2.0 * phase))
                .WithRoll(scenario.Roll() + 2.0 * std::cos(phase));
            simulator.SetScenario(moved);
        });
        motion.start(200);
    }

    const int status = app.exec();
    simulator.Stop();
    return status;
}
