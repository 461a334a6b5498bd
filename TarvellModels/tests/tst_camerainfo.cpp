/*
 * Qt Test cases for how CameraInfo opens a device and chooses a motion-JPEG camera mode.
 * CalculateFrameSizeErrorFactor scores a candidate size against the wanted one.
 * ChooseBestMjpegMode uses that score to pick a size and frame interval from the enumerated modes,
 * logging each step as a debug message that DebugLines captures for comparison. The device tests
 * run inside a TestRoot, where /dev/null linked as /dev/video0 stands for a device that answers no
 * video query.
 */
#include "CameraInfo.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>

#include <limits>

#include <unistd.h>

namespace
{
// The largest uint32_t value. The error factor saturates to it, and it marks the worst possible
// size.
constexpr uint32_t Saturated = std::numeric_limits<uint32_t>::max();

CameraResolution_t Size(uint32_t width, uint32_t height)
{
    CameraResolution_t size;
    size.width = width;
    size.height = height;
    return size;
}

CameraFrameInterval_t Interval(uint32_t numerator, uint32_t denominator)
{
    CameraFrameInterval_t interval;
    interval.numerator = numerator;
    interval.denominator = denominator;
    return interval;
}

// A discrete size with intervals given as "numerator/denominator" pairs.
CameraMode_t Mode(uint32_t width, uint32_t height, const QVector<CameraFrameInterval_t>& intervals)
{
    CameraMode_t mode;
    mode.resolution = Size(width, height);
    mode.intervals = intervals;
    return mode;
}

// One frame per 1/fps seconds.
CameraFrameInterval_t Fps(uint32_t fps)
{
    return Interval(1, fps);
}

// Collects the debug lines written while it lives.
class DebugLines
{
public:
    // The list is static because a message handler is a plain function. The constructor clears it,
    // so two collectors alive at once share one list and the newer one empties it.
    DebugLines()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&DebugLines::Handle);
    }
    // Restores the previously active handler, so nested collectors must be destroyed in reverse
    // order, which block scope provides.
    ~DebugLines() { qInstallMessageHandler(m_previous); }
    const QStringList& Lines() const { return s_lines; }

private:
    // Only debug messages are kept; while the collector is installed, other message types are
    // dropped rather than passed on.
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtDebugMsg)
            s_lines << text;
    }
    static QStringList s_lines;
    QtMessageHandler m_previous;
};
QStringList DebugLines::s_lines;

// Counts this process's open file descriptors by listing /proc/self/fd, which exists only on
// Linux.
int OpenDescriptorCount()
{
    return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}
}

// These declarations let the types serve as Qt Test data columns and be read with QFETCH.
Q_DECLARE_METATYPE(CameraResolution_t)
Q_DECLARE_METATYPE(CameraFrameInterval_t)
Q_DECLARE_METATYPE(QVector<CameraMode_t>)

class TestCameraInfo : public QObject
{
    Q_OBJECT

private slots:
    // The error is the squared width difference plus the squared height difference, times 10 when
    // the candidate is smaller in either dimension. For 640x480 wanted and 700x400 offered, 60² +
    // 80² = 10000, and the lower height multiplies it by 10 to give 100000.
    void errorFactor_data()
    {
        QTest::addColumn<CameraResolution_t>("wanted");
        QTest::addColumn<CameraResolution_t>("candidate");
        QTest::addColumn<uint32_t>("error");
        QTest::newRow("same size") << Size(640, 480) << Size(640, 480) << 0u;
        QTest::newRow("larger") << Size(640, 480) << Size(800, 600) << 160u * 160 + 120 * 120;
        QTest::newRow("smaller costs tenfold") << Size(800, 600) << Size(640, 480) << (160u * 160 + 120 * 120) * 10;
        QTest::newRow("much larger") << Size(800, 600) << Size(1024, 768) << 224u * 224 + 168 * 168;
        // One pixel narrower costs 1² = 1, times 10, giving 10.
        QTest::newRow("narrower only") << Size(640, 480) << Size(639, 480) << 10u;
        QTest::newRow("lower but wider") << Size(640, 480) << Size(700, 400) << (60u * 60 + 80 * 80) * 10;
        // Beyond 32 bits the error saturates instead of wrapping round to a small value.
        QTest::newRow("square beyond 32 bits") << Size(0, 0) << Size(70000, 0) << Saturated;
        QTest::newRow("tenfold beyond 32 bits") << Size(30000, 0) << Size(0, 0) << Saturated;
        QTest::newRow("extreme candidate") << Size(640, 480) << Size(Saturated, Saturated) << Saturated;
        QTest::newRow("extreme wanted") << Size(Saturated, Saturated) << Size(0, 0) << Saturated;
        // 46340² × 2 = 4294791200, which is still below 2^32 − 1, so it comes back exact.
        QTest::newRow("largest exact sum") << Size(0, 0) << Size(46340, 46340) << 46340u * 46340 * 2;
    }

