/*
 * Tests DetachedCommand::Start, which waits at most the given time for a command and reports
 * whether it ended within that wait. A command is never killed, however long it runs. Each test
 * then polls /proc until this process has no unreaped children left, which shows that a command
 * outliving its wait is still reaped later. The real tests install a shell launcher through
 * ScopedEffect, while the first test and the launch failure use a recording launcher. A last test
 * checks that the simulated network interfaces show wlan0 as up.
 */
#include "DetachedCommand.h"
#include "DeviceEffects.h"
#include "ProcessLauncher.h"
#include "TarvellTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace
{
// Children of this process that have ended and not been reaped.
int Zombies()
{
    int zombies = 0;
    const QString me = QString::number(getpid());
    // Entries whose stat file cannot be opened, such as the non-numeric ones, are skipped.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (comm) state ppid ...: the command may hold blanks, so read after its ")".
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] == "Z" && fields[1] == me.toLatin1())
            ++zombies;
    }
    return zombies;
}
}

class TestDetachedCommand : public QObject
{
    Q_OBJECT

private slots:
    void recordedOnAHost()
    {
        // The cast relies on the default process slot of a development host holding a recording
        // launcher.
        auto& recorder = static_cast<RecordingProcessLauncher&>(DeviceEffects::Processes().Get());
        QVERIFY(DetachedCommand::Start("/etc/init.d/wireless-access-point stop", 10000));
        QCOMPARE(recorder.Commands().last(), QByteArray("/etc/init.d/wireless-access-point stop"));
    }

    void waitsAtMostItsTimeWithoutKilling()
    {
        ShellProcessLauncher shell;
        ScopedEffect<IProcessLauncher> processes(DeviceEffects::Processes(), &shell);
        TestRoot root;
        const QString marker = root.Path() + QStringLiteral("/finished");

        QElapsedTimer clock;
        clock.start();
        // A wait of 50 ms ends long before the 1.5 s command does, so Start returns false; the
        // 1000 ms bound shows it did not wait for the command to finish.
        QVERIFY(!DetachedCommand::Start("sleep 1.5; touch " + marker.toLocal8Bit(), 50));
        QVERIFY(clock.elapsed() < 1000);
        // Not killed: it goes on to its end, and is reaped then.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
        // Polls for up to 5 s, because the command is reaped only after it ends.
        QTRY_COMPARE_WITH_TIMEOUT(Zombies(), 0, 5000);
    }

    void quickCommandEndsWithinTheWait()
    {
        ShellProcessLauncher shell;
        ScopedEffect<IProcessLauncher> processes(DeviceEffects::Processes(), &shell);
        // Output beyond what a pipe holds must not hold the command up.
        QVERIFY(DetachedCommand::Start("head -c 200000 /dev/zero; exit 3", 5000));
        // A script that does not exist makes the shell fail quickly, which still counts as ending
        // within the wait.
        QVERIFY(DetachedCommand::Start("/nonexistent/script start", 5000));
        QTRY_COMPARE_WITH_TIMEOUT(Zombies(), 0, 5000);
    }

    void scriptThatLeavesADaemonBehind()
    {
        ShellProcessLauncher shell;
        ScopedEffect<IProcessLauncher> processes(DeviceEffects::Processes(), &shell);
        TestRoot root;
        const QString marker = root.Path() + QStringLiteral("/daemon-wrote");
        // The script ends at once; its daemon keeps the output open and writes to it later.
        QElapsedTimer clock;
        clock.start();
        // Returning true within 1 s shows that Start judges the end by the script's own exit, even
        // while the daemon still holds the output open.
        QVERIFY(DetachedCommand::Start("(sleep 1.5; echo late && touch " + marker.toLocal8Bit() + ") & exit 0", 5000));
        QVERIFY(clock.elapsed() < 1000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(Zombies(), 0, 5000);
    }

    void notWaitingAtAll()
    {
        ShellProcessLauncher shell;
        ScopedEffect<IProcessLauncher> processes(DeviceEffects::Processes(), &shell);
        QElapsedTimer clock;
        clock.start();
        // With a wait of zero, Start returns false at once.
        QVERIFY(!DetachedCommand::Start("sleep 1.5", 0));
        QVERIFY(clock.elapsed() < 1000);
        QTRY_COMPARE_WITH_TIMEOUT(Zombies(), 0, 5000);
    }

    void launchFailure()
    {
        RecordingProcessLauncher recorder;
        recorder.SetFailure(EAGAIN);
        ScopedEffect<IProcessLauncher> processes(DeviceEffects::Processes(), &recorder);
        // A launch that fails gives false.
        QVERIFY(!DetachedCommand::Start("anything", 100));
    }

    void simulatedInterfacesCarryTheAccessPoint()
    {
        bool found = false;
        // When several interfaces are named wlan0, the last one decides the result.
        for (const INetworkInterfaces::Interface& interface : DeviceEffects::NetworkInterfaces().Get().AllInterfaces()) {
            if (interface.humanReadableName == QLatin1String("wlan0"))
                found = interface.flags.testFlag(QNetworkInterface::IsUp);
        }
        QVERIFY(found);
    }
};

TARVELL_TEST_MAIN(TestDetachedCommand)
#include "tst_detachedcommand.moc"
