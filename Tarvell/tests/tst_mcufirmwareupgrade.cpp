/*
 * Tests MCULinkManager's firmware handling. It checks the CRC stored at the end of a file, picks
 * the newest good firmware file for the board revision, and runs an upgrade that drives the reset
 * and boot0 pins, launches stm32flash and reopens the serial link. init wipes the binaries folder,
 * links a fake MCU at /dev/ttyUSB0, and installs a simulated GPIO control and a StandInLauncher
 * into DeviceEffects, so the manager's pin writes and process launches reach the test. cleanup
 * shuts the manager down and removes both before they are deleted. Helpers build repeatable images
 * with the reference CRC appended, write them under the mapped binaries path, and gather logged
 * errors.
 */
#include "DebugCapture.h"
#include "DeviceEffects.h"
#include "DevicePath.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "FakeMcu.h"
#include "FakeMcuRevisionManager.h"
#include "GpioEffect.h"
#include "MCULinkManager.h"
#include "PathManager.h"
#include "ProcessLauncher.h"
#include "SimulatedGpioControl.h"
#include "TarvellTest.h"

#include <cerrno>

namespace
{
// This instrument path is mapped through DevicePath::Map before every file access, as are the /sys
// and /dev paths.
const QString Binaries = QStringLiteral("/root/binaries");

// The firmware build's CRC, in its second form: the register starts at 0xFFFFFFFF and
// takes four zero bytes, then the image; polynomial 0x04C11DB7, most significant bit
// first, no reflection, no final XOR.
quint32 ReferenceCrc(const QByteArray& image)
{
    // The register starts at all ones. Each byte is XORed into its top eight bits, then eight
    // shifts follow, each XORing in the polynomial when the bit shifted out was set.
    quint32 crc = 0xFFFFFFFFu;
    const QByteArray data = QByteArray(4, '\0') + image;
    for (char byte : data) {
        crc ^= quint32(quint8(byte)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

QByteArray WithCrc(const QByteArray& image)
{
    char stored[4];
    // The CRC is appended as four little-endian bytes, so a 4096-byte image becomes a 4100-byte
    // file whose last CRC byte is at index 4099.
    qToLittleEndian(ReferenceCrc(image), stored);
    return image + QByteArray(stored, 4);
}

QByteArray Image(int size, int seed)
{
    // The bytes depend on the position and the seed, so each seed gives different contents and
    // files for different versions differ.
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 131 + seed * 17 + (i >> 3)) & 0xFF);
    return image;
}

QByteArray Changed(QByteArray bytes, int at)
{
    // Flipping only the lowest bit of one byte is enough for the CRC check to fail.
    bytes[at] = char(bytes[at] ^ 0x01);
    return bytes;
}

QString FirmwareName(int board, int version)
{
    // FirmwareName(10, 12) gives "Tarvell_PowerManagement_r10_v12.bin".
    return QStringLiteral("Tarvell_PowerManagement_r%1_v%2.bin").arg(board).arg(version);
}

bool WriteInstrumentFile(const QString& instrumentPath, const QByteArray& contents)
{
    QFile file(DevicePath::Map(instrumentPath));
    // Succeeds only if the file opens and every byte is written. Truncate keeps a shorter rewrite
    // from leaving old bytes behind.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

QByteArray ReadInstrumentFile(const QString& instrumentPath)
{
    QFile file(DevicePath::Map(instrumentPath));
    // A missing file reads as "<missing>", so comparing it with an expected value fails visibly
    // instead of matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Messages(const FakeLogManager& log)
{
    QStringList messages;
    for (const FakeLogManager::ErrorEntry& entry : log.errors)
        messages.append(entry.message);
    return messages;
}

// Takes the place of the process launcher during an upgrade: it remembers each command
// line, and how many GPIO writes had been made when it came, and runs a stand-in
// command instead, so that the upgrade meets a real exit status or a command that hangs.
class StandInLauncher : public IProcessLauncher
{
public:
    explicit StandInLauncher(const SimulatedGpioControl& gpio) : m_gpio(gpio) {}

    int Launch(const QByteArray& command, LaunchedProcess* process) override
    {
        commands.append(command);
        gpioWritesAtLaunch.append(m_gpio.Writes().size());
        if (failure != 0)
            return failure;
        return m_shell.Launch(standIn, process);
    }

    QByteArray standIn = "exit 0";
    int failure = 0;
    QByteArrayList commands;
    QList<int> gpioWritesAtLaunch;

private:
    const SimulatedGpioControl& m_gpio;
    ShellProcessLauncher m_shell;
};

using Writes = QList<SimulatedGpioControl::Write>;

// Reset is GPIO 5, boot0 GPIO 6 on the fake board.
const Writes PinSetup{
    {"/sys/class/gpio/export", "6"},
    {"/sys/class/gpio/export", "5"},
    {"/sys/class/gpio/gpio6/direction", "out"},
    {"/sys/class/gpio/gpio5/direction", "out"},
};
// boot0 is raised, reset goes to 1 and back to 0, then boot0 is lowered. With the four setup
// writes this makes 8 writes before flashing.
const Writes IntoBootloader{
    {"/sys/class/gpio/gpio6/value", "1"},
    {"/sys/class/gpio/gpio5/value", "1"},
    {"/sys/class/gpio/gpio5/value", "0"},
    {"/sys/class/gpio/gpio6/value", "0"},
};
// Reset goes to 1 and back to 0 with boot0 already low. Setup, bootloader entry and restart total
// 10 writes.
const Writes Restart{
    {"/sys/class/gpio/gpio5/value", "1"},
    {"/sys/class/gpio/gpio5/value", "0"},
};
}

class TestMCUFirmwareUpgrade : public QObject
{
    Q_OBJECT

private:
    // Makes the instrument's folders in the root (its start-up command only reaches the
    // recording launcher).
    PathManager m_paths;
    // These objects are created in init and deleted in cleanup, so each test starts with a fresh
    // manager, MCU, GPIO control and launcher.
    FakeMcu* m_mcu = nullptr;
    FakeMcuRevisionManager m_revisions;
    FakeLogManager m_log;
    FakeApplicationModel m_application;
    MCULinkManager* m_manager = nullptr;
    SimulatedGpioControl* m_gpio = nullptr;
    StandInLauncher* m_launcher = nullptr;

    void WriteFirmware(const QString& name, const QByteArray& contents)
    {
        // A failing QVERIFY returns only from this helper, but the failure is already recorded
        // against the test.
        QVERIFY(WriteInstrumentFile(Binaries + '/' + name, contents));
    }

    // Constructs the manager on the fake board (finding and checking the files), with
    // its link up and the timer stopped; GPIO and processes are the test's from here.
    void ConstructAndConnect()
    {
        // The timer is stopped at once so the manager does not poll by itself while the test
        // drives it. The link must reach state 1 before a test goes on.
        m_manager->Construct(&m_application);
        m_manager->m_timer.stop();
        m_manager->InitializeMcuLink();
        QCOMPARE(m_manager->m_linkState, 1);
    }

    QByteArray FlashCommand(const QString& file) const
    {
        // The expected command line holds the mapped firmware path and the mapped port, encoded as
        // file names.
        return "/usr/local/bin/stm32flash -w " + QFile::encodeName(DevicePath::Map(Binaries + '/' + file))
               + " -g 0x00 " + QFile::encodeName(DevicePath::Map("/dev/ttyUSB0"));
    }

private slots:
    void initTestCase() { m_application.pathManager = &m_paths; }

    void init()
    {
        // The binaries folder and the /sys tree are removed, so firmware files and pin files
        // written by an earlier test cannot leak into this one.
        QDir binaries(DevicePath::Map(Binaries));
        QVERIFY(binaries.removeRecursively());
        QVERIFY(QDir().mkpath(binaries.path()));
        QDir(DevicePath::Map("/sys")).removeRecursively();

        m_mcu = new FakeMcu;
        QVERIFY(m_mcu->LinkAt("/dev/ttyUSB0"));
        // The revision manager and the log are plain members, so they are reset by assignment
        // instead of being recreated.
        m_revisions = FakeMcuRevisionManager();
        m_log = FakeLogManager();
        m_application.revisionManager = &m_revisions;
        m_application.logManager = &m_log;
        m_manager = new MCULinkManager;
        m_gpio = new SimulatedGpioControl;
        m_launcher = new StandInLauncher(*m_gpio);
        DeviceEffects::Gpio().Install(m_gpio);
        DeviceEffects::Processes().Install(m_launcher);
    }

    void cleanup()
    {
        // The manager is shut down before it is deleted. The GPIO control and launcher are removed
        // from DeviceEffects before they are freed, so it holds no pointer to a deleted object.
        m_manager->Shutdown();
        delete m_manager;
        DeviceEffects::Processes().Install(nullptr);
        DeviceEffects::Gpio().Install(nullptr);
        delete m_launcher;
        delete m_gpio;
        delete m_mcu;
    }

    void theStoredCrcDecides_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("logged");
        // The image "abc" ends in its CRC 0xAD13F0CA, little-endian.
        const QByteArray abc = QByteArray::fromHex("616263caf013ad");
        QTest::newRow("abc with its CRC") << abc << true << false;
        for (int at = 0; at < abc.size(); ++at)
            QTest::addRow("abc, byte %d changed", at) << Changed(abc, at) << false << true;
        const QByteArray image = WithCrc(Image(4096, 1));
        QTest::newRow("4 KiB image") << image << true << false;
        QTest::newRow("4 KiB image, first byte changed") << Changed(image, 0) << false << true;
        QTest::newRow("4 KiB image, middle byte changed") << Changed(image, 2048) << false << true;
        QTest::newRow("4 KiB image, last image byte changed") << Changed(image, 4095) << false << true;
        QTest::newRow("4 KiB image, last CRC byte changed") << Changed(image, 4099) << false << true;
        // One extra byte moves the four bytes read as the stored CRC, so the check fails.
        QTest::newRow("4 KiB image, a byte added") << image + 'x' << false << true;
        QTest::newRow("one-byte image") << WithCrc("Z") << true << false;
        // A file holding only a CRC, or an empty file, is rejected without any log entry.
        QTest::newRow("four bytes") << WithCrc(QByteArray()) << false << false;
        QTest::newRow("empty") << QByteArray() << false << false;
    }

    void theStoredCrcDecides()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, valid);
        QFETCH(bool, logged);
        m_manager->Construct(&m_application);
        m_manager->m_timer.stop();
        WriteFirmware("image.bin", contents);
        const QString path = DevicePath::Map(Binaries + "/image.bin");
        QCOMPARE(m_manager->CheckFirmwareFileCrc(path), valid);
        // The expected log text is matched exactly as the manager writes it.
        QCOMPARE(Messages(m_log), logged ? QStringList{path + " Failed it's CRC check"} : QStringList());
        QVERIFY(!m_manager->CheckFirmwareFileCrc(DevicePath::Map(Binaries + "/missing.bin")));
    }