    void errorFactor()
    {
        QFETCH(CameraResolution_t, wanted);
        QFETCH(CameraResolution_t, candidate);
        QFETCH(uint32_t, error);
        QCOMPARE(CameraInfo::CalculateFrameSizeErrorFactor(&wanted, &candidate), error);
    }

    // A null size on either side returns the saturated value, so such a size can never win a
    // comparison.
    void errorFactorOfMissingSizeIsWorst()
    {
        const CameraResolution_t size = Size(640, 480);
        QCOMPARE(CameraInfo::CalculateFrameSizeErrorFactor(nullptr, &size), Saturated);
        QCOMPARE(CameraInfo::CalculateFrameSizeErrorFactor(&size, nullptr), Saturated);
    }

    // The smallest error wins among sizes. Within a size, the first usable interval is kept and is
    // replaced only by a slower one of at least 10 fps. Between sizes with equal error, the slower
    // rate wins, and an equal rate keeps the earlier mode.
    void chooseMode_data()
    {
        QTest::addColumn<CameraResolution_t>("wanted");
        QTest::addColumn<QVector<CameraMode_t>>("modes");
        QTest::addColumn<CameraResolution_t>("size");
        QTest::addColumn<CameraFrameInterval_t>("interval");

        QTest::newRow("exact size before larger")
            << Size(640, 480) << QVector<CameraMode_t>{Mode(640, 480, {Fps(30)}), Mode(800, 600, {Fps(30)})}
            << Size(640, 480) << Fps(30);
        QTest::newRow("exact size after smaller")
            << Size(640, 480) << QVector<CameraMode_t>{Mode(320, 240, {Fps(30)}), Mode(640, 480, {Fps(25)})}
            << Size(640, 480) << Fps(25);
        // Wanted 800x600: 640x480 costs (160² + 120²) × 10 = 400000, while 1024x768 costs 224² +
        // 168² = 78400.
        QTest::newRow("larger beats nearer smaller")
            << Size(800, 600) << QVector<CameraMode_t>{Mode(640, 480, {Fps(30)}), Mode(1024, 768, {Fps(30)})}
            << Size(1024, 768) << Fps(30);
        QTest::newRow("slowest rate of at least 10")
            << Size(640, 480) << QVector<CameraMode_t>{Mode(640, 480, {Fps(30), Fps(15), Fps(5)})}
            << Size(640, 480) << Fps(15);
        QTest::newRow("first rate below 10 stays")
            << Size(640, 480) << QVector<CameraMode_t>{Mode(640, 480, {Fps(5), Fps(30)})}
            << Size(640, 480) << Fps(5);
        QTest::newRow("faster later rate does not replace")
            << Size(640, 480) << QVector<CameraMode_t>{Mode(640, 480, {Fps(15), Fps(30), Fps(10)})}
            << Size(640, 480) << Fps(10);
        QTest::newRow("fractional rates")
            << Size(640, 480) << QVector<CameraMode_t>{Mode(640, 480, {Interval(1001, 30000), Interval(1001, 15000)})}
            << Size(640, 480) << Interval(1001, 15000);
        QTest::newRow("equal error and rate keeps earlier")
            << Size(640, 480) << QVector<CameraMode_t>{Mode(650, 480, {Fps(30)}), Mode(640, 490, {Fps(30)})}
            << Size(650, 480) << Fps(30);
        QTest::newRow("equal error, lower rate wins")
            << Size(640, 480) << QVector<CameraMode_t>{Mode(650, 480, {Fps(30)}), Mode(640, 490, {Fps(15)})}
            << Size(640, 490) << Fps(15);
        QTest::newRow("equal error, higher rate loses")
            << Size(640, 480) << QVector<CameraMode_t>{Mode(650, 480, {Fps(15)}), Mode(640, 490, {Fps(30)})}
            << Size(650, 480) << Fps(15);
        // Intervals with a zero numerator or a zero denominator are skipped.
        QTest::newRow("zero intervals are passed over")
            << Size(640, 480) << QVector<CameraMode_t>{Mode(640, 480, {Interval(0, 30), Interval(1, 0), Fps(30)})}
            << Size(640, 480) << Fps(30);
        // When no interval of a size is usable, the size is still chosen and the interval is
        // reported as 0/0.
        QTest::newRow("size without a usable interval")
            << Size(640, 480) << QVector<CameraMode_t>{Mode(640, 480, {Interval(0, 0)})}
            << Size(640, 480) << Interval(0, 0);
        // 65536 pixels wider squares to exactly 2^32, which 32-bit arithmetic turns into 0.
        QTest::newRow("far larger size does not win by wrapping")
            << Size(640, 480) << QVector<CameraMode_t>{Mode(800, 600, {Fps(30)}), Mode(640 + 65536, 480, {Fps(30)})}
            << Size(800, 600) << Fps(30);
        // With no modes, both outputs are set to zeros, overwriting whatever the caller had put
        // there.
        QTest::newRow("no mode") << Size(640, 480) << QVector<CameraMode_t>{} << Size(0, 0) << Interval(0, 0);
    }

