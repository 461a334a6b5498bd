/*
 * Tests the I2C accelerometer driver and its free register helpers against a simulated bus. Each
 * test builds a Rig, which installs the simulated bus as the I2C device effect and moves into an
 * empty temporary directory, where tvln_cal.cal is looked for. Only then is the accelerometer
 * constructed; construction configures the device and applies any calibration found there.
 * AnglesOf repeats the angle formula on its own, so roll and tilt can be checked to 1e-9 for
 * counts, offsets and a matrix chosen by each test. Failed or directionless readings must give
 * -500 and stay out of the ten-reading average, and StandardOutput captures what failing transfers
 * print.
 */
#include "I2cAccelerometer.h"
#include "I2cEffect.h"
#include "I2cRegisters.h"
#include "SimulatedI2cBus.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <unistd.h>

namespace
{
// Multiplies radians into degrees.
constexpr double kDegrees = 180.0 / 3.141592653589793;

// A simulated bus installed for the test and a working directory of its own, where the
// calibration file is looked for.
struct Rig
{
    // Declared before installed, so the bus exists when it is installed; members are destroyed in
    // reverse order, so the installation ends before the bus goes.
    SimulatedI2cBus bus;
    ScopedEffect<II2cBus> installed{DeviceEffects::I2c(), &bus};
    QTemporaryDir directory;
    // Taken when the rig is built, before the constructor changes directory, so the destructor can
    // return there.
    QString previousDirectory = QDir::currentPath();

    Rig()
    {
        // No simulated delay per transfer.
        bus.SetTransferLatency(std::chrono::microseconds(0));
        QDir::setCurrent(directory.path());
    }
    ~Rig() { QDir::setCurrent(previousDirectory); }

