#include "DebugCapture.h"
#include "DeviceEffects.h"
#include "IRestServerModel.h"
#include "JobsFixture.h"
#include "PathManager.h"
#include "ProcessLauncher.h"
#include "TarvellTest.h"
#include "WifiHotspotModel.h"

#include <QElapsedTimer>
#include <QFile>

namespace
{
// The exact command lines the model must hand to the process launcher to bring the access point up
// and down.
const QByteArray StartLine = "/etc/init.d/wireless-access-point start";
const QByteArray StopLine = "/etc/init.d/wireless-access-point stop";

// The system's interfaces as a test scripts them: the access point's interface shows
// from a chosen query on, with the name and flags the test gives it.
class ScriptedNetworkInterfaces : public INetworkInterfaces
{
public:
    // Each call counts one query. The access point's interface is added only when upAfter is 0 or
    // more and the count has passed it. With upAfter 2, queries 1 and 2 leave it out and query 3
    // includes it; with 0, the first query already shows it.
    QList<Interface> AllInterfaces() override
    {
        ++queries;
        QList<Interface> interfaces = others;
        if (upAfter >= 0 && queries > upAfter)
            interfaces.append(Interface{name, flags, {}});
        return interfaces;
    }

    // A loopback interface is always listed, so the model has to find the access point by name
    // rather than take the first interface.
    QList<Interface> others{{QStringLiteral("lo"), QNetworkInterface::IsUp | QNetworkInterface::IsLoopBack,
                             {QHostAddress(QStringLiteral("127.0.0.1"))}}};
    // The interface shows once this many queries have gone by; -1 never.
    int upAfter = 0;
    QString name = QStringLiteral("wlan0");
    QNetworkInterface::InterfaceFlags flags = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    int queries = 0;
};

class RecordingRestServer : public IRestServerModel
{
public:
    void Start() override { ++starts; }
    void Stop() override { ++stops; }
    // The server counts as running while it has been started more often than stopped.
    bool Running() override { return starts > stops; }
    SharedQueue<DataChunk*>* RequestChunkQueue() override { return nullptr; }
    SharedQueue<DataChunk*>* ResponseChunkQueue() override { return nullptr; }
    int starts = 0;
    int stops = 0;
};

// Hands each command to the shell in the form the test chooses, so that a stand-in for
// an instrument program can run for real.
class SubstitutingLauncher : public IProcessLauncher
{
public:
    // The command the model asked for is recorded, then the test's substitute runs through the
    // real shell. The model therefore sees a real process's output, exit status and timing.
    int Launch(const QByteArray& command, LaunchedProcess* process) override
    {
        commands << command;
        return m_shell.Launch(substitute, process);
    }
    QByteArray substitute;
    QByteArrayList commands;

private:
    ShellProcessLauncher m_shell;
};
}

class TestWifiHotspotModel : public QObject
{
    Q_OBJECT

private:
    // A fresh fixture per test keeps path holds, lock files and logged messages from one test out
    // of the next.
    std::unique_ptr<JobsFixture> m_fixture;
    RecordingRestServer m_server;

    JobsFixture& F() { return *m_fixture; }
    // The lock file the model creates while it holds storage, looked up at the path
    // DevicePath::Map gives.
    bool LockFileExists() { return QFile::exists(DevicePath::Map(QStringLiteral("/var/run/tarvell-msd-lock"))); }

private slots:
    void init()
    {
        m_fixture = std::make_unique<JobsFixture>();
        // m_server lives as long as the test object, so it is zeroed by assignment and then
        // installed into the new fixture's application model.
        m_server = RecordingRestServer();
        F().application.restServerModel = &m_server;
    }

    void cleanup() { m_fixture.reset(); }

