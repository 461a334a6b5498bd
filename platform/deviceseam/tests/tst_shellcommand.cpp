/*
 * Tests ShellCommand::Run, which starts a command through the launcher installed in
 * DeviceEffects::Processes(), returns the output it collected and sets the flag to say whether the
 * command finished. Recording launchers cover the command text and a failed start. The real shell
 * launcher covers output collection, the time limit and reaping of the child.
 */
#include "DeviceEffects.h"
#include "ProcessLauncher.h"
#include "ShellCommand.h"
#include "TarvellTest.h"

#include <QElapsedTimer>

#include <cerrno>
#include <sys/wait.h>

class TestShellCommand : public QObject
{
    Q_OBJECT

private slots:
    void hostRecordsTheCommandAndReturnsTheCannedOutput()
    {
        RecordingProcessLauncher recorder;
        recorder.SetOutput("kernel line\n");
        ScopedEffect<IProcessLauncher> scope(DeviceEffects::Processes(), &recorder);
        bool finished = false;
        QCOMPARE(ShellCommand::Run("dmesg", 1500, &finished), QByteArray("kernel line\n"));
        QVERIFY(finished);
        QCOMPARE(recorder.Commands(), QByteArrayList{"dmesg"});
    }

    void aCommandThatCannotStartGivesNothing()
    {
        RecordingProcessLauncher recorder;
        recorder.SetOutput("never seen");
        recorder.SetFailure(EAGAIN);
        ScopedEffect<IProcessLauncher> scope(DeviceEffects::Processes(), &recorder);
        // finished starts true so the test shows that Run clears it when the launch fails.
        bool finished = true;
        QCOMPARE(ShellCommand::Run("dmesg", 1500, &finished), QByteArray());
        QVERIFY(!finished);
    }

    void realCommandOutputIsCollectedAndTheChildReaped()
    {
        ShellProcessLauncher shell;
        ScopedEffect<IProcessLauncher> scope(DeviceEffects::Processes(), &shell);
        bool finished = false;
        // The doubled backslash reaches the shell as \n, which printf turns into a newline.
        QCOMPARE(ShellCommand::Run("printf 'a\\nb'", 5000, &finished), QByteArray("a\nb"));
        QVERIFY(finished);
        // ECHILD from waitpid(-1) means this process has no child left at all, so Run reaped the
        // one it started.
        QCOMPARE(waitpid(-1, nullptr, WNOHANG), pid_t(-1)); // no child left to reap
        QCOMPARE(errno, ECHILD);
    }

    void theTimeLimitEndsAHangingCommand_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("output still open") << QByteArray("printf early; exec sleep 20");
        // The first row keeps the output open while sleeping; the second closes it first. So Run
        // cannot treat the end of output as the end of the command, and only the limit stops both.
        QTest::newRow("output closed, still running") << QByteArray("printf early; exec >&- sleep 20");
    }

    void theTimeLimitEndsAHangingCommand()
    {
        QFETCH(QByteArray, command);
        ShellProcessLauncher shell;
        ScopedEffect<IProcessLauncher> scope(DeviceEffects::Processes(), &shell);
        QElapsedTimer timer;
        timer.start();
        bool finished = true;
        // Output written before the 300 limit ran out is still returned, while the cleared flag
        // shows the command was cut short.
        QCOMPARE(ShellCommand::Run(command, 300, &finished), QByteArray("early"));
        QVERIFY(!finished);
        QVERIFY2(timer.elapsed() < 5000, "the time limit was not kept");
        QCOMPARE(waitpid(-1, nullptr, WNOHANG), pid_t(-1));
        QCOMPARE(errno, ECHILD);
    }
};

TARVELL_TEST_MAIN(TestShellCommand)
#include "tst_shellcommand.moc"