    bool WriteCalibration(const QByteArray& contents)
    {
        QFile file(directory.filePath(QStringLiteral("tvln_cal.cal")));
        // Fails on a short write as well as on a failed open; empty contents still leave an empty
        // file.
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }
};

// Sixteen lines the loader passes over before the offsets.
QByteArray Preamble()
{
    QByteArray lines;
    for (int i = 1; i <= 16; ++i)
        lines += "calibration header line " + QByteArray::number(i) + " cfcaoset 9 9 9\n";
    return lines;
}

// The angles one reading gives, worked out from the counts, the offsets and the
// correction matrix as the instrument's factory defines them.
struct Expected
{
    double roll;
    double tilt;
};
Expected AnglesOf(int x, int y, int z, const QVector<double>& offsets, const QVector<double>& m)
{
    // Counts are thousandths of a g, so 500 counts is 0.5 g. The roll uses x negated and the tilt
    // uses x as read, each less the x offset.
    const double b = y / 1000.0 - offsets[1];
    const double c = z / 1000.0 - offsets[2];
    const double aRoll = -x / 1000.0 - offsets[0];
    const double aTilt = x / 1000.0 - offsets[0];
    // With a nine-number matrix, the denominators of both angles come from matrix-corrected
    // components, while the numerators stay the offset-corrected y (roll) and x (tilt).
    if (m.size() == 9) {
        const double rollX = m[0] * aRoll + m[3] * b + m[6] * c;
        const double rollZ = m[2] * aRoll + m[5] * b + m[8] * c;
        const double tiltY = m[1] * aTilt + m[4] * b + m[7] * c;
        const double tiltZ = m[2] * aTilt + m[5] * b + m[8] * c;
        return {-std::atan(b / std::hypot(rollX, rollZ)) * kDegrees,
                -std::atan(aTilt / std::hypot(tiltY, tiltZ)) * kDegrees};
    }
    // Example: counts 0, 500, 866 give b = 0.5 and a hypot of 0.866, so roll = -atan(0.57737) =
    // -30.0007° and tilt is 0.
    return {-std::atan(b / std::hypot(aRoll, c)) * kDegrees, -std::atan(aTilt / std::hypot(b, c)) * kDegrees};
}

// Collects what is written to standard output (printf and std::cout) meanwhile.
class StandardOutput
{
public:
    StandardOutput()
    {
        m_file.open();
        std::fflush(stdout);
        // stdout is flushed first so that earlier buffered output reaches the real standard
        // output; the saved descriptor lets Restore put it back.
        m_saved = dup(STDOUT_FILENO);
        dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~StandardOutput() { Restore(); }

    QByteArray Text()
    {
        // Restoring first flushes the captured printf text into the file and ends the capture; the
        // seek then reads everything from the start.
        Restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void Restore()
    {
        // m_saved is -1 once restored, so Text followed by the destructor restores only once.
        if (m_saved < 0)
            return;
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};
}

class TestI2cAccelerometer : public QObject
{
    Q_OBJECT

private slots:
    void constructionConfiguresTheDeviceAndClosesTheBusAfterwards()
    {
        Rig rig;
        {
            I2cAccelerometer accelerometer;
            // The four configuration writes, in the order the constructor makes them.
            const std::vector<std::pair<int, int>> setup{{0x20, 0x3F}, {0x21, 0x03}, {0x22, 0x02}, {0x23, 0x80}};
            QCOMPARE(rig.bus.RegisterWrites(), setup);
            // The accelerometer keeps one descriptor open while it lives; leaving the inner scope
            // must bring the count back to zero.
            QCOMPARE(rig.bus.OpenDescriptors(), 1);
            bool ok = false;
            QCOMPARE(accelerometer.readIdentity(&ok), SimulatedI2cBus::Identity);
            QVERIFY(ok);
        }
        QCOMPARE(rig.bus.OpenDescriptors(), 0);
    }

    void oneReadingGivesRollAndTilt_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("z");
        QTest::addColumn<double>("roll");
        QTest::addColumn<double>("tilt");
        QTest::newRow("level") << 0 << 0 << 1000 << 0.0 << 0.0;
        QTest::newRow("y 500") << 0 << 500 << 866 << -30.0007 << 0.0;
        // Same figures as the row above with x and y swapped: a = 0.5 over a hypot of 0.866 gives
        // a tilt of -30.0007°.
        QTest::newRow("x 500") << 500 << 0 << 866 << 0.0 << -30.0007;
        QTest::newRow("y -500") << 0 << -500 << 866 << 30.0007 << 0.0;
        QTest::newRow("x -500") << -500 << 0 << 866 << 0.0 << 30.0007;
        // The most negative 12-bit count keeps its sign through the register word.
        QTest::newRow("x -2048") << -2048 << 0 << 0 << 0.0 << 90.0;
    }
    void oneReadingGivesRollAndTilt()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, z);
        QFETCH(double, roll);
        QFETCH(double, tilt);
        Rig rig;
        rig.bus.SetCounts(x, y, z);
        I2cAccelerometer accelerometer;
        const double measuredRoll = accelerometer.getAccRoll();
        const double measuredTilt = accelerometer.getAccTilt();
        // 5e-5 covers the rounding of the expected angles to four decimals.
        QVERIFY2(std::fabs(measuredRoll - roll) < 5e-5, qPrintable(QString::number(measuredRoll, 'f', 6)));
        QVERIFY2(std::fabs(measuredTilt - tilt) < 5e-5, qPrintable(QString::number(measuredTilt, 'f', 6)));

        bool ok = false;
        // The raw counts come back as the signed values that were set.
        const std::array<int16_t, 3> raw = accelerometer.readRawAcceleration(&ok);
        QVERIFY(ok);
        QCOMPARE(int(raw[0]), x);
        QCOMPARE(int(raw[1]), y);
        QCOMPARE(int(raw[2]), z);
    }

    void anglesOfTheSimulatedInstrumentComeBack()
    {
        Rig rig;
        rig.bus.SetAngles(-12.0, 25.0);
        I2cAccelerometer accelerometer;
        // Here the bus is given angles rather than counts, and the angles read back must agree
        // within 0.1°.
        QVERIFY(std::fabs(accelerometer.getAccRoll() - -12.0) < 0.1);
        QVERIFY(std::fabs(accelerometer.getAccTilt() - 25.0) < 0.1);
    }

