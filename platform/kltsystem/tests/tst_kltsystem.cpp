/*
 * Tests the KLT system library against real descriptors on the development host. SerialPeer plays
 * the MCU or receiver on a pty master and links the slave under the test root through
 * DevicePath::Map, so KLT_UART_OpenMedium opens it by its instrument path. ReadPort and
 * ReadProcess loop the library's non-blocking or chunked reads into one byte array with a bounded
 * number of tries. Process tests either keep the host's default recording launcher or install a
 * RecordingProcessLauncher or ShellProcessLauncher through ScopedEffect. Stopwatch and clock tests
 * compare against CLOCK_MONOTONIC read directly.
 */
#include "DeviceEffects.h"
#include "DevicePath.h"
#include "KLT_System.h"
#include "ProcessLauncher.h"
#include "TarvellTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace
{
// The peer end of a serial line: the test plays the MCU or the receiver on the master
// side of a pty, and the instrument's "/dev/ttyACM0" points at the slave side.
class SerialPeer
{
public:
    // grantpt and unlockpt must both succeed before the slave can be opened, so a failure of
    // either closes the master and leaves the peer invalid with an empty slave path.
    SerialPeer()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master >= 0 && (grantpt(m_master) != 0 || unlockpt(m_master) != 0)) {
            close(m_master);
            m_master = -1;
        }
        if (m_master >= 0)
            m_slavePath = QFile::decodeName(ptsname(m_master));
    }
    // Closing the master ends the line, so a port still open on the slave side then sees a hangup.
    ~SerialPeer() { Hangup(); }
    SerialPeer(const SerialPeer&) = delete;
    SerialPeer& operator=(const SerialPeer&) = delete;

    bool IsValid() const { return m_master >= 0; }
    QString SlavePath() const { return m_slavePath; }

    // Puts the slave at an instrument path inside the test root.
    bool AppearAt(const QString& instrumentPath) const
    {
        // Map gives the location of the instrument path under the test root; the symlink placed
        // there makes the library reach this pty's slave.
        const QString link = DevicePath::Map(instrumentPath);
        QFile::remove(link); // left by an earlier peer
        // The parent directory is created first because QFile::link fails when it does not exist.
        return QDir().mkpath(QFileInfo(link).absolutePath()) && QFile::link(m_slavePath, link);
    }

    bool Send(const QByteArray& bytes) const
    {
        // One write call; any short write counts as a failure and is not retried.
        return write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // What the instrument wrote, waiting up to the timeout for the expected count.
    QByteArray Receive(int expected, int timeoutMs = 5000) const
    {
        QByteArray received;
        QElapsedTimer timer;
        timer.start();
        // Polling in 50 ms slices lets the timeout be checked even when nothing arrives; a chunk
        // can overshoot, so the result may hold more than expected.
        while (received.size() < expected && timer.elapsed() < timeoutMs) {
            pollfd state{m_master, POLLIN, 0};
            if (poll(&state, 1, 50) <= 0)
                continue;
            char chunk[512];
            const ssize_t n = read(m_master, chunk, sizeof chunk);
            // A read of zero or an error after poll means the slave side is gone, so the loop
            // stops instead of spinning.
            if (n <= 0)
                break;
            received.append(chunk, int(n));
        }
        return received;
    }

    void Hangup()
    {
        if (m_master >= 0)
            close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    QString m_slavePath;
};

// What arrived on the instrument's port, reading until the count or five seconds pass.
QByteArray ReadPort(KLT_COM_t* com, int expected, int* status)
{
    QByteArray received;
    QElapsedTimer timer;
    timer.start();
    *status = KLT_OK;
    while (received.size() < expected && timer.elapsed() < 5000) {
        char chunk[64];
        // Preset to 99 so the test depends on KLT_COM_Read itself setting the count, including to
        // 0 when nothing is pending.
        size_t count = 99;
        *status = KLT_COM_Read(com, chunk, sizeof chunk, &count);
        if (*status != KLT_OK)
            break;
        // The port is non-blocking and returns 0 at once when idle; the 2 ms sleep keeps the loop
        // from spinning for up to five seconds, and appending a count of 0 adds nothing.
        if (count == 0)
            usleep(2000);
        received.append(chunk, int(count));
    }
    return received;
}

// All 256 values in order, including NUL, CR, LF, XON/XOFF and interrupt characters that a cooked
// terminal would alter.
QByteArray AllByteValues()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// Reads a process's whole output; returns the final status of KLT_Process_Read.
int ReadProcess(KLT_Process_t* process, QByteArray* output, int* reads)
{
    *reads = 0;
    // The guard of 1000 reads turns a read that never reports the end into -3 instead of a hung
    // test.
    for (int guard = 0; guard < 1000; ++guard) {
        char buffer[256];
        // Filled with 'x' rather than zeros, so a read that fails to NUL-terminate shows up in the
        // strlen check instead of passing by luck.
        std::memset(buffer, 'x', sizeof buffer);
        bool dataRead = false, finished = false;
        const int status = KLT_Process_Read(process, buffer, sizeof buffer, &dataRead, &finished);
        ++*reads;
        if (status != KLT_OK)
            return status;
        if (int(std::strlen(buffer)) > 255)
            return -1; // the text must end inside the buffer
        if (dataRead)
            output->append(buffer);
        if (finished)
            return dataRead ? -2 : KLT_OK; // the end carries no bytes
    }
    return -3;
}
}