    void chooseMode()
    {
        QFETCH(CameraResolution_t, wanted);
        QFETCH(QVector<CameraMode_t>, modes);
        QFETCH(CameraResolution_t, size);
        QFETCH(CameraFrameInterval_t, interval);
        // Installed only to keep the function's debug output out of the test log.
        DebugLines lines;
        // The outputs are prefilled with values no row expects, so a row passes only if the
        // function wrote them.
        CameraResolution_t chosenSize = Size(1, 1);
        CameraFrameInterval_t chosenInterval = Interval(7, 7);
        CameraInfo::ChooseBestMjpegMode(modes, wanted, &chosenSize, &chosenInterval);
        QCOMPARE(chosenSize.width, size.width);
        QCOMPARE(chosenSize.height, size.height);
        QCOMPARE(chosenInterval.numerator, interval.numerator);
        QCOMPARE(chosenInterval.denominator, interval.denominator);
    }

    // Wanted 645x480: 640x480 costs 5² × 10 = 250, 800x600 costs 155² + 120² = 38425, 650x480
    // costs 5² = 25, and 640x490 costs (25 + 100) × 10 = 1250. The selection therefore moves only
    // once, to 650x480.
    void chooseModeWritesItsReasoning()
    {
        const QVector<CameraMode_t> modes = {
            Mode(640, 480, {Fps(30), Fps(15)}),
            Mode(800, 600, {Fps(30)}),
            Mode(650, 480, {Fps(30)}),
            Mode(640, 490, {Fps(15)}),
        };
        DebugLines lines;
        CameraResolution_t chosenSize;
        CameraFrameInterval_t chosenInterval;
        CameraInfo::ChooseBestMjpegMode(modes, Size(645, 480), &chosenSize, &chosenInterval);
        const QStringList expected = {
            "Detected frame rate  30  fps",
            "Detected frame rate  15  fps",
            "Found camera resolution  640  x  480  @  15  fps with error factor  250",
            "Selected resolution  640  x  480  @  15  fps",
            "Detected frame rate  30  fps",
            "Found camera resolution  800  x  600  @  30  fps with error factor  38425",
            "Detected frame rate  30  fps",
            "Found camera resolution  650  x  480  @  30  fps with error factor  25",
            "Selected resolution  650  x  480  @  30  fps as better candidate",
            "Detected frame rate  15  fps",
            "Found camera resolution  640  x  490  @  15  fps with error factor  1250",
        };
        QCOMPARE(lines.Lines(), expected);

        const QVector<CameraMode_t> tie = {Mode(650, 480, {Fps(30)}), Mode(640, 490, {Fps(15)})};
        // The second collector clears the shared list, so its last line belongs to the tie case
        // alone.
        DebugLines tieLines;
        CameraInfo::ChooseBestMjpegMode(tie, Size(640, 480), &chosenSize, &chosenInterval);
        // For 640x480 wanted, both sizes cost 100, so the lower frame rate breaks the tie.
        QCOMPARE(tieLines.Lines().last(), QString("Selected resolution  640  x  490  @  15  fps as better candidate "
                                                  "with lower frame rate"));
    }

