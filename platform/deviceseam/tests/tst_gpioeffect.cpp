/*
 * Checks both GPIO controls. The simulated one writes the sysfs files under the test root and
 * keeps an ordered list of every write. The shell one turns each call into an echo command for the
 * process launcher and refuses invalid arguments before any command is built. A recording launcher
 * captures those commands.
 */
#include "DeviceEffects.h"
#include "DevicePath.h"
#include "GpioEffect.h"
#include "ProcessLauncher.h"
#include "ShellGpioControl.h"
#include "SimulatedGpioControl.h"
#include "TarvellTest.h"

#include <QFile>

namespace
{
QByteArray ReadInstrumentFile(const QString& instrumentPath)
{
    QFile file(DevicePath::Map(instrumentPath));
    // "<missing>" keeps a file that is absent apart from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
}

class TestGpioEffect : public QObject
{
    Q_OBJECT

private slots:
    void aDevelopmentHostGetsTheSimulatedLines()
    {
        QVERIFY(dynamic_cast<SimulatedGpioControl*>(&DeviceEffects::Gpio().Get()) != nullptr);
    }

    void simulatedWritesLandInTheRootAndAreRememberedInOrder()
    {
        SimulatedGpioControl gpio;
        QVERIFY(gpio.Export(17));
        QVERIFY(gpio.SetDirection(17, "out"));
        QVERIFY(gpio.SetValue(17, 1));
        QVERIFY(gpio.SetValue(17, 0));
        QVERIFY(gpio.Export(4));

        // Each write replaces the file's content and adds a newline, so the export file holds only
        // the last value, while Writes keeps every write without the newline.
        QCOMPARE(ReadInstrumentFile("/sys/class/gpio/export"), QByteArray("4\n"));
        QCOMPARE(ReadInstrumentFile("/sys/class/gpio/gpio17/direction"), QByteArray("out\n"));
        QCOMPARE(ReadInstrumentFile("/sys/class/gpio/gpio17/value"), QByteArray("0\n"));
        const QList<SimulatedGpioControl::Write> expected{
            {"/sys/class/gpio/export", "17"},
            {"/sys/class/gpio/gpio17/direction", "out"},
            {"/sys/class/gpio/gpio17/value", "1"},
            {"/sys/class/gpio/gpio17/value", "0"},
            {"/sys/class/gpio/export", "4"},
        };
        QCOMPARE(gpio.Writes(), expected);
    }

    void theInstrumentEchoesIntoSysfsThroughTheShell()
    {
        RecordingProcessLauncher recorder;
        ScopedEffect<IProcessLauncher> scope(DeviceEffects::Processes(), &recorder);
        ShellGpioControl gpio;
        QVERIFY(gpio.Export(12));
        QVERIFY(gpio.SetDirection(12, "out"));
        QVERIFY(gpio.SetValue(12, 1));
        // A direction holding shell syntax, a value other than 0 or 1 and a negative line are all
        // refused.
        QVERIFY(!gpio.SetDirection(12, "out; reboot")); // never reaches the shell
        QVERIFY(!gpio.SetValue(12, 7));
        QVERIFY(!gpio.Export(-1));
        const QByteArrayList expected{
            "echo 12 > /sys/class/gpio/export",
            "echo out > /sys/class/gpio/gpio12/direction",
            "echo 1 > /sys/class/gpio/gpio12/value",
        };
        // Only the three valid calls reached the launcher, in the order they were made.
        QCOMPARE(recorder.Commands(), expected);
    }
};

TARVELL_TEST_MAIN(TestGpioEffect)
#include "tst_gpioeffect.moc"