    void eachAngleIsTheMeanOfItsLastTenReadings()
    {
        Rig rig;
        I2cAccelerometer accelerometer;
        QVector<double> rolls;
        QVector<double> tilts;
        for (int reading = 1; reading <= 12; ++reading) {
            // Roll and tilt readings that differ from one reading to the next.
            const int x = 40 * reading;
            const int y = -70 * reading;
            const int z = 990;
            rig.bus.SetCounts(x, y, z);
            // No calibration file is present, so the expected angles use zero offsets and no
            // matrix.
            const Expected one = AnglesOf(x, y, z, {0.0, 0.0, 0.0}, {});
            rolls.append(one.roll);
            tilts.append(one.tilt);
            const double roll = accelerometer.getAccRoll();
            const double tilt = accelerometer.getAccTilt();

            // first stays 0 up to the tenth reading and then moves up by one each time, so the
            // divisor reading - first never exceeds 10.
            const int first = std::max(0, reading - 10);
            double rollSum = 0.0;
            double tiltSum = 0.0;
            for (int i = first; i < reading; ++i) {
                rollSum += rolls[i];
                tiltSum += tilts[i];
            }
            const double rollMean = rollSum / (reading - first);
            const double tiltMean = tiltSum / (reading - first);
            QVERIFY2(std::fabs(roll - rollMean) < 1e-9,
                     qPrintable(QStringLiteral("reading %1: roll %2, expected %3").arg(reading).arg(roll).arg(rollMean)));
            QVERIFY2(std::fabs(tilt - tiltMean) < 1e-9,
                     qPrintable(QStringLiteral("reading %1: tilt %2, expected %3").arg(reading).arg(tilt).arg(tiltMean)));
        }
        // The first reading counted on its own; the twelfth averages readings 3 to 12.
        QVERIFY(std::fabs(rolls[0] - rolls[2]) > 1.0);
    }

    // Each angle takes its own reading: six register transactions (register number,
    // then one byte) each.
    void eachAngleReadsTheDeviceItself()
    {
        Rig rig;
        I2cAccelerometer accelerometer;
        // Counted after construction, so the configuration writes are excluded.
        const int before = rig.bus.Transfers();
        accelerometer.getAccRoll();
        // Six registers at two transfers each.
        QCOMPARE(rig.bus.Transfers() - before, 12);
        accelerometer.getAccTilt();
        QCOMPARE(rig.bus.Transfers() - before, 24);
    }

    void theCalibrationFileCorrectsTheReadings_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QVector<double>>("offsets");
        QTest::addColumn<QVector<double>>("matrix");
        QTest::addColumn<int>("result");
        const QVector<double> none{0.0, 0.0, 0.0};
        // Transposing this matrix changes both angles.
        const QVector<double> matrix{1.0, 0.2, 0.0, 0.5, 1.0, 0.0, 0.0, 0.3, 2.0};
        const QByteArray matrixText = "cfcagset 1.0 0.2 0.0 0.5 1.0 0.0 0.0 0.3 2.0\n";