class TestKltSystem : public QObject
{
    Q_OBJECT

private slots:
    void serialPortExchangesRawBytesBothWays()
    {
        SerialPeer peer;
        QVERIFY(peer.IsValid());
        QVERIFY(peer.AppearAt("/dev/ttyACM0"));

        KLT_COM_t com;
        // The 0x5a fill proves that Initialize itself sets fd to -1 rather than the stack
        // happening to hold it.
        std::memset(&com, 0x5a, sizeof com);
        QCOMPARE(KLT_COM_Initialize(&com), int(KLT_OK));
        QCOMPARE(com.fd, -1);
        // 0x1002 is the speed code the header names as B115200, checked against cfgetospeed below.
        QCOMPARE(KLT_UART_OpenMedium("/dev/ttyACM0", 0x1002, &com), int(KLT_OK));
        QVERIFY(com.fd >= 0);
        // The record keeps the mapped path under the test root, not the instrument path passed in.
        QCOMPARE(QString::fromLocal8Bit(com.path), DevicePath::Map(QStringLiteral("/dev/ttyACM0")));

        // 115200 baud, 8N1, no flow control, non-blocking.
        termios settings{};
        QCOMPARE(tcgetattr(com.fd, &settings), 0);
        QCOMPARE(cfgetospeed(&settings), speed_t(B115200));
        QCOMPARE(cfgetispeed(&settings), speed_t(B115200));
        // Masking these flags must leave exactly CS8: eight data bits, no parity, one stop bit, no
        // hardware flow control.
        QCOMPARE(settings.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), tcflag_t(CS8));
        QVERIFY(fcntl(com.fd, F_GETFL) & O_NONBLOCK);

        // Nothing pending: the read comes back at once with no bytes.
        char empty[16];
        size_t count = 99;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(KLT_COM_Read(&com, empty, sizeof empty, &count), int(KLT_OK));
        QCOMPARE(count, size_t(0));
        // The 200 ms bound shows the read did not block waiting for bytes.
        QVERIFY(timer.elapsed() < 200);

        // Every byte value crosses unchanged: no echo, no CR/LF translation, no XON/XOFF,
        // no interrupt characters.
        const QByteArray bytes = AllByteValues() + AllByteValues();
        // Two copies make 512 bytes, more than ReadPort's 64-byte chunk, so several reads must
        // reassemble them in order.
        QVERIFY(peer.Send(bytes));
        int status = -1;
        QCOMPARE(ReadPort(&com, bytes.size(), &status), bytes);
        QCOMPARE(status, int(KLT_OK));