    void theNewestFileForTheBoardIsChosen_data()
    {
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("expected");
        // Versions are compared as numbers: 12 beats 3, although "3" sorts after "12" as text.
        QTest::newRow("board 10 (code 11): 12 beats 3 as a number") << int(HardwareRevision10) << FirmwareName(10, 12);
        QTest::newRow("board 9") << int(HardwareRevision9) << FirmwareName(9, 20);
        // Board 8's newest file, version 2, has a byte changed, so nothing is chosen even though
        // version 1 is good.
        QTest::newRow("board 8: its newest fails the CRC") << int(HardwareRevision8) << QString();
        QTest::newRow("development host: no file") << int(HardwareRevisionDevelopmentHost) << QString();
        QTest::newRow("unrecognised board") << int(HardwareRevisionUnrecognised) << QString();
    }

    void theNewestFileForTheBoardIsChosen()
    {
        QFETCH(int, revision);
        QFETCH(QString, expected);
        WriteFirmware(FirmwareName(10, 3), WithCrc(Image(300, 3)));
        WriteFirmware(FirmwareName(10, 12), WithCrc(Image(300, 12)));
        WriteFirmware(FirmwareName(9, 20), WithCrc(Image(300, 20)));
        WriteFirmware(FirmwareName(8, 1), WithCrc(Image(300, 1)));
        WriteFirmware(FirmwareName(8, 2), Changed(WithCrc(Image(300, 2)), 7));
        // Names that are not firmware files of the pattern are not taken.
        WriteFirmware("Tarvell_PowerManagement_r10_v99999999999.bin", WithCrc(Image(300, 4)));
        WriteFirmware(FirmwareName(10, 50) + ".old", WithCrc(Image(300, 5)));
        WriteFirmware("tarvell_powermanagement_r10_v60.bin", WithCrc(Image(300, 6)));
        WriteFirmware("Tarvell_PowerManagement_r10_v-70.bin", WithCrc(Image(300, 7)));
        m_revisions.revision = HardwareRevision_t(revision);
        m_manager->Construct(&m_application);
        m_manager->m_timer.stop();

        QCOMPARE(m_manager->m_firmwareFiles.size(), 5);
        // The flag starts as the opposite of the expected outcome.
        bool valid = expected.isEmpty();
        QCOMPARE(m_manager->GetLatestFirmwareFileName(&valid),
                 expected.isEmpty() ? QString() : DevicePath::Map(Binaries + '/' + expected));
        QCOMPARE(valid, !expected.isEmpty());
        // Passing a null flag gives an empty name even when a good file exists.
        QCOMPARE(m_manager->GetLatestFirmwareFileName(nullptr), QString());
    }