    // Each message gives the path, then either the errno number and its text or a no-device note.
    void openFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("line");
        QTest::newRow("missing") << "/dev/video0" << "Cannot identify  /dev/video0 :  2 ,  No such file or directory";
        // The host's own devices stay out of reach: the path lies under the instrument root.
        QTest::newRow("host device") << "/dev/null" << "Cannot identify  /dev/null :  2 ,  No such file or directory";
        // A path that exists but is not a device fails with a no-device message.
        QTest::newRow("regular file") << "/opt/tarvell/video" << "/opt/tarvell/video  is no device";
        QTest::newRow("folder") << "/opt" << "/opt  is no device";
    }

    void openFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, line);
        TestRoot root;
        // Writes a regular file at /opt/tarvell/video within the test root.
        QVERIFY(root.WriteFile("/opt/tarvell/video", "not a camera"));
        DebugLines lines;
        int fd = -7;
        QVERIFY(!CameraInfo::OpenVideoDevice(path.toLocal8Bit().constData(), &fd));
        // A failed open leaves the caller's descriptor untouched.
        QCOMPARE(fd, -7);
        QCOMPARE(lines.Lines(), QStringList{line});

        CameraResolution_t wanted = Size(640, 480);
        CameraResolution_t chosenSize;
        CameraFrameInterval_t chosenInterval;
        // The full selection fails for the same paths.
        QVERIFY(!CameraInfo::SelectBestMjpegCameraSettings(path.toLocal8Bit().constData(), &wanted, &chosenSize,
                                                           &chosenInterval));
    }

    // Each null argument is refused, even though /dev/video0 in this root would open.
    void missingArgumentsFail()
    {
        TestRoot root;
        QVERIFY(QDir().mkpath(root.HostPath("/dev")));
        QVERIFY(QFile::link("/dev/null", root.HostPath("/dev/video0")));
        CameraResolution_t wanted = Size(640, 480);
        CameraResolution_t chosenSize;
        CameraFrameInterval_t chosenInterval;
        int fd = -1;
        QVERIFY(!CameraInfo::OpenVideoDevice(nullptr, &fd));
        QVERIFY(!CameraInfo::OpenVideoDevice("/dev/video0", nullptr));
        QVERIFY(!CameraInfo::SelectBestMjpegCameraSettings(nullptr, &wanted, &chosenSize, &chosenInterval));
        QVERIFY(!CameraInfo::SelectBestMjpegCameraSettings("/dev/video0", nullptr, &chosenSize, &chosenInterval));
        QVERIFY(!CameraInfo::SelectBestMjpegCameraSettings("/dev/video0", &wanted, nullptr, &chosenInterval));
        QVERIFY(!CameraInfo::SelectBestMjpegCameraSettings("/dev/video0", &wanted, &chosenSize, nullptr));
    }

    void deviceWithoutVideoModes()
    {
        // A character device that answers no Video4Linux2 query stands in for the camera.
        TestRoot root;
        QVERIFY(QDir().mkpath(root.HostPath("/dev")));
        QVERIFY(QFile::link("/dev/null", root.HostPath("/dev/video0")));

        int fd = -1;
        QVERIFY(CameraInfo::OpenVideoDevice("/dev/video0", &fd));
        QVERIFY(fd >= 0);
        // /dev/null answers no mode query, so enumeration returns nothing, and a descriptor of -1
        // also gives an empty list.
        QVERIFY(CameraInfo::EnumerateMjpegModes(fd).isEmpty());
        ::close(fd);
        QVERIFY(CameraInfo::EnumerateMjpegModes(-1).isEmpty());

        // Counted after the manual close, so an equal count afterwards shows that the selection
        // call closed the descriptor it opened.
        const int descriptorsBefore = OpenDescriptorCount();
        CameraResolution_t wanted = Size(640, 480);
        CameraResolution_t chosenSize = Size(320, 240);
        CameraFrameInterval_t chosenInterval = Fps(30);
        // This succeeds although no mode exists, writing a zero size and a zero interval over the
        // prefilled 320x240 at 30 fps.
        QVERIFY(CameraInfo::SelectBestMjpegCameraSettings("/dev/video0", &wanted, &chosenSize, &chosenInterval));
        QCOMPARE(chosenSize.width, 0u);
        QCOMPARE(chosenSize.height, 0u);
        QCOMPARE(chosenInterval.numerator, 0u);
        QCOMPARE(chosenInterval.denominator, 0u);
        QCOMPARE(OpenDescriptorCount(), descriptorsBefore);
    }
};

TARVELL_TEST_MAIN(TestCameraInfo)
#include "tst_camerainfo.moc"