        QCOMPARE(KLT_COM_Write(&com, bytes.constData(), size_t(bytes.size())), int(KLT_OK));
        QCOMPARE(peer.Receive(bytes.size()), bytes);
        QCOMPARE(peer.Receive(1, 100), QByteArray()); // and nothing echoed back

        QCOMPARE(KLT_COM_Close(&com), int(KLT_OK));
        QCOMPARE(com.fd, -1);
    }

    void secondOpenOfAnOpenRecordIsRefused()
    {
        SerialPeer peer;
        QVERIFY(peer.IsValid());
        QVERIFY(peer.AppearAt("/dev/ttyUSB3"));
        KLT_COM_t com;
        KLT_COM_Initialize(&com);
        QCOMPARE(KLT_UART_OpenMedium("/dev/ttyUSB3", 0x1002, &com), int(KLT_OK));
        const int fd = com.fd;
        // The second open is refused before anything is opened, so the record's descriptor is
        // unchanged.
        QCOMPARE(KLT_UART_OpenMedium("/dev/ttyUSB3", 0x1002, &com), int(KLT_ERROR_ALREADY_OPEN));
        QCOMPARE(com.fd, fd); // the open port is kept, not leaked
        QVERIFY(peer.Send("ok"));
        int status = -1;
        // Reading the peer's bytes proves the original descriptor still works after the refused
        // open.
        QCOMPARE(ReadPort(&com, 2, &status), QByteArray("ok"));
        QCOMPARE(KLT_COM_Close(&com), int(KLT_OK));
        // Closed: the record can open again.
        QCOMPARE(KLT_UART_OpenMedium("/dev/ttyUSB3", 0x1002, &com), int(KLT_OK));
        QCOMPARE(KLT_COM_Close(&com), int(KLT_OK));
    }

    void peerHangupIsAnError()
    {
        SerialPeer peer;
        QVERIFY(peer.IsValid());
        QVERIFY(peer.AppearAt("/dev/ttyACM0"));
        KLT_COM_t com;
        KLT_COM_Initialize(&com);
        QCOMPARE(KLT_UART_OpenMedium("/dev/ttyACM0", 0x1002, &com), int(KLT_OK));
        // After the hangup the raw read returns no bytes but poll reports POLLHUP, which
        // KLT_COM_Read turns into KLT_ERROR_IO; the write fails as well.
        peer.Hangup();
        char buffer[8];
        size_t count = 99;
        QCOMPARE(KLT_COM_Read(&com, buffer, sizeof buffer, &count), int(KLT_ERROR_IO));
        QCOMPARE(count, size_t(0));
        QCOMPARE(KLT_COM_Write(&com, "x", 1), int(KLT_ERROR_IO));
        QCOMPARE(KLT_COM_Close(&com), int(KLT_OK));
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<uint>("speed");
        QTest::addColumn<int>("status");

        QTest::newRow("missing device") << "/dev/ttyACM0" << 0x1002u << int(KLT_ERROR_IO);
        QTest::newRow("not a terminal") << "/etc/hostname" << 0x1002u << int(KLT_ERROR_IO);
        QTest::newRow("empty path") << "" << 0x1002u << int(KLT_ERROR_INVALID_ARGUMENT);
        // 115200 as a plain number is not a termios speed code, so cfsetospeed rejects it before
        // any open.
        QTest::newRow("unknown speed code") << "/dev/ttyACM0" << 115200u << int(KLT_ERROR_INVALID_ARGUMENT);
        // 305 characters do not fit the 256-byte path field of the record.
        QTest::newRow("path longer than the record") << "/dev/" + QString(300, QLatin1Char('a')) << 0x1002u
                                                     << int(KLT_ERROR_INVALID_ARGUMENT);
    }

    void openFailures()
    {
        QFETCH(QString, path);
        QFETCH(uint, speed);
        QFETCH(int, status);

        TestRoot root; // nothing at "/dev/ttyACM0" here; a plain file at "/etc/hostname"
        QVERIFY(root.WriteFile("/etc/hostname", "tarvell\n"));
        KLT_COM_t com;
        KLT_COM_Initialize(&com);
        QCOMPARE(KLT_UART_OpenMedium(path.toLocal8Bit().constData(), speed, &com), status);
        // fd stays -1 on every failure, including the plain file, which opens but is closed again
        // when the terminal setup fails.
        QCOMPARE(com.fd, -1);
        // Each failure code returned must have a description.
        QVERIFY(KLT_Error_GetDescription(status) != nullptr);
    }

    void closedRecordAndNullArguments()
    {
        KLT_COM_t com;
        QCOMPARE(KLT_COM_Initialize(&com), int(KLT_OK));
        char buffer[8];
        size_t count = 99;
        // The count is cleared even here because Read zeroes it before looking at the descriptor.
        QCOMPARE(KLT_COM_Read(&com, buffer, sizeof buffer, &count), int(KLT_ERROR_NOT_OPEN));
        QCOMPARE(count, size_t(0));
        QCOMPARE(KLT_COM_Write(&com, "x", 1), int(KLT_ERROR_NOT_OPEN));
        QCOMPARE(KLT_COM_Close(&com), int(KLT_ERROR_NOT_OPEN));

        QCOMPARE(KLT_COM_Initialize(nullptr), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_UART_OpenMedium(nullptr, 0x1002, &com), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_UART_OpenMedium("/dev/ttyACM0", 0x1002, nullptr), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_COM_Read(nullptr, buffer, sizeof buffer, &count), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_COM_Read(&com, nullptr, sizeof buffer, &count), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_COM_Read(&com, buffer, sizeof buffer, nullptr), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_COM_Write(nullptr, "x", 1), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_COM_Write(&com, nullptr, 1), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_COM_Close(nullptr), int(KLT_ERROR_NULL_ARGUMENT));
    }

    void hostRecordsPowerCommandsAndRunsNothing_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("poweroff") << QByteArray("poweroff");
        QTest::newRow("reboot") << QByteArray("reboot");
    }

    void hostRecordsPowerCommandsAndRunsNothing()
    {
        QFETCH(QByteArray, command);
        // The default effect of a development host.
        auto* recorder = dynamic_cast<RecordingProcessLauncher*>(&DeviceEffects::Processes().Get());
        // With no scoped replacement the process effect must already be a recorder, so the test
        // never powers off or reboots the host.
        QVERIFY(recorder != nullptr);
        const int before = recorder->Commands().size();

        KLT_Process_t process;
        std::memset(&process, 0x5a, sizeof process);
        QCOMPARE(KLT_Process_Initialize(&process), int(KLT_OK));
        QCOMPARE(KLT_Process_Open(command.constData(), &process), int(KLT_OK));
        QCOMPARE(recorder->Commands().size(), before + 1);
        QCOMPARE(recorder->Commands().last(), command);
        // The recorder starts no child, so Open reaps at once: a pid of 0 or less is marked exited
        // with status 0.
        QCOMPARE(process.pid, -1);

        QByteArray output;
        int reads = 0;
        // With no output descriptor, the first Read finds the record exited and reports the end
        // with no bytes.
        QCOMPARE(ReadProcess(&process, &output, &reads), int(KLT_OK));
        QCOMPARE(output, QByteArray());
        QCOMPARE(process.exited, 1);
        QCOMPARE(process.outputFd, -1);
        QCOMPARE(KLT_Process_Close(&process), int(KLT_OK));
    }

    void recordedOutputAndFailureReachTheCaller()
    {
        RecordingProcessLauncher recorder;
        // Replaces the process effect with this test's recorder so its output and failure can be
        // set.
        ScopedEffect<IProcessLauncher> scope(DeviceEffects::Processes(), &recorder);
        recorder.SetOutput("Broadcast message: going down\n");
        KLT_Process_t process;
        KLT_Process_Initialize(&process);
        QCOMPARE(KLT_Process_Open("poweroff", &process), int(KLT_OK));
        QByteArray output;
        int reads = 0;
        QCOMPARE(ReadProcess(&process, &output, &reads), int(KLT_OK));
        QCOMPARE(output, QByteArray("Broadcast message: going down\n"));

        // With a launch failure set, Open returns KLT_ERROR_PROCESS and the record keeps the -1
        // descriptor from Initialize.
        recorder.SetFailure(EAGAIN);
        KLT_Process_t failed;
        KLT_Process_Initialize(&failed);
        QCOMPARE(KLT_Process_Open("reboot", &failed), int(KLT_ERROR_PROCESS));
        QCOMPARE(failed.outputFd, -1);
        // The failed command is still recorded after the first one.
        QCOMPARE(recorder.Commands(), (QByteArrayList{"poweroff", "reboot"}));
    }

    void realCommandOutputIsReadAndTheChildReaped()
    {
        ShellProcessLauncher shell;
        ScopedEffect<IProcessLauncher> scope(DeviceEffects::Processes(), &shell);
        KLT_Process_t process;
        KLT_Process_Initialize(&process);
        // 600 bytes: more than one read of 255, then the exit status.
        QCOMPARE(KLT_Process_Open("i=0; while [ $i -lt 60 ]; do printf '0123456789'; i=$((i+1)); done; exit 3",
                                  &process),
                 int(KLT_OK));
        QVERIFY(process.pid > 0);
        const int pid = process.pid;
        QByteArray output;
        int reads = 0;
        QCOMPARE(ReadProcess(&process, &output, &reads), int(KLT_OK));
        QCOMPARE(output, QByteArray("0123456789").repeated(60));
        // 600 bytes in reads of at most 255 take three data reads (255, 255, 90) and one more that
        // reports the end, so at least four.
        QVERIFY(reads >= 4);
        QCOMPARE(process.exited, 1);
        // exit 3 comes back through WEXITSTATUS as 3.
        QCOMPARE(process.exitStatus, 3);
        QCOMPARE(process.outputFd, -1);
        // The library already reaped the child in its blocking Reap, so waitpid finds no such
        // child and sets ECHILD.
        QVERIFY(waitpid(pid, nullptr, WNOHANG) < 0); // already reaped: no zombie left
        QCOMPARE(errno, ECHILD);

        // Reading after the end keeps saying so; the record can start the next command.
        char buffer[256] = "stale";
        bool dataRead = true, finished = false;
        QCOMPARE(KLT_Process_Read(&process, buffer, sizeof buffer, &dataRead, &finished), int(KLT_OK));
        QVERIFY(!dataRead);
        QVERIFY(finished);
        // The stale text is overwritten with an empty string even when no bytes come.
        QCOMPARE(buffer[0], '\0');
        QCOMPARE(KLT_Process_Close(&process), int(KLT_OK));
        // With the output closed and the child marked exited, the same record accepts a new
        // command.
        QCOMPARE(KLT_Process_Open("printf done", &process), int(KLT_OK));
        output.clear();
        QCOMPARE(ReadProcess(&process, &output, &reads), int(KLT_OK));
        QCOMPARE(output, QByteArray("done"));
        QCOMPARE(process.exitStatus, 0);
    }

    void runningProcessGuardsItsRecord()
    {
        ShellProcessLauncher shell;
        ScopedEffect<IProcessLauncher> scope(DeviceEffects::Processes(), &shell);
        KLT_Process_t process;
        KLT_Process_Initialize(&process);
        // sleep 0.2 keeps the child running, so the second Open's non-blocking reap finds it alive
        // and refuses with KLT_ERROR_ALREADY_OPEN.
        QCOMPARE(KLT_Process_Open("printf x; sleep 0.2", &process), int(KLT_OK));
        QCOMPARE(KLT_Process_Open("printf y", &process), int(KLT_ERROR_ALREADY_OPEN));
        QByteArray output;
        int reads = 0;
        QCOMPARE(ReadProcess(&process, &output, &reads), int(KLT_OK));
        // Only "x" arrives: the refused command never ran.
        QCOMPARE(output, QByteArray("x"));
        QCOMPARE(KLT_Process_Close(&process), int(KLT_OK));
    }

    void processArgumentFailures()
    {
        KLT_Process_t process;
        QCOMPARE(KLT_Process_Initialize(nullptr), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_Process_Initialize(&process), int(KLT_OK));
        char buffer[256];
        bool dataRead = true, finished = true;
        // A freshly initialized record has no output and has not exited, so Read reports
        // KLT_ERROR_NOT_OPEN and leaves both flags false.
        QCOMPARE(KLT_Process_Read(&process, buffer, sizeof buffer, &dataRead, &finished), int(KLT_ERROR_NOT_OPEN));
        QVERIFY(!dataRead);
        QVERIFY(!finished);
        QCOMPARE(KLT_Process_Open(nullptr, &process), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_Process_Open("poweroff", nullptr), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_Process_Open("", &process), int(KLT_ERROR_INVALID_ARGUMENT));
        QCOMPARE(KLT_Process_Read(nullptr, buffer, sizeof buffer, &dataRead, &finished), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_Process_Read(&process, nullptr, sizeof buffer, &dataRead, &finished), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_Process_Read(&process, buffer, sizeof buffer, nullptr, &finished), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_Process_Read(&process, buffer, sizeof buffer, &dataRead, nullptr), int(KLT_ERROR_NULL_ARGUMENT));
        // A size of 1 leaves no room for one byte plus the NUL.
        QCOMPARE(KLT_Process_Read(&process, buffer, 1, &dataRead, &finished), int(KLT_ERROR_INVALID_ARGUMENT));
        QCOMPARE(KLT_Process_Close(nullptr), int(KLT_ERROR_NULL_ARGUMENT));
    }

    void stopwatchAndClockRunOnTheMonotonicClock()
    {
        KLT_Stopwatch_t stopwatch;
        QCOMPARE(KLT_Stopwatch_Initialize(nullptr), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_Stopwatch_Restart(nullptr), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_Stopwatch_ElapsedMs(nullptr), int64_t(-1));

        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The same millisecond formula as the library, computed independently for comparison.
        const int64_t monotonicMs = int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
        QCOMPARE(KLT_Stopwatch_Initialize(&stopwatch), int(KLT_OK));
        // 50 ms allows for scheduling between the two clock reads.
        QVERIFY(std::llabs(stopwatch.startMs - monotonicMs) < 50);
        const uint32_t clockBefore = KLT_GetSystemTimeMs();
        // The system clock is the low 32 bits of monotonic milliseconds, so the reference is
        // truncated the same way before comparing.
        QVERIFY(std::llabs(int64_t(clockBefore) - int64_t(uint32_t(monotonicMs))) < 50);

        usleep(60 * 1000);
        const int64_t elapsed = KLT_Stopwatch_ElapsedMs(&stopwatch);
        QVERIFY2(elapsed >= 60 && elapsed < 5000, qPrintable(QString::number(elapsed)));
        const uint32_t clockAfter = KLT_GetSystemTimeMs();
        // Unsigned subtraction gives the right difference even if the 32-bit clock wrapped between
        // the two reads.
        QVERIFY(uint32_t(clockAfter - clockBefore) >= 60);

        QCOMPARE(KLT_Stopwatch_Restart(&stopwatch), int(KLT_OK));
        // Restart moves the start to now, so the 60 ms already waited no longer count.
        QVERIFY(KLT_Stopwatch_ElapsedMs(&stopwatch) < 60);
    }

    void everyCodeHasADescription()
    {
        // Every code from KLT_OK through KLT_ERROR_BUSY must have a non-empty description.
        for (int code = KLT_OK; code <= KLT_ERROR_BUSY; ++code) {
            const char* text = KLT_Error_GetDescription(code);
            QVERIFY(text != nullptr && text[0] != '\0');
        }
        QVERIFY(KLT_Error_GetDescription(-1) == nullptr);
        // One past the last code and -1 fall to the default case and give null.
        QVERIFY(KLT_Error_GetDescription(KLT_ERROR_BUSY + 1) == nullptr);
    }
};

TARVELL_TEST_MAIN(TestKltSystem)
#include "tst_kltsystem.moc"