    void aNewestFileThatFailsItsCrcHidesOlderGoodOnes()
    {
        WriteFirmware(FirmwareName(10, 3), WithCrc(Image(300, 3)));
        // Version 12 is the newest for board 10 but is corrupted, so the good version 3 is not
        // used in its place.
        WriteFirmware(FirmwareName(10, 12), Changed(WithCrc(Image(300, 12)), 100));
        ConstructAndConnect();
        bool valid = true;
        QCOMPARE(m_manager->GetLatestFirmwareFileName(&valid), QString());
        QVERIFY(!valid);
        // Captures debug output so the explanation printed for the refused upgrade can be counted.
        DebugCapture debug;
        QVERIFY(!m_manager->UpgradeFirmware());
        QCOMPARE(debug.Count("Had an issue with calling firmware upgrade"), 1);
        QCOMPARE(debug.Count("FirmwareVersion: 12"), 1);
        QCOMPARE(debug.Count("CRCValid: false"), 1);
        QVERIFY(m_gpio->Writes().isEmpty());
        QVERIFY(m_launcher->commands.isEmpty());
        QVERIFY(m_manager->m_mediumOpen); // the link was left alone
    }

    void theUpgradeResetsIntoTheBootloaderFlashesAndRestarts()
    {
        WriteFirmware(FirmwareName(10, 12), WithCrc(Image(2000, 12)));
        m_mcu->SetFirmwareVersion(12);
        ConstructAndConnect();
        // A non-zero count is set so the test can show the upgrade clears it.
        m_manager->m_timeoutCount = 3;

        QVERIFY(m_manager->UpgradeFirmware());
        QCOMPARE(m_launcher->commands, QByteArrayList{FlashCommand(FirmwareName(10, 12))});
        QCOMPARE(m_gpio->Writes(), PinSetup + IntoBootloader + Restart);
        // stm32flash ran while the MCU sat in its bootloader, before the restart.
        QCOMPARE(m_launcher->gpioWritesAtLaunch, QList<int>{8});
        // Each pin file holds the last value written, plus a newline, so export shows only 5.
        QCOMPARE(ReadInstrumentFile("/sys/class/gpio/export"), QByteArray("5\n"));
        QCOMPARE(ReadInstrumentFile("/sys/class/gpio/gpio5/direction"), QByteArray("out\n"));
        QCOMPARE(ReadInstrumentFile("/sys/class/gpio/gpio6/direction"), QByteArray("out\n"));
        QCOMPARE(ReadInstrumentFile("/sys/class/gpio/gpio5/value"), QByteArray("0\n"));
        QCOMPARE(ReadInstrumentFile("/sys/class/gpio/gpio6/value"), QByteArray("0\n"));
        QVERIFY(m_log.errors.isEmpty());

        // The link runs again on the reopened port, its time-out count cleared.
        QCOMPARE(m_manager->m_timeoutCount, 0);
        // A poll after the upgrade must work on the reopened port and read version 12 from the
        // MCU.
        QVERIFY(m_manager->PollMcu());
        bool valid = false;
        QCOMPARE(m_manager->GetFirmwareVersion(&valid), 12u);
        QVERIFY(valid);
    }