    void startAndStop_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("upAfter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("starting");
        QTest::addColumn<int>("restStarts");
        QTest::addColumn<int>("restStops");
        QTest::addColumn<QByteArrayList>("commands");
        QTest::addColumn<QString>("debugLine");

        const int upAndRunning = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
        const QString wlan0 = QStringLiteral("wlan0");
        // A stop with nothing started is ignored and launches nothing.
        QTest::newRow("stop before start") << QStringList{"stop"} << 0 << wlan0 << upAndRunning << false << false << 0
                                           << 0 << QByteArrayList{} << "Ignoring duplicate Wifi Disable";
        // Start queries the interfaces once. With upAfter 0 that query finds wlan0, so start alone
        // reaches running and starts the REST server once.
        QTest::newRow("up at the first poll") << QStringList{"start"} << 0 << wlan0 << upAndRunning << true << false
                                              << 1 << 0 << QByteArrayList{StartLine} << "Waiting for network to be up";
        QTest::newRow("start twice") << QStringList{"start", "start"} << 0 << wlan0 << upAndRunning << true << false
                                     << 1 << 0 << QByteArrayList{StartLine} << "Ignoring duplicate Wifi Enable";
        // Either the up flag or the running flag alone is enough for the interface to count.
        QTest::newRow("only the up flag") << QStringList{"start"} << 0 << wlan0 << int(QNetworkInterface::IsUp)
                                          << true << false << 1 << 0 << QByteArrayList{StartLine} << "";
        QTest::newRow("only the running flag") << QStringList{"start"} << 0 << wlan0
                                               << int(QNetworkInterface::IsRunning) << true << false << 1 << 0
                                               << QByteArrayList{StartLine} << "";
        // Start makes query 1 and the two polls make queries 2 and 3. Only the third passes
        // upAfter 2, so the hotspot comes on at the last poll.
        QTest::newRow("up at the third poll")
            << QStringList{"start", "poll", "poll"} << 2 << wlan0 << upAndRunning << true << false << 1 << 0
            << QByteArrayList{StartLine} << "";
        // Only two queries have run, still not past upAfter 2, so the model is still starting and
        // the REST server untouched.
        QTest::newRow("not up yet") << QStringList{"start", "poll"} << 2 << wlan0 << upAndRunning << false << true << 0
                                    << 0 << QByteArrayList{StartLine} << "";
        // After start, the model's own timer makes the further queries until the interface shows,
        // which the "wait" step waits for.
        QTest::newRow("the timer takes over") << QStringList{"start", "wait"} << 3 << wlan0 << upAndRunning << true
                                              << false << 1 << 0 << QByteArrayList{StartLine} << "";
        // The name is matched case-sensitively, so "WLAN0" never counts and the model keeps
        // waiting.
        QTest::newRow("name in another case") << QStringList{"start", "poll", "poll"} << 0 << "WLAN0" << upAndRunning
                                              << false << true << 0 << 0 << QByteArrayList{StartLine} << "";
        // An interface that is neither up nor running never counts.
        QTest::newRow("neither up nor running")
            << QStringList{"start", "poll", "poll"} << 0 << wlan0 << int(QNetworkInterface::CanBroadcast) << false
            << true << 0 << 0 << QByteArrayList{StartLine} << "";
        // A second start while waiting is ignored and launches no second start command.
        QTest::newRow("start while waiting") << QStringList{"start", "start"} << -1 << wlan0 << upAndRunning << false
                                             << true << 0 << 0 << QByteArrayList{StartLine}
                                             << "Ignoring duplicate Wifi Enable";
        // The interface never shows. Once the 150 ms limit passes, the model gives up, launches
        // the stop command and releases its hold.
        QTest::newRow("never up") << QStringList{"start", "limit"} << -1 << wlan0 << upAndRunning << false << false
                                  << 0 << 0 << QByteArrayList{StartLine, StopLine} << "";
        // Start and the first poll make queries 1 and 2, both hidden. After the stop, the next
        // poll must not turn the hotspot on even though query 3 would show wlan0.
        QTest::newRow("stop while waiting")
            << QStringList{"start", "poll", "stop", "poll"} << 2 << wlan0 << upAndRunning << false << false << 0 << 0
            << QByteArrayList{StartLine, StopLine} << "Disabling Wifi Access Point";
        // Stopping a running hotspot also stops the REST server once.
        QTest::newRow("stop while on") << QStringList{"start", "stop"} << 0 << wlan0 << upAndRunning << false << false
                                       << 1 << 1 << QByteArrayList{StartLine, StopLine}
                                       << "Disabling Wifi Access Point";
        QTest::newRow("stop twice") << QStringList{"start", "stop", "stop"} << 0 << wlan0 << upAndRunning << false
                                    << false << 1 << 1 << QByteArrayList{StartLine, StopLine}
                                    << "Ignoring duplicate Wifi Disable";
        // Shutdown tears down like a stop: the stop command is launched from both the on and the
        // waiting state, and nothing is launched when off.
        QTest::newRow("shutdown while on") << QStringList{"start", "shutdown"} << 0 << wlan0 << upAndRunning << false
                                           << false << 1 << 1 << QByteArrayList{StartLine, StopLine} << "";
        QTest::newRow("shutdown while waiting") << QStringList{"start", "shutdown"} << -1 << wlan0 << upAndRunning
                                                << false << false << 0 << 0 << QByteArrayList{StartLine, StopLine}
                                                << "";
        QTest::newRow("shutdown while off") << QStringList{"shutdown"} << 0 << wlan0 << upAndRunning << false << false
                                            << 0 << 0 << QByteArrayList{} << "";
        // A restart after a stop launches start again and starts the REST server a second time.
        QTest::newRow("start again after a stop")
            << QStringList{"start", "stop", "start"} << 0 << wlan0 << upAndRunning << true << false << 2 << 1
            << QByteArrayList{StartLine, StopLine, StartLine} << "";
    }

