/*
 * Runs CheckedShellCommand::Run through a real shell launcher and through a recording launcher,
 * each installed in the process slot by a ScopedEffect. The tests check each field of the outcome:
 * started, finished, exitStatus, output and Succeeded. After every real command they also check
 * that no child process is left behind. The cases are a normal exit, a non-zero exit, an end by
 * signal, a time limit that runs out, a recorded run and a launch that fails.
 */
#include "CheckedShellCommand.h"
#include "DeviceEffects.h"
#include "ProcessLauncher.h"
#include "TarvellTest.h"

#include <QElapsedTimer>

#include <cerrno>
#include <sys/wait.h>

class TestCheckedShellCommand : public QObject
{
    Q_OBJECT

private slots:
    void howARealCommandEndedIsReported_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("success") << QByteArray("printf done") << 0 << QByteArray("done") << true;
        QTest::newRow("non-zero exit") << QByteArray("printf partial; exit 3") << 3 << QByteArray("partial") << false;
        // A command ended by a signal is expected to report 128 plus the signal number, which is
        // 143 for SIGTERM, and to count as a failure.
        QTest::newRow("ended by a signal") << QByteArray("kill -TERM $$") << 128 + 15 << QByteArray() << false;
    }

    void howARealCommandEndedIsReported()
    {
        QFETCH(QByteArray, command);
        QFETCH(int, exitStatus);
        QFETCH(QByteArray, output);
        QFETCH(bool, succeeded);
        ShellProcessLauncher shell;
        // The real shell launcher stays in the process slot only until this scope ends.
        ScopedEffect<IProcessLauncher> scope(DeviceEffects::Processes(), &shell);
        const CheckedShellCommand::Outcome outcome = CheckedShellCommand::Run(command, 5000);
        QVERIFY(outcome.started);
        QVERIFY(outcome.finished);
        QCOMPARE(outcome.exitStatus, exitStatus);
        QCOMPARE(outcome.output, output);
        QCOMPARE(outcome.Succeeded(), succeeded);
        // waitpid with -1 and WNOHANG fails with ECHILD only when this process has no children at
        // all, so a child still running or left as a zombie would make this fail.
        QCOMPARE(waitpid(-1, nullptr, WNOHANG), pid_t(-1)); // the child was reaped
        QCOMPARE(errno, ECHILD);
    }

    void aCommandPastItsTimeLimitIsKilledAndFails_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("output still open") << QByteArray("exec sleep 20");
        // Closing standard output before the sleep ends the output while the process still runs,
        // so Run must keep to its time limit instead of treating closed output as the end.
        QTest::newRow("output closed, still running") << QByteArray("exec >&- sleep 20");
    }

    void aCommandPastItsTimeLimitIsKilledAndFails()
    {
        QFETCH(QByteArray, command);
        ShellProcessLauncher shell;
        ScopedEffect<IProcessLauncher> scope(DeviceEffects::Processes(), &shell);
        QElapsedTimer timer;
        timer.start();
        // The 300 ms limit is far below the 20 s sleep, and the 5000 ms bound on elapsed time
        // shows that the command was killed rather than waited out.
        const CheckedShellCommand::Outcome outcome = CheckedShellCommand::Run(command, 300);
        QVERIFY(outcome.started);
        QVERIFY(!outcome.finished);
        QVERIFY(!outcome.Succeeded());
        QVERIFY2(timer.elapsed() < 5000, "the time limit was not kept");
        QCOMPARE(waitpid(-1, nullptr, WNOHANG), pid_t(-1));
        QCOMPARE(errno, ECHILD);
    }

    void aRecordedCommandCountsAsSuccessAndACommandThatCannotStartFails()
    {
        RecordingProcessLauncher recorder;
        recorder.SetOutput("canned");
        ScopedEffect<IProcessLauncher> scope(DeviceEffects::Processes(), &recorder);
        // The recorder runs nothing; it returns the canned output and remembers the command line.
        CheckedShellCommand::Outcome outcome = CheckedShellCommand::Run("stm32flash -w image.bin", 1000);
        QVERIFY(outcome.Succeeded());
        QCOMPARE(outcome.output, QByteArray("canned"));
        QCOMPARE(recorder.Commands(), QByteArrayList{"stm32flash -w image.bin"});

        // A launch that fails with EAGAIN gives an outcome that was never started and does not
        // succeed.
        recorder.SetFailure(EAGAIN);
        outcome = CheckedShellCommand::Run("stm32flash -w image.bin", 1000);
        QVERIFY(!outcome.started);
        QVERIFY(!outcome.Succeeded());
    }
};

TARVELL_TEST_MAIN(TestCheckedShellCommand)
#include "tst_checkedshellcommand.moc"