    void aFlashThatFailsIsAFailure_data()
    {
        QTest::addColumn<QByteArray>("standIn");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("error");
        QTest::newRow("non-zero exit") << QByteArray("echo 'Failed to init device.'; exit 1") << 0
                                       << "MCU firmware upgrade failed: stm32flash exited with status 1";
        // With the 300 ms limit set below, sleeping for 20 seconds always runs past it.
        QTest::newRow("past its time limit") << QByteArray("exec sleep 20") << 0
                                             << "MCU firmware upgrade failed: stm32flash did not finish within 300 ms";
        // The launcher returns EAGAIN without starting anything, so the manager cannot start
        // stm32flash.
        QTest::newRow("cannot be started") << QByteArray() << int(EAGAIN)
                                           << "MCU firmware upgrade failed: stm32flash could not be started";
    }

    void aFlashThatFailsIsAFailure()
    {
        QFETCH(QByteArray, standIn);
        QFETCH(int, failure);
        QFETCH(QString, error);
        WriteFirmware(FirmwareName(10, 12), WithCrc(Image(2000, 12)));
        ConstructAndConnect();
        m_manager->m_flashTimeoutMs = 300;
        m_launcher->standIn = standIn;
        m_launcher->failure = failure;

        QVERIFY(!m_manager->UpgradeFirmware());
        QCOMPARE(Messages(m_log), QStringList{error});
        QCOMPARE(m_launcher->commands, QByteArrayList{FlashCommand(FirmwareName(10, 12))});
        // The MCU is still restarted out of the bootloader and the link reopened.
        QCOMPARE(m_gpio->Writes(), PinSetup + IntoBootloader + Restart);
        QVERIFY(m_manager->m_mediumOpen);
        QVERIFY(m_manager->PollMcu());
    }