    void startAndStop()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, upAfter);
        QFETCH(QString, name);
        QFETCH(int, flags);
        QFETCH(bool, running);
        QFETCH(bool, starting);
        QFETCH(int, restStarts);
        QFETCH(int, restStops);
        QFETCH(QByteArrayList, commands);
        QFETCH(QString, debugLine);

        RecordingProcessLauncher launcher;
        // The launcher and interfaces are installed only for this test's scope and are removed
        // when the ScopedEffect objects are destroyed.
        ScopedEffect<IProcessLauncher> processes(DeviceEffects::Processes(), &launcher);
        ScriptedNetworkInterfaces interfaces;
        interfaces.upAfter = upAfter;
        interfaces.name = name;
        interfaces.flags = QNetworkInterface::InterfaceFlags(flags);
        ScopedEffect<INetworkInterfaces> network(DeviceEffects::NetworkInterfaces(), &interfaces);
        DebugCapture debug;

        // A limit long enough for the polls the steps make, short where the step waits it out.
        const bool waitsOutTheLimit = steps.contains(QStringLiteral("limit"));
        // The limit is 150 ms only for the "limit" row. The other rows use 60 s so that the model
        // never gives up during their steps.
        WifiHotspotModel model(waitsOutTheLimit ? 150 : 60000, 10);
        model.Construct(&F().application);
        for (const QString& step : steps) {
            if (step == QLatin1String("start")) {
                model.StartHotspot();
            } else if (step == QLatin1String("stop")) {
                model.StopHotspot();
            } else if (step == QLatin1String("poll")) {
                model.PollInterface();
            } else if (step == QLatin1String("shutdown")) {
                model.Shutdown();
            } else if (step == QLatin1String("wait")) {
                QTRY_VERIFY_WITH_TIMEOUT(model.HotspotRunning(), 5000);
            } else if (step == QLatin1String("limit")) {
                QElapsedTimer clock;
                clock.start();
                // The model must give up only after the limit: at least 100 ms leaves slack under
                // the 150 ms limit. More than two queries show it kept polling meanwhile, and
                // exactly one message is logged for the failure.
                QTRY_VERIFY_WITH_TIMEOUT(!model.IsStarting(), 5000);
                QVERIFY(clock.elapsed() >= 100);
                QVERIFY(interfaces.queries > 2);
                QCOMPARE(F().LoggedMessages().size(), 1);
            }
        }

        QCOMPARE(model.HotspotRunning(), running);
        QCOMPARE(model.IsStarting(), starting);
        QCOMPARE(m_server.starts, restStarts);
        QCOMPARE(m_server.stops, restStops);
        QCOMPARE(launcher.Commands(), commands);
        // One hold while starting or on, none otherwise, and the lock file goes with it.
        const int held = running || starting ? 1 : 0;
        QCOMPARE(F().paths->Held(), held);
        QCOMPARE(LockFileExists(), held == 1);
        // An empty debugLine means no particular message is expected. On failure, every captured
        // line is printed, joined by "|".
        if (!debugLine.isEmpty())
            QVERIFY2(debug.Lines().contains(debugLine), qPrintable(debug.Lines().join(QLatin1Char('|'))));
        // Without a start step, the path manager must never have been locked.
        if (!steps.contains(QStringLiteral("start")))
            QCOMPARE(F().paths->locks, 0);
    }

    void refusedWhileExported()
    {
        // The real path manager, with the USB mass-storage service's lock file present.
        PathManager paths;
        F().application.pathManager = &paths;
        // An empty lock file from the USB mass-storage service makes StartHotspot refuse. The
        // model then launches nothing, locks no storage and creates no lock file of its own.
        QVERIFY(JobsFixture::Put(DevicePath::Map(QStringLiteral("/var/run/inotify-msd-lock")), QByteArray()));
        RecordingProcessLauncher launcher;
        ScopedEffect<IProcessLauncher> processes(DeviceEffects::Processes(), &launcher);
        DebugCapture debug;

        WifiHotspotModel model;
        model.Construct(&F().application);
        model.StartHotspot();
        QVERIFY(!model.HotspotRunning());
        QVERIFY(!model.IsStarting());
        QVERIFY(!paths.IsStorageLocked());
        QVERIFY(!LockFileExists());
        QVERIFY(launcher.Commands().isEmpty());
        QCOMPARE(m_server.starts, 0);
        QVERIFY(debug.Lines().contains(QStringLiteral("Cannot start Wifi Access Point due to USB filesystem conflict")));
    }

    void withoutApplicationModel()
    {
        DebugCapture debug;
        // Construct is never called, so the model has no application model; start and stop are
        // both ignored.
        WifiHotspotModel model;
        model.StartHotspot();
        model.StopHotspot();
        QVERIFY(!model.HotspotRunning());
        QVERIFY(debug.Lines().contains(QStringLiteral("_ApplicationModel not set! Ignoring Wifi Enable")));
    }

    void desktopRunReachesOn()
    {
        // Nothing installed: the development host's simulated interfaces carry "wlan0".
        WifiHotspotModel model;
        // No effects are installed, so the default process launcher and interfaces are used. Start
        // reaches running at once, and Shutdown releases the hold.
        model.Construct(&F().application);
        model.StartHotspot();
        QVERIFY(model.HotspotRunning());
        model.Shutdown();
        QCOMPARE(F().paths->Held(), 0);
    }

    void credentials()
    {
        RecordingProcessLauncher launcher;
        ScopedEffect<IProcessLauncher> processes(DeviceEffects::Processes(), &launcher);
        WifiHotspotModel model;
        // The SSID output is returned as printed, trailing newline included.
        launcher.SetOutput("MySSID\n");
        QCOMPARE(model.HotspotSsid(), QStringLiteral("MySSID\n"));
        // The 10 bytes contain a NUL. The passphrase stops before it and is decoded as UTF-8, so
        // "tail" is dropped.
        launcher.SetOutput(QByteArray("p\xc3\xa4ss\0tail", 10));
        QCOMPARE(model.HotspotPassphrase(), QString::fromUtf8("päss"));
        QCOMPARE(launcher.Commands(),
                 (QByteArrayList{"/usr/bin/get-wpa-credentials ssid", "/usr/bin/get-wpa-credentials psk"}));
    }

    void credentialsProgramThatFailsOrHangs_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QString>("result");
        // A missing program gives an empty result. A program that fails after printing still
        // yields what it printed. One that takes longer than 2 s gives an empty result.
        QTest::newRow("missing") << QByteArray("/nonexistent/get-wpa-credentials ssid") << QString();
        QTest::newRow("fails after printing") << QByteArray("printf 'Net'; exit 3") << QStringLiteral("Net");
        QTest::newRow("slower than 2 s") << QByteArray("printf 'Net'; sleep 3") << QString();
    }

    void credentialsProgramThatFailsOrHangs()
    {
        QFETCH(QByteArray, program);
        QFETCH(QString, result);
        SubstitutingLauncher launcher;
        launcher.substitute = program;
        ScopedEffect<IProcessLauncher> processes(DeviceEffects::Processes(), &launcher);
        WifiHotspotModel model;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(model.HotspotSsid(), result);
        // Finishing well under 3 s shows a slow program is cut off rather than waited out.
        QVERIFY(clock.elapsed() < 2900);
        // The recorded command is the real credentials call, even though the substitute is what
        // ran.
        QCOMPARE(launcher.commands, QByteArrayList{"/usr/bin/get-wpa-credentials ssid"});
    }

    void ipAddress()
    {
        ScriptedNetworkInterfaces interfaces;
        interfaces.upAfter = -1;
        interfaces.others.append({QStringLiteral("eth1"), QNetworkInterface::IsUp,
                                  {QHostAddress(QStringLiteral("fe80::1")), QHostAddress(QStringLiteral("192.168.3.5"))}});
        ScopedEffect<INetworkInterfaces> network(DeviceEffects::NetworkInterfaces(), &interfaces);
        WifiHotspotModel model;
        // The eth1 interface has an IPv4 address, but with no wlan0 listed the answer is 0.
        QCOMPARE(model.HotspotIpAddress(), quint32(0));

        interfaces.others.append({QStringLiteral("wlan0"), QNetworkInterface::IsUp,
                                  {QHostAddress(QStringLiteral("::1")), QHostAddress(QStringLiteral("10.1.2.3")),
                                   QHostAddress(QStringLiteral("10.9.9.9"))}});
        QCOMPARE(model.HotspotIpAddress(), quint32(0x0A010203));
    }
};

TARVELL_TEST_MAIN(TestWifiHotspotModel)
#include "tst_wifihotspotmodel.moc"
