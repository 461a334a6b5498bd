/*
 * Checks the process-launch seam behind DeviceEffects::Processes(). On a host, the default
 * launcher is a recorder that runs nothing. A ScopedEffect swaps in another launcher only while it
 * lives, and a RecordingProcessLauncher returns the failure set on it. ShellProcessLauncher really
 * starts the command, hands back a readable output descriptor and leaves the child for the caller
 * to reap.
 */
#include "DeviceEffects.h"
#include "ProcessLauncher.h"
#include "TarvellTest.h"

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Reads until end of file or a read error, then closes the descriptor, so each launched process's
// output can be read only once.
QByteArray ReadAll(int fd)
{
    QByteArray out;
    char buffer[64];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        out.append(buffer, int(n));
    close(fd);
    return out;
}
}

class TestProcessLauncher : public QObject
{
    Q_OBJECT

private slots:
    void hostDefaultRunsNothing()
    {
        auto& launcher = DeviceEffects::Processes().Get();
        QVERIFY(dynamic_cast<RecordingProcessLauncher*>(&launcher) != nullptr);
        LaunchedProcess process;
        QCOMPARE(launcher.Launch("poweroff", &process), 0);
        QCOMPARE(process.pid, -1);
        QCOMPARE(ReadAll(process.outputFd), QByteArray());
        // The static_cast relies on the dynamic_cast check at the top of this test.
        QCOMPARE(static_cast<RecordingProcessLauncher&>(launcher).Commands(), QByteArrayList{"poweroff"});
    }

    void installedEffectWinsUntilScopeEnds()
    {
        RecordingProcessLauncher recorder;
        recorder.SetOutput("bye\n");
        {
            ScopedEffect<IProcessLauncher> scope(DeviceEffects::Processes(), &recorder);
            QCOMPARE(&DeviceEffects::Processes().Get(), static_cast<IProcessLauncher*>(&recorder));
            LaunchedProcess process;
            QCOMPARE(DeviceEffects::Processes().Get().Launch("reboot", &process), 0);
            QCOMPARE(ReadAll(process.outputFd), QByteArray("bye\n"));
        }
        // Once the scope ends, Get() no longer returns the recorder, yet the recorder keeps the
        // command it saw inside the scope.
        QVERIFY(&DeviceEffects::Processes().Get() != static_cast<IProcessLauncher*>(&recorder));
        QCOMPARE(recorder.Commands(), QByteArrayList{"reboot"});
    }

    void recordedFailureIsReturned()
    {
        RecordingProcessLauncher recorder;
        recorder.SetFailure(EAGAIN);
        LaunchedProcess process;
        QCOMPARE(recorder.Launch("poweroff", &process), EAGAIN);
        QCOMPARE(process.outputFd, -1);
        QCOMPARE(recorder.Launch("poweroff", nullptr), EINVAL);
    }

    void shellLauncherRunsTheCommand()
    {
        ShellProcessLauncher shell;
        LaunchedProcess process;
        // Launch returns 0 although the command will exit with 3. The exit status only shows up
        // through waitpid, which also reaps the child.
        QCOMPARE(shell.Launch("printf 'a b'; exit 3", &process), 0);
        QVERIFY(process.pid > 0);
        QCOMPARE(ReadAll(process.outputFd), QByteArray("a b"));
        int status = 0;
        QCOMPARE(waitpid(process.pid, &status, 0), pid_t(process.pid));
        QCOMPARE(WEXITSTATUS(status), 3);
    }
};

TARVELL_TEST_MAIN(TestProcessLauncher)
#include "tst_processlauncher.moc"