    void theUpgradeStopsAtAMissingPiece_data()
    {
        QTest::addColumn<bool>("mcuPresent");
        QTest::addColumn<bool>("hasPins");
        QTest::addColumn<bool>("portValid");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("gpioWrites");
        QTest::addColumn<int>("commands");
        // With no MCU or no pins the upgrade stops before any pin write or command and logs
        // nothing. Port errors come after flashing and the restart, so 10 writes and one command
        // are seen before the error.
        QTest::newRow("no MCU") << false << true << true << "/dev/ttyUSB0" << QString() << 0 << 0;
        QTest::newRow("no reset and boot0 pins") << true << false << true << "/dev/ttyUSB0" << QString() << 0 << 0;
        QTest::newRow("no port to reopen") << true << true << false << "/dev/ttyUSB0"
                                           << "Invalid port for MCU link during firmware upgrade" << 10 << 1;
        // Nothing is linked at /dev/ttyUSB9, so reopening the link there fails.
        QTest::newRow("port cannot be opened") << true << true << true << "/dev/ttyUSB9"
                                               << "MCULinkManager Open UART medium failed" << 10 << 1;
    }

    void theUpgradeStopsAtAMissingPiece()
    {
        QFETCH(bool, mcuPresent);
        QFETCH(bool, hasPins);
        QFETCH(bool, portValid);
        QFETCH(QString, port);
        QFETCH(QString, error);
        QFETCH(int, gpioWrites);
        QFETCH(int, commands);
        WriteFirmware(FirmwareName(10, 12), WithCrc(Image(2000, 12)));
        ConstructAndConnect();
        // These are changed only after ConstructAndConnect, so construction and the first link see
        // normal values and only the upgrade meets the missing piece.
        m_revisions.mcuPresent = mcuPresent;
        m_revisions.hasPins = hasPins;
        m_revisions.portValid = portValid;
        m_revisions.port = port;

        QVERIFY(!m_manager->UpgradeFirmware());
        QCOMPARE(Messages(m_log), error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(m_gpio->Writes().size(), gpioWrites);
        QCOMPARE(m_launcher->commands.size(), commands);
    }

    void anUpgradeCanBeRepeatedAfterOneThatLeftThePortClosed()
    {
        WriteFirmware(FirmwareName(10, 12), WithCrc(Image(2000, 12)));
        ConstructAndConnect();
        // An upgrade that fails to reopen leaves the medium closed. The second upgrade must still
        // succeed from that state.
        m_revisions.port = "/dev/ttyUSB9";
        QVERIFY(!m_manager->UpgradeFirmware());
        QVERIFY(!m_manager->m_mediumOpen);

        m_revisions.port = "/dev/ttyUSB0";
        QVERIFY(m_manager->UpgradeFirmware());
        QVERIFY(m_manager->m_mediumOpen);
        QCOMPARE(m_launcher->commands.size(), 2);
        QVERIFY(m_manager->PollMcu());
    }

    void theMcuVersionIsComparedWithTheNewestFile_data()
    {
        QTest::addColumn<quint32>("mcuVersion");
        QTest::addColumn<QStringList>("lines");
        // An older MCU is only reported, and the expected lines hold no upgrade messages.
        QTest::newRow("older") << 11u << QStringList{"Firmware version out of date"};
        QTest::newRow("same") << 12u << QStringList{"Latest binary info: 12", "Skipping firmware upgrade"};
        // Only the board-10 files count: the board-9 version 400 file is not the newest for this
        // board, as "12" in the expected line shows.
        QTest::newRow("newer") << 300u << QStringList{"Latest binary info: 12", "Skipping firmware upgrade"};
    }

    void theMcuVersionIsComparedWithTheNewestFile()
    {
        QFETCH(quint32, mcuVersion);
        QFETCH(QStringList, lines);
        WriteFirmware(FirmwareName(10, 3), WithCrc(Image(300, 3)));
        WriteFirmware(FirmwareName(10, 12), WithCrc(Image(300, 12)));
        WriteFirmware(FirmwareName(9, 400), WithCrc(Image(300, 400)));
        m_mcu->SetFirmwareVersion(mcuVersion);
        ConstructAndConnect();
        DebugCapture debug;
        m_manager->PollStep(); // the firmware version comes first
        QStringList seen = debug.Lines();
        seen.removeFirst(); // "Read firmware version: ..."
        QCOMPARE(seen, lines);
        QVERIFY(m_launcher->commands.isEmpty()); // no upgrade starts by itself
    }
};

TARVELL_TEST_MAIN(TestMCUFirmwareUpgrade)
#include "tst_mcufirmwareupgrade.moc"
