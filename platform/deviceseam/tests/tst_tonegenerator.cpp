#include "TarvellTest.h"
#include "TestRoot.h"
#include "ToneGenerator.h"

#include <QDir>

#include <linux/kd.h>
#include <sys/ioctl.h>

namespace
{
int OpenDescriptorCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

bool StandardStreamIsConsole()
{
    for (int fd = 0; fd <= 2; ++fd) {
        char type = 0;
        if (ioctl(fd, KDGKBTYPE, &type) == 0)
            return true;
    }
    return false;
}
}

class TestToneGenerator : public QObject
{
    Q_OBJECT

private slots:
    // A development host must never beep for real.
    void hostDefaultIsSilent()
    {
        QVERIFY(dynamic_cast<RecordingToneGenerator*>(&DeviceEffects::Tones().Get()) != nullptr);
    }

    // Files that stand in for the console devices open, are found not to be consoles and
    // are closed again: no descriptor is left behind and no console is found.
    void noConsoleAmongPlainFiles()
    {
        if (StandardStreamIsConsole())
            QSKIP("a standard stream of this run is a real console");
        TestRoot root;
        for (const char* device : {"/dev/tty", "/dev/tty0", "/dev/console"})
            QVERIFY(root.WriteFile(QString::fromLatin1(device), QByteArray()));

        ConsoleToneGenerator generator;
        const int before = OpenDescriptorCount();
        QCOMPARE(generator.OpenConsole(), -1);
        QCOMPARE(OpenDescriptorCount(), before);
    }

    void recorderSplitsRequestsIntoDividerAndLength()
    {
        RecordingToneGenerator recorder;
        const int console = recorder.OpenConsole();
        QCOMPARE(recorder.MakeTone(console, 0x0064018Dul), 0);
        QCOMPARE(recorder.MakeTone(-1, 0x0064018Dul), EBADF);
        QCOMPARE(recorder.Tones(), (QList<RecordingToneGenerator::Tone>{{397u, 100u}}));
        recorder.CloseConsole(console);
        QCOMPARE(recorder.OpenConsoles(), 0);

        recorder.SetConsoleFound(false);
        QCOMPARE(recorder.OpenConsole(), -1);
    }
};

TARVELL_TEST_MAIN(TestToneGenerator)
#include "tst_tonegenerator.moc"