        // result is what loadCalibrationFile returns: 0 when the file is accepted, 1 otherwise.
        // Without a file the angles use zero offsets and no matrix.
        QTest::newRow("no file") << QByteArray() << false << none << QVector<double>() << 1;
        QTest::newRow("offsets only") << Preamble() + "cfcaoset 0.1 -0.05 0.02\n" << true
                                      << QVector<double>{0.1, -0.05, 0.02} << QVector<double>() << 0;
        QTest::newRow("offsets and matrix") << Preamble() + "cfcaoset 0.1 -0.05 0.02\n" + matrixText << true
                                            << QVector<double>{0.1, -0.05, 0.02} << matrix << 0;
        // The last line needs no line end.
        QTest::newRow("matrix without a final line end")
            << Preamble() + "cfcaoset 0.1 -0.05 0.02\n" + matrixText.chopped(1) << true
            << QVector<double>{0.1, -0.05, 0.02} << matrix << 0;
        // Leading blanks, and text after a number, are passed over.
        QTest::newRow("numbers with leading spaces and trailing text")
            << Preamble() + "cfcaoset \t0.1g -0.05mg  0.02 mg\n" << true << QVector<double>{0.1, -0.05, 0.02}
            << QVector<double>() << 0;
        // An offsets line that falls within the first sixteen lines is skipped, so nothing is
        // read.
        QTest::newRow("fewer than 17 lines")
            << QByteArray("cfcaoset 0.1 -0.05 0.02\n") + matrixText << true << none << QVector<double>() << 1;
        QTest::newRow("sixteen lines and nothing more") << Preamble() << true << none << QVector<double>() << 1;
        QTest::newRow("misspelt offsets token")
            << Preamble() + "cfcaoest 0.1 -0.05 0.02\n" + matrixText << true << none << QVector<double>() << 1;
        QTest::newRow("offsets that are not numbers")
            << Preamble() + "cfcaoset abc def ghi\n" << true << none << QVector<double>() << 1;
        // The x offset was read before the failure; y and z are 0.0.
        QTest::newRow("second offset not a number") << Preamble() + "cfcaoset 0.1 abc 0.02\n" << true
                                                    << QVector<double>{0.1, 0.0, 0.0} << QVector<double>() << 1;
        // 1e999 overflows a double, so z stays 0.0 and the load fails, yet x and y keep their
        // values.
        QTest::newRow("offset beyond a double") << Preamble() + "cfcaoset 0.1 -0.05 1e999\n" << true
                                                << QVector<double>{0.1, -0.05, 0.0} << QVector<double>() << 1;
        // A NaN offset is refused and leaves all three offsets at 0.0.
        QTest::newRow("offset not finite") << Preamble() + "cfcaoset nan -0.05 0.02\n" << true << none
                                           << QVector<double>() << 1;
        // A matrix needs all nine numbers. With eight it is not used and the load fails, though
        // the offsets read before it stay in force.
        QTest::newRow("matrix of eight numbers")
            << Preamble() + "cfcaoset 0.1 -0.05 0.02\ncfcagset 1.0 0.2 0.0 0.5 1.0 0.0 0.0 0.3" << true
            << QVector<double>{0.1, -0.05, 0.02} << QVector<double>() << 1;
        QTest::newRow("matrix with a word in it")
            << Preamble() + "cfcaoset 0.1 -0.05 0.02\ncfcagset 1.0 0.2 0.0 x 1.0 0.0 0.0 0.3 2.0\n" << true
            << QVector<double>{0.1, -0.05, 0.02} << QVector<double>() << 1;
        // A following line that is not a matrix line is ignored, and the load succeeds.
        QTest::newRow("other text after the offsets")
            << Preamble() + "cfcaoset 0.1 -0.05 0.02\nend of file\n" << true << QVector<double>{0.1, -0.05, 0.02}
            << QVector<double>() << 0;
    }
    void theCalibrationFileCorrectsTheReadings()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, present);
        QFETCH(QVector<double>, offsets);
        QFETCH(QVector<double>, matrix);
        QFETCH(int, result);
        Rig rig;
        if (present)
            QVERIFY(rig.WriteCalibration(file));
        // With offsets 0.1, -0.05 and 0.02, these counts correct to 0.1 g for the tilt's x, -0.3 g
        // for the roll's x, -0.25 g for y and 0.88 g for z.
        const int x = 200;
        const int y = -300;
        const int z = 900;
        rig.bus.SetCounts(x, y, z);
        I2cAccelerometer accelerometer;
        // The first instance took the file while being built; its angles must match the offsets
        // and matrix that the row says remain in force, partial ones included.
        const Expected expected = AnglesOf(x, y, z, offsets, matrix);
        const double roll = accelerometer.getAccRoll();
        const double tilt = accelerometer.getAccTilt();
        QVERIFY2(std::fabs(roll - expected.roll) < 1e-9,
                 qPrintable(QStringLiteral("roll %1, expected %2").arg(roll).arg(expected.roll)));
        QVERIFY2(std::fabs(tilt - expected.tilt) < 1e-9,
                 qPrintable(QStringLiteral("tilt %1, expected %2").arg(tilt).arg(expected.tilt)));

        // A second instance loads the same relative path, resolved in the rig's directory, to
        // check the return value.
        I2cAccelerometer another;
        QCOMPARE(another.loadCalibrationFile("tvln_cal.cal"), result);
    }

    void aDeviceThatDoesNotAnswerGivesNoAngles()
    {
        Rig rig;
        rig.bus.SetCounts(0, 500, 866);
        I2cAccelerometer accelerometer;
        // Three good readings fill the averages with a roll of -30.0007 and a tilt of 0.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(std::fabs(accelerometer.getAccRoll() - -30.0007) < 5e-5);
            accelerometer.getAccTilt();
        }

        rig.bus.SetDeviceAnswering(false);
        // -500 marks a failed reading, for each angle and on every attempt.
        QCOMPARE(accelerometer.getAccRoll(), -500.0);
        QCOMPARE(accelerometer.getAccTilt(), -500.0);
        QCOMPARE(accelerometer.getAccRoll(), -500.0);
        bool ok = true;
        accelerometer.readRawAcceleration(&ok);
        QVERIFY(!ok);
        accelerometer.readIdentity(&ok);
        QVERIFY(!ok);
        std::ostringstream printed;
        // printRawAcceleration returns 1 and writes nothing when the read fails.
        QCOMPARE(accelerometer.printRawAcceleration(printed), 1);
        QCOMPARE(printed.str(), std::string());

        // Back again: the failed readings took no part in the average.
        rig.bus.SetDeviceAnswering(true);
        rig.bus.SetCounts(0, 0, 1000);
        const double roll = accelerometer.getAccRoll();
        // The level reading adds a roll of 0 to the three earlier -30.0007 values: 3 × -30.0007 /
        // 4 = -22.5005.
        QVERIFY2(std::fabs(roll - (3 * -30.0007) / 4) < 1e-4, qPrintable(QString::number(roll)));
    }

    // A device that answers with all axes at zero (or whose corrected reading is zero)
    // gives no direction: no angle, and nothing that would turn the average into NaN.
    void aReadingWithoutDirectionGivesNoAngles()
    {
        Rig rig;
        // Offsets only: seventeen lines and no matrix.
        QVERIFY(rig.WriteCalibration(Preamble() + "cfcaoset 0.1 0.2 0.3\n"));
        rig.bus.SetCounts(0, 500, 866);
        I2cAccelerometer accelerometer;
        const double firstRoll = accelerometer.getAccRoll();
        const double firstTilt = accelerometer.getAccTilt();
        QVERIFY(std::isfinite(firstRoll) && std::isfinite(firstTilt));

        // The tilt reads x + 0.1 g; with 100, 200 and 300 counts every corrected
        // component of it is zero, and the roll's x (read negated) is not.
        rig.bus.SetCounts(100, 200, 300);
        QCOMPARE(accelerometer.getAccTilt(), -500.0);
        QVERIFY(std::isfinite(accelerometer.getAccRoll()));

        rig.bus.SetCounts(0, 500, 866);
        // The failed tilt was not averaged in, so the mean is of two equal readings and equals the
        // first exactly.
        QCOMPARE(accelerometer.getAccTilt(), firstTilt);

        // An empty file has fewer than seventeen lines, so the plain instance runs without
        // offsets.
        QVERIFY(rig.WriteCalibration(QByteArray()));
        I2cAccelerometer plain;
        rig.bus.SetCounts(0, 0, 0);
        // All-zero counts give zero components for both angles.
        QCOMPARE(plain.getAccRoll(), -500.0);
        QCOMPARE(plain.getAccTilt(), -500.0);
        rig.bus.SetCounts(0, 500, 866);
        // A finite -30.0007 shows that the zero reading put no NaN into the roll average.
        QVERIFY(std::fabs(plain.getAccRoll() - -30.0007) < 5e-5);
    }

    void aCableThatComesLooseInTheMiddleOfAReading()
    {
        Rig rig;
        rig.bus.SetCounts(0, 500, 866);
        I2cAccelerometer accelerometer;
        // The x bytes arrive, the y bytes do not.
        rig.bus.DisconnectAfter(5);
        // The half-read sample gives no roll, and the tilt read after it fails as well.
        QCOMPARE(accelerometer.getAccRoll(), -500.0);
        QCOMPARE(accelerometer.getAccTilt(), -500.0);
    }

    void withoutTheBusNothingIsReadAndNothingBreaks()
    {
        Rig rig;
        rig.bus.SetBusPresent(false);
        // Capture starts before construction, so any message from the constructor would be caught.
        StandardOutput output;
        I2cAccelerometer accelerometer;
        QCOMPARE(accelerometer.getAccRoll(), -500.0);
        QCOMPARE(accelerometer.getAccTilt(), -500.0);
        bool ok = true;
        QCOMPARE(accelerometer.readIdentity(&ok), uint8_t(0));
        QVERIFY(!ok);
        // Not a single transfer reaches the bus while it is absent.
        QCOMPARE(rig.bus.Transfers(), 0);
        // Addressing a device on a bus that is not open fails without a message.
        QCOMPARE(output.Text(), QByteArray());
    }

    void failedTransfersAreReportedOnStandardOutput()
    {
        Rig rig;
        rig.bus.SetDeviceAnswering(false);
        StandardOutput output;
        I2cAccelerometer accelerometer;
        // The test's own descriptor, alongside the accelerometer's, for calling the free helpers
        // directly.
        const int fd = rig.bus.Open("/dev/i2c-3");
        uint8_t byte = 0;
        QCOMPARE(i2cReadBlock(fd, 0x18, 0x0F, &byte, 1), 1);
        QCOMPARE(i2cSelectMuxChannels(fd, 0x70, 0x05), 1);
        // Returns 1 like the others but adds no line, as the captured text ends with the MUX
        // message.
        QCOMPARE(i2cReadRegisters(fd, 0x18, 0x28, &byte, 1), 1);
        rig.bus.Close(fd);
        // Values and registers print in lower-case hexadecimal without leading zeros; the first
        // four lines come from the constructor's configuration writes.
        QCOMPARE(output.Text(), QByteArray("Error in writing value 0x3f to register 0x20 in sensor 0x18\n"
                                           "Error in writing value 0x3 to register 0x21 in sensor 0x18\n"
                                           "Error in writing value 0x2 to register 0x22 in sensor 0x18\n"
                                           "Error in writing value 0x80 to register 0x23 in sensor 0x18\n"
                                           "Error in selecting register 0xf in sensor 0x18\n"
                                           "Error in configuring MUX 0x70 channels to 0x5\n"));
    }

    void registerReads()
    {
        Rig rig;
        rig.bus.SetCounts(-1, 2, 3);
        const int fd = rig.bus.Open("/dev/i2c-3");
        uint8_t bytes[6] = {};
        const int before = rig.bus.Transfers();
        // A zero length returns 0 without touching the bus.
        QCOMPARE(i2cReadRegisters(fd, 0x18, 0x28, bytes, 0), 0);
        QCOMPARE(rig.bus.Transfers(), before);
        QCOMPARE(i2cReadRegisters(fd, 0x18, 0x28, bytes, 6), 0);
        // Counts sit in the word shifted left by four, low byte first: -1 is 0xFFF0, giving F0 FF,
        // and 2 is 0x0020, giving 20 00.
        const uint8_t words[6] = {0xF0, 0xFF, 0x20, 0x00, 0x30, 0x00};
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes), 6),
                 QByteArray(reinterpret_cast<const char*>(words), 6));
        uint8_t block[6] = {};
        QCOMPARE(i2cReadBlock(fd, 0x18, 0x28, block, 6), 0);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(block), 6),
                 QByteArray(reinterpret_cast<const char*>(words), 6));
        // A negative length is refused with 1.
        QCOMPARE(i2cReadBlock(fd, 0x18, 0x28, block, -1), 1);
        QCOMPARE(i2cWriteRegister(fd, 0x18, 0x21, 0x09), 0);
        QCOMPARE(rig.bus.Register(0x21), uint8_t(0x09));
        rig.bus.Close(fd);
    }

    void printsOneReadingInG()
    {
        Rig rig;
        rig.bus.SetCounts(-250, 500, 866);
        I2cAccelerometer accelerometer;
        std::ostringstream printed;
        QCOMPARE(accelerometer.printRawAcceleration(printed), 0);
        // Counts are divided by 1000 and printed without trailing zeros.
        QCOMPARE(printed.str(), std::string("-0.25, 0.5, 0.866\n"));
    }
};

TARVELL_TEST_MAIN(TestI2cAccelerometer)
#include "tst_i2caccelerometer.moc"
