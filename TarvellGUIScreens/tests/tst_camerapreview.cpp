#include "AlignmentScreen.h"

#include "CameraEffect.h"
#include "CameraEnableButton.h"
#include "DevicePath.h"
#include "ExceptionCodes.h"
#include "GrabWidget.h"
#include "GstTestMain.h"
#include "GuiTestApplicationModel.h"
#include "IAnimationTimerProvider.h"
#include "PreferencesModel.h"
#include "RecordingReportManager.h"
#include "RecordingViewManager.h"
#include "SaveReportsCommand.h"
#include "SiteInformation.h"
#include "TarvellCommand.h"
#include "TestPatternCameraSource.h"
#include "V4l2CameraSource.h"
#include "ViewManager.h"
#include "VirtualHorizonOrientationView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGst/ElementFactory>
#include <QGst/Ui/VideoWidget>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

Q_DECLARE_METATYPE(CameraResolution_t)
Q_DECLARE_METATYPE(CameraMode_t)

namespace
{
class RecordingTickProvider : public IAnimationTimerProvider
{
public:
    void SubscribeForAnimationTimerTicks(IAnimationTimerRecipient* recipient) override { recipients.append(recipient); }
    void UnSubscribeFromAnimationTimerTicks(IAnimationTimerRecipient* recipient) override
    {
        if (!recipients.removeOne(recipient))
            throw ExceptionCodeBadArgument;
    }
    QList<IAnimationTimerRecipient*> recipients;
};

// The test pattern with one fault: a pipeline GStreamer refuses (the source properties
// of an older GStreamer, which 1.x does not know) or an element it lacks.
class FaultyCameraSource : public TestPatternCameraSource
{
public:
    enum Fault
    {
        RefusedDescription,
        MissingElement,
    };
    explicit FaultyCameraSource(Fault fault)
        : m_fault(fault)
    {
    }
    std::string SourceDescription(const std::string& device, const CameraResolution_t& size,
                                  const CameraFrameInterval_t& interval) const override
    {
        const std::string description = TestPatternCameraSource::SourceDescription(device, size, interval);
        if (m_fault != RefusedDescription)
            return description;
        return "videotestsrc is-live=true always-copy=false queue-size=1" +
               description.substr(std::string("videotestsrc is-live=true").size());
    }
    QStringList SourceElements() const override
    {
        QStringList elements = TestPatternCameraSource::SourceElements();
        if (m_fault == MissingElement)
            elements.append(QStringLiteral("tarvellnosuchsource"));
        return elements;
    }

private:
    const Fault m_fault;
};

// The instrument's camera source with the USB reset recorded instead of done.
class RecordingV4l2CameraSource : public V4l2CameraSource
{
public:
    using V4l2CameraSource::V4l2CameraSource;
    QList<QByteArray> resets;

protected:
    bool ResetUsbDevice(const QByteArray& hostPath) override
    {
        resets.append(hostPath);
        return true;
    }
};

// A report manager that keeps the screenshot the save captures, as the program's does.
class CapturingReportManager : public RecordingReportManager
{
public:
    explicit CapturingReportManager(IViewManager* views)
        : m_views(views)
    {
    }
    bool CaptureScreenshot() override
    {
        RecordingReportManager::CaptureScreenshot();
        std::unique_ptr<QImage> image(m_views->TakeScreenshot());
        screenshot = image ? *image : QImage();
        return image != nullptr;
    }
    QImage screenshot;

private:
    IViewManager* m_views;
};

CameraMode_t ModeOf(uint32_t width, uint32_t height, const QVector<uint32_t>& framesPerSecond)
{
    CameraMode_t mode;
    mode.resolution.width = width;
    mode.resolution.height = height;
    for (uint32_t rate : framesPerSecond)
        mode.intervals.append(CameraFrameInterval_t{1, rate});
    return mode;
}

// The alignment screen at 800 x 480 with a camera source installed, constructed but not
// yet shown.
struct CameraBench
{
    explicit CameraBench(ICameraSource* source)
        : camera(DeviceEffects::Camera(), source)
        , screen(nullptr)
    {
        model.viewManager = &views;
        views.current = Alignment;
        screen.resize(800, 480);
        screen.Construct(&model);
        screen.SetAnimationTimerProvider(&ticks);
    }
    ~CameraBench() { screen.Shutdown(); }

    // As the view manager shows it: the appearance, then the paints after which the
    // camera is set up.
    void Appear()
    {
        screen.ScreenWillAppear(&model);
        screen.show();
        screen.grab();
        screen.grab();
    }
    void Disappear()
    {
        screen.ScreenDidDisappear(&model);
        screen.hide();
    }
    QGst::Ui::VideoWidget* Video() const { return screen.findChild<QGst::Ui::VideoWidget*>(); }
    bool HorizonShown() const { return screen.findChild<VirtualHorizonOrientationView*>()->isVisibleTo(&screen); }
    // The pipeline that feeds the video widget, from the widget's sink.
    QGst::ElementPtr Pipeline() const
    {
        QGst::Ui::VideoWidget* video = Video();
        QGst::ElementPtr sink = video ? video->videoSink() : QGst::ElementPtr();
        return sink ? sink->parent().dynamicCast<QGst::Element>() : QGst::ElementPtr();
    }
    void TapCameraButton() { QTest::mouseClick(screen.findChild<CameraEnableButton*>(), Qt::LeftButton); }

    ScopedEffect<ICameraSource> camera;
    GuiTestApplicationModel model;
    RecordingViewManager views;
    RecordingTickProvider ticks;
    AlignmentScreen screen;
};

// Counts, from GStreamer's threads, the camera's frames that reach the JPEG decoder and
// the distinct frames the video sink receives: the frames the converter's pool has made.
class FrameCounter
{
public:
    FrameCounter(GstElement* pipeline, GstElement* sink)
    {
        GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
        GValue item = G_VALUE_INIT;
        while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
            auto* element = GST_ELEMENT(g_value_get_object(&item));
            GstElementFactory* factory = gst_element_get_factory(element);
            if (factory && g_str_equal(GST_OBJECT_NAME(factory), "jpegdec"))
                Watch(element, &FrameCounter::Arrived);
            g_value_reset(&item);
        }
        g_value_unset(&item);
        gst_iterator_free(elements);
        Watch(sink, &FrameCounter::Received);
    }
    ~FrameCounter()
    {
        for (const auto& [pad, probe] : m_probes) {
            gst_pad_remove_probe(pad, probe);
            gst_object_unref(pad);
        }
    }
    FrameCounter(const FrameCounter&) = delete;
    FrameCounter& operator=(const FrameCounter&) = delete;

    // Waits, without letting the GUI thread run, until the camera has delivered that many
    // frames more.
    bool WaitForCameraFrames(int more)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int wanted = m_arrived + more;
        return m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_arrived >= wanted; });
    }
    bool Watching() const { return m_probes.size() == 2; }
    int FramesMade()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_frames.size());
    }
    int FramesReceived()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    void Watch(GstElement* element, void (FrameCounter::*count)(GstBuffer*))
    {
        GstPad* pad = gst_element_get_static_pad(element, "sink");
        m_counts[pad] = count;
        m_probes.emplace_back(pad, gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &FrameCounter::Probe, this,
                                                     nullptr));
    }
    static GstPadProbeReturn Probe(GstPad* pad, GstPadProbeInfo* info, gpointer self)
    {
        auto* counter = static_cast<FrameCounter*>(self);
        (counter->*counter->m_counts.at(pad))(GST_PAD_PROBE_INFO_BUFFER(info));
        return GST_PAD_PROBE_OK;
    }
    void Arrived(GstBuffer*)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_arrived;
        m_changed.notify_all();
    }
    void Received(GstBuffer* buffer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_received;
        m_frames.insert(buffer);
    }

    std::map<GstPad*, void (FrameCounter::*)(GstBuffer*)> m_counts;
    std::vector<std::pair<GstPad*, gulong>> m_probes;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrived = 0;
    int m_received = 0;
    std::set<GstBuffer*> m_frames;
};

// The state a pipeline settles in (a live source's changes complete on its own threads).
QGst::State SettledState(const QGst::ElementPtr& pipeline)
{
    QGst::State state = QGst::StateVoidPending;
    QGst::State pending = QGst::StateVoidPending;
    pipeline->getState(&state, &pending, QGst::ClockTime::fromSeconds(10));
    return state;
}

// The colour bars of the test pattern where the screen shows the camera's 800 x 600
// picture, its top left corner at `origin` in the image: the upper two thirds hold seven
// bars (grey, yellow, cyan, green, magenta, red, blue). The row probed lies between the
// tiles and the cross-hairs; the green bar lies under the vertical cross-hair.
bool ShowsColourBars(const QImage& image, QPoint origin = QPoint())
{
    if (image.isNull())
        return false;
    const int y = origin.y() + 140;
    struct Bar
    {
        int index;
        bool red, green, blue;
    };
    const Bar bars[] = {{1, true, true, false}, {2, false, true, true}, {4, true, false, true},
                        {5, true, false, false}, {6, false, false, true}};
    for (const Bar& bar : bars) {
        const int x = origin.x() + 110 + int((bar.index + 0.5) * 690 / 7);
        const QColor colour = image.pixelColor(x, y);
        auto matches = [](int channel, bool lit) { return lit ? channel > 150 : channel < 80; };
        if (!matches(colour.red(), bar.red) || !matches(colour.green(), bar.green) || !matches(colour.blue(), bar.blue))
            return false;
    }
    return true;
}

// A stand-in "v4l2-ctl" on the search path: it prints `first` on its first run and
// `later` on every other, with the exit status given, after sleeping `delaySeconds`.
class FakeListingProgram
{
public:
    FakeListingProgram()
        : m_oldPath(qgetenv("PATH"))
    {
    }
    ~FakeListingProgram() { qputenv("PATH", m_oldPath); }

    bool Install(const QByteArray& first, const QByteArray& later, int exitStatus, int delaySeconds)
    {
        const QDir dir(m_dir.path());
        QFile firstFile(dir.filePath("first")), laterFile(dir.filePath("later"));
        if (!firstFile.open(QIODevice::WriteOnly) || firstFile.write(first) != first.size() ||
            !laterFile.open(QIODevice::WriteOnly) || laterFile.write(later) != later.size())
            return false;
        const QByteArray script = "#!/bin/sh\n"
                                  "cd \"$(dirname \"$0\")\"\n"
                                  "[ \"$1\" = --list-devices ] || exit 2\n"
                                  "sleep " + QByteArray::number(delaySeconds) + "\n"
                                  "if [ -e ran ]; then cat later; else touch ran; cat first; fi\n"
                                  "exit " + QByteArray::number(exitStatus) + "\n";
        QFile program(dir.filePath("v4l2-ctl"));
        if (!program.open(QIODevice::WriteOnly) || program.write(script) != script.size())
            return false;
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
        return true;
    }
    // No "v4l2-ctl" anywhere on the search path.
    void Remove() { qputenv("PATH", QFile::encodeName(m_dir.path() + QStringLiteral("/none"))); }

private:
    QTemporaryDir m_dir;
    const QByteArray m_oldPath;
};
}

class TestCameraPreview : public QObject
{
    Q_OBJECT

private slots:
    void PipelineDescriptions_data();
    void PipelineDescriptions();
    void ResetOnlyAListedVideoDevice_data();
    void ResetOnlyAListedVideoDevice();
    void TestPatternShowsWithTheHorizonHidden();
    void SwitchingOffAndOnKeepsOnePipeline();
    void LeavingPausesAndComingBackPlays();
    void ComingAndGoingLeavesNothingOnTheBus();
    void NoCameraModeKeepsTheHorizon_data();
    void NoCameraModeKeepsTheHorizon();
    void FailedPipelineIsLoggedAndDropped_data();
    void FailedPipelineIsLoggedAndDropped();
    void VideoFillsTheCameraArea_data();
    void VideoFillsTheCameraArea();
    void ShutdownStopsTheStream();
    void DestroyingTheScreenStopsTheStream();
    void SavedScreenshotShowsThePattern();
    void ALaggingScreenHoldsABoundedNumberOfFrames();
};

void TestCameraPreview::PipelineDescriptions_data()
{
    QTest::addColumn<bool>("instrument");
    QTest::addColumn<bool>("underRoot");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("elements");
    const QStringList v4l2Elements{"v4l2src", "jpegdec", "videoconvert", "qt5videosink"};
    QTest::newRow("instrument") << true << false
                                << "v4l2src  device=/dev/video0 blocksize=16384 !  "
                                   "image/jpeg,width=800,height=600,framerate=30/1 !  jpegdec !  videoconvert qos=false "
                                << v4l2Elements;
    QTest::newRow("instrument's camera under a stand-in root")
        << true << true
        << "v4l2src  device=" + DevicePath::Map(QStringLiteral("/dev/video0")) +
               " blocksize=16384 !  image/jpeg,width=800,height=600,framerate=30/1 !  jpegdec !  videoconvert qos=false "
        << v4l2Elements;
    QTest::newRow("test pattern") << false << true
                                  << "videotestsrc is-live=true ! video/x-raw,width=800,height=600,framerate=30/1 ! "
                                     "jpegenc !  jpegdec !  videoconvert qos=false "
                                  << QStringList{"videotestsrc", "jpegenc", "jpegdec", "videoconvert", "qt5videosink"};
}

void TestCameraPreview::PipelineDescriptions()
{
    QFETCH(bool, instrument);
    QFETCH(bool, underRoot);
    QFETCH(QString, description);
    QFETCH(QStringList, elements);
    // The instrument itself has no stand-in root.
    const QByteArray root = qgetenv("TARVELL_ROOT");
    if (!underRoot)
        qunsetenv("TARVELL_ROOT");
    V4l2CameraSource v4l2;
    TestPatternCameraSource pattern;
    const ICameraSource& source = instrument ? static_cast<ICameraSource&>(v4l2) : pattern;
    const CameraResolution_t size{800, 600};
    const CameraFrameInterval_t interval{1, 30};
    const QString made = QString::fromStdString(CameraPipelineDescription(source, "/dev/video0", size, interval));
    qputenv("TARVELL_ROOT", root);
    QCOMPARE(made, description);
    QCOMPARE(CameraPipelineElements(source), elements);
    // Every element is there, and GStreamer takes the test pattern's pipeline.
    for (const QString& element : elements) {
        if (element != QLatin1String("v4l2src"))
            QVERIFY2(QGst::ElementFactory::find(element), qPrintable(element));
    }
    if (!instrument)
        QVERIFY(QGst::Bin::fromDescription(description));
}

void TestCameraPreview::ResetOnlyAListedVideoDevice_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("later");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<int>("delaySeconds");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("reset");
    QTest::addColumn<QString>("node");

    const QByteArray usual("USB Camera (usb-ci_hdrc.1-1):\n\t/dev/video2\n\n");
    QTest::newRow("camera listed") << usual << usual << 0 << 0 << true << "/dev/video2" << "/dev/video2";
    QTest::newRow("camera comes back as another node")
        << usual << QByteArray("USB Camera (usb-ci_hdrc.1-1):\n\t/dev/video3\n") << 0 << 0 << true << "/dev/video2"
        << "/dev/video3";
    QTest::newRow("camera gone after the reset")
        << usual << QByteArray("Cannot open device /dev/video2, exiting.\n") << 0 << 0 << true << "/dev/video2"
        << "/dev/video0";
    // The last line names no video node: nothing is reset.
    QTest::newRow("no video node") << QByteArray("Cannot open device /dev/media0\nsomething else\n")
                                   << usual << 0 << 0 << true << "" << "/dev/video0";
    QTest::newRow("listed node is no device")
        << QByteArray("cam:\n\t/dev/video4\n") << usual << 0 << 0 << true << "" << "/dev/video0";
    QTest::newRow("listed node missing") << QByteArray("cam:\n\t/dev/video5\n") << usual << 0 << 0 << true << ""
                                         << "/dev/video0";
    QTest::newRow("listing fails") << usual << usual << 1 << 0 << true << "" << "/dev/video0";
    QTest::newRow("listing garbled") << QByteArray("\x01\xff/dev/vid\0eo2\n", 15) << usual << 0 << 0 << true << ""
                                     << "/dev/video0";
    QTest::newRow("listing late") << usual << usual << 0 << 10 << true << "" << "/dev/video0";
    QTest::newRow("no v4l2-ctl") << usual << usual << 0 << 0 << false << "" << "/dev/video0";
}

void TestCameraPreview::ResetOnlyAListedVideoDevice()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, later);
    QFETCH(int, exitStatus);
    QFETCH(int, delaySeconds);
    QFETCH(bool, installed);
    QFETCH(QString, reset);
    QFETCH(QString, node);

    // Under the root: video2 is a character device, video4 a plain file, video5 missing.
    const QString dev = DevicePath::Map(QStringLiteral("/dev"));
    QVERIFY(QDir().mkpath(dev));
    QFile::remove(dev + "/video2");
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), dev + "/video2"));
    QFile plain(dev + "/video4");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    FakeListingProgram program;
    QVERIFY(program.Install(first, later, exitStatus, delaySeconds));
    if (!installed)
        program.Remove();
    // A late listing is given up after the instrument's 200 ms; the others may take as
    // long as a loaded machine needs.
    RecordingV4l2CameraSource source(delaySeconds > 0 ? V4l2CameraSource::kListingWaitMs : 30000);
    ScopedEffect<ICameraSource> camera(DeviceEffects::Camera(), &source);

    std::string found = "/dev/video9";
    QCOMPARE(restartVideo(&found), 0);
    QCOMPARE(QString::fromStdString(found), node);
    const QList<QByteArray> expected = reset.isEmpty() ? QList<QByteArray>()
                                                       : QList<QByteArray>{DevicePath::Map(reset).toLocal8Bit()};
    QCOMPARE(source.resets, expected);
    QCOMPARE(restartVideo(nullptr), -1);
}

void TestCameraPreview::TestPatternShowsWithTheHorizonHidden()
{
    TestPatternCameraSource source;
    CameraBench bench(&source);
    bench.Appear();
    QVERIFY(bench.Video());
    QVERIFY(bench.Video()->isVisibleTo(&bench.screen));
    QVERIFY(!bench.HorizonShown());
    QCOMPARE(SettledState(bench.Pipeline()), QGst::StatePlaying);
    // The picture lies under the tiles, the panels and the overlay.
    QWidget* bottom = nullptr;
    for (QObject* child : bench.screen.children()) {
        if ((bottom = qobject_cast<QWidget*>(child)))
            break;
    }
    QCOMPARE(bottom, static_cast<QWidget*>(bench.Video()));
    QTRY_VERIFY_WITH_TIMEOUT(ShowsColourBars(bench.screen.grab().toImage()), 20000);
    QVERIFY(ShowsColourBars(GrabWidget(&bench.screen, QStringLiteral("camera-pattern"), true)));
    QVERIFY(bench.model.log.errors.isEmpty());
}

void TestCameraPreview::SwitchingOffAndOnKeepsOnePipeline()
{
    TestPatternCameraSource source;
    CameraBench bench(&source);
    bench.model.preferences->GetCameraDeviceSetting()->SetValue(QStringLiteral("/dev/video5"));
    bench.Appear();
    const QGst::ElementPtr pipeline = bench.Pipeline();
    QVERIFY(pipeline);

    // Off: the horizon in the camera area, the stream stopped, the camera reset once and
    // its node stored.
    bench.TapCameraButton();
    QVERIFY(!bench.model.preferences->GetCameraEnabledSetting()->GetValue());
    QVERIFY(bench.HorizonShown());
    QVERIFY(!bench.Video()->isVisibleTo(&bench.screen));
    QCOMPARE(SettledState(pipeline), QGst::StateNull);
    QCOMPARE(source.Resets(), 1);
    QCOMPARE(bench.model.preferences->GetCameraDeviceSetting()->GetValue(), QStringLiteral("/dev/video0"));
    const QImage horizon = GrabWidget(&bench.screen, QStringLiteral("camera-horizon"), true);
    QVERIFY(!ShowsColourBars(horizon));

    // Leaving and coming back with the camera off keeps the camera closed; each set-up
    // of the screen resets it.
    bench.Disappear();
    QCOMPARE(SettledState(pipeline), QGst::StateNull);
    bench.Appear();
    QVERIFY(bench.HorizonShown());
    QCOMPARE(SettledState(pipeline), QGst::StateNull);
    QCOMPARE(source.Resets(), 2);

    // On again: the same pipeline plays.
    bench.TapCameraButton();
    QVERIFY(bench.model.preferences->GetCameraEnabledSetting()->GetValue());
    QVERIFY(!bench.HorizonShown());
    QVERIFY(bench.Video()->isVisibleTo(&bench.screen));
    QCOMPARE(bench.screen.findChildren<QGst::Ui::VideoWidget*>().size(), 1);
    QCOMPARE(bench.Pipeline(), pipeline);
    QCOMPARE(SettledState(pipeline), QGst::StatePlaying);
    QCOMPARE(source.Resets(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(ShowsColourBars(bench.screen.grab().toImage()), 20000);
}

void TestCameraPreview::LeavingPausesAndComingBackPlays()
{
    TestPatternCameraSource source;
    CameraBench bench(&source);
    bench.Appear();
    const QGst::ElementPtr pipeline = bench.Pipeline();
    QVERIFY(pipeline);
    QCOMPARE(SettledState(pipeline), QGst::StatePlaying);

    bench.Disappear();
    QCOMPARE(SettledState(pipeline), QGst::StatePaused);

    // Back: the picture area is cleared, and the second paint resumes the stream.
    bench.screen.ScreenWillAppear(&bench.model);
    QVERIFY(!bench.Video()->isVisibleTo(&bench.screen));
    QVERIFY(!bench.HorizonShown());
    bench.screen.show();
    bench.screen.grab();
    bench.screen.grab();
    QVERIFY(bench.Video()->isVisibleTo(&bench.screen));
    QCOMPARE(bench.Pipeline(), pipeline);
    QCOMPARE(SettledState(pipeline), QGst::StatePlaying);
    QCOMPARE(source.Resets(), 0);
}

// The screen comes and goes with every save and every visit to the reports; nothing reads
// the pipeline's bus, so whatever is posted there must not stay.
void TestCameraPreview::ComingAndGoingLeavesNothingOnTheBus()
{
    TestPatternCameraSource source;
    CameraBench bench(&source);
    bench.Appear();
    const QGst::ElementPtr pipeline = bench.Pipeline();
    QVERIFY(pipeline);
    QCOMPARE(SettledState(pipeline), QGst::StatePlaying);
    // Each message holds the element that posted it: one kept anywhere holds the pipeline.
    auto* element = GST_ELEMENT(static_cast<GstElement*>(pipeline));
    auto referencesNow = [element] { return int(GST_OBJECT_REFCOUNT_VALUE(element)); };
    // A streaming thread or a message on its way holds the pipeline for a moment: the
    // pipeline's own references are the fewest seen while it plays.
    int references = referencesNow();
    QElapsedTimer watching;
    watching.start();
    while (watching.elapsed() < 300) {
        QTest::qWait(10);
        references = std::min(references, referencesNow());
    }
    for (int visit = 0; visit < 5; ++visit) {
        bench.Disappear();
        QCOMPARE(SettledState(pipeline), QGst::StatePaused);
        bench.Appear();
        QTRY_COMPARE_WITH_TIMEOUT(SettledState(pipeline), QGst::StatePlaying, 10000);
    }
    GstBus* bus = gst_element_get_bus(element);
    QVERIFY(bus);
    int waiting = 0;
    while (GstMessage* message = gst_bus_pop(bus)) {
        gst_message_unref(message);
        ++waiting;
    }
    gst_object_unref(bus);
    QCOMPARE(waiting, 0);
    // A message kept anywhere would hold the pipeline for good.
    QTRY_VERIFY_WITH_TIMEOUT(referencesNow() <= references, 5000);
}

void TestCameraPreview::NoCameraModeKeepsTheHorizon_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QVector<CameraMode_t>>("modes");
    QTest::newRow("no camera") << false << QVector<CameraMode_t>{ModeOf(640, 480, {30})};
    QTest::newRow("no motion-JPEG size") << true << QVector<CameraMode_t>{};
    QTest::newRow("a size without a frame rate") << true << QVector<CameraMode_t>{ModeOf(640, 480, {})};
}

void TestCameraPreview::NoCameraModeKeepsTheHorizon()
{
    QFETCH(bool, connected);
    QFETCH(QVector<CameraMode_t>, modes);
    TestPatternCameraSource source;
    source.SetConnected(connected);
    source.SetModes(modes);
    CameraBench bench(&source);
    bench.Appear();
    QVERIFY(!bench.Video());
    QVERIFY(bench.HorizonShown());
    QVERIFY(bench.model.log.errors.isEmpty());

    // Another appearance tries again, with the same outcome.
    bench.Disappear();
    bench.Appear();
    QVERIFY(!bench.Video());
    QVERIFY(bench.HorizonShown());
}

void TestCameraPreview::FailedPipelineIsLoggedAndDropped_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("refused description") << int(FaultyCameraSource::RefusedDescription);
    QTest::newRow("missing element") << int(FaultyCameraSource::MissingElement);
}

void TestCameraPreview::FailedPipelineIsLoggedAndDropped()
{
    QFETCH(int, fault);
    FaultyCameraSource source(static_cast<FaultyCameraSource::Fault>(fault));
    CameraBench bench(&source);
    bench.Appear();
    QCOMPARE(bench.model.log.errors.size(), 1);
    QVERIFY(bench.model.log.errors.first().message.startsWith(QLatin1String("Camera preview: ")));
    QVERIFY(bench.HorizonShown());
    QVERIFY(!bench.Video());

    // Nothing half-built is resumed: the next set-up tries again, and fails again.
    bench.Disappear();
    bench.Appear();
    QVERIFY(bench.HorizonShown());
    QVERIFY(!bench.Video());
    QCOMPARE(bench.model.log.errors.size(), 2);
}

void TestCameraPreview::VideoFillsTheCameraArea_data()
{
    QTest::addColumn<CameraResolution_t>("mode");
    QTest::addColumn<QRect>("geometry");
    // Narrower than the area: cropped above and below; wider: cropped left and right.
    QTest::newRow("640 x 480") << CameraResolution_t{640, 480} << QRect(110, -26, 690, 517);
    QTest::newRow("1280 x 720") << CameraResolution_t{1280, 720} << QRect(68, 15, 773, 435);
}

void TestCameraPreview::VideoFillsTheCameraArea()
{
    QFETCH(CameraResolution_t, mode);
    QFETCH(QRect, geometry);
    TestPatternCameraSource source;
    source.SetModes({ModeOf(mode.width, mode.height, {30})});
    CameraBench bench(&source);
    bench.Appear();
    QVERIFY(bench.Video());
    QCOMPARE(bench.Video()->geometry(), geometry);
    // The screen's own layout keeps it there.
    bench.screen.resize(800, 481);
    bench.screen.resize(800, 480);
    QCOMPARE(bench.Video()->geometry(), geometry);
}

void TestCameraPreview::ShutdownStopsTheStream()
{
    TestPatternCameraSource source;
    QGst::ElementPtr pipeline;
    {
        CameraBench bench(&source);
        bench.Appear();
        pipeline = bench.Pipeline();
        QVERIFY(pipeline);
        QCOMPARE(SettledState(pipeline), QGst::StatePlaying);
        bench.screen.Shutdown();
        // No streaming thread feeds the video widget once the screen is shut down.
        QCOMPARE(pipeline->currentState(), QGst::StateNull);
        QCOMPARE(pipeline->pendingState(), QGst::StateVoidPending);
    }
    QCOMPARE(pipeline->currentState(), QGst::StateNull);
}

void TestCameraPreview::DestroyingTheScreenStopsTheStream()
{
    TestPatternCameraSource source;
    ScopedEffect<ICameraSource> camera(DeviceEffects::Camera(), &source);
    GuiTestApplicationModel model;
    QGst::ElementPtr pipeline;
    {
        AlignmentScreen screen(nullptr);
        screen.resize(800, 480);
        screen.Construct(&model);
        screen.ScreenWillAppear(&model);
        screen.show();
        screen.grab();
        screen.grab();
        auto* video = screen.findChild<QGst::Ui::VideoWidget*>();
        QVERIFY(video);
        pipeline = video->videoSink()->parent().dynamicCast<QGst::Element>();
        QCOMPARE(SettledState(pipeline), QGst::StatePlaying);
        // Gone while streaming, without a shutdown.
    }
    QCOMPARE(pipeline->currentState(), QGst::StateNull);
}

void TestCameraPreview::SavedScreenshotShowsThePattern()
{
    TestPatternCameraSource source;
    ScopedEffect<ICameraSource> camera(DeviceEffects::Camera(), &source);
    GuiTestApplicationModel model;
    ViewManager views;
    CapturingReportManager reports(&views);
    SaveReportsCommand save;
    SiteInformation site(QStringLiteral("TVL-1"), QStringLiteral("A"), QStringLiteral("2"), 120.0f, 2.0f, 0.0f);
    model.viewManager = &views;
    model.tickProvider = &views;
    model.reportManager = &reports;
    model.commands.insert(SaveReports, &save);
    model.aligner.SetSiteInformation(&site);
    model.orientation.orientation.UpdateOrientation(120.0f, 2.0f, 0.0f);
    model.gps.geolocation.UpdateGeolocation(45.0, 7.0, 300.0);
    save.Construct(&model);
    views.Construct(&model);
    views.Show();
    views.PresentScreen(Alignment);
    auto window = [&views] { return std::unique_ptr<QImage>(views.TakeFullScreenshot()); };
    QTRY_VERIFY_WITH_TIMEOUT(ShowsColourBars(*window()), 20000);

    save.Enable();
    QVERIFY(save.IsEnabled());
    QSignalSpy finished(&save, &Command::ExecuteFinished);
    int outcome = -1;
    connect(&save, &Command::ExecuteFinished, this,
            [&outcome](TarvellCommand, Tarvell_ExecuteResult result) { outcome = result; });
    save.Execute();
    QVERIFY(finished.wait(10000));
    QCOMPARE(outcome, int(ExecuteResultSuccess));
    // The screenshot leaves out the menu column.
    QCOMPARE(reports.screenshot.size(), QSize(690, 480));
    QVERIFY(ShowsColourBars(reports.screenshot, QPoint(-110, 0)));
    views.Shutdown();
}

// While the GUI thread is busy (a save, a long redraw), every frame the sink receives waits
// in an event until the thread shows it, and the converter's pool makes a new frame
// (1.92 MB) for each. However long the wait, the preview holds no more than its bound of
// frames; the camera's later ones are dropped. Stopping the preview then does not hang,
// and once the GUI thread runs again the picture moves on.
void TestCameraPreview::ALaggingScreenHoldsABoundedNumberOfFrames()
{
    TestPatternCameraSource source;
    CameraBench bench(&source);
    bench.Appear();
    QGst::ElementPtr pipeline = bench.Pipeline();
    QVERIFY(pipeline);
    QCOMPARE(SettledState(pipeline), QGst::StatePlaying);
    FrameCounter frames(GST_ELEMENT(static_cast<GstElement*>(pipeline)),
                        GST_ELEMENT(static_cast<GstElement*>(bench.Video()->videoSink())));
    QVERIFY(frames.Watching());

    // Two seconds of the camera's frames without the GUI thread showing any.
    QVERIFY(frames.WaitForCameraFrames(30));
    const int made = frames.FramesMade();
    QVERIFY2(made >= 1 && made <= int(kCameraFramesHeld),
             qPrintable(QStringLiteral("%1 frames made, at most %2 wanted").arg(made).arg(kCameraFramesHeld)));
    QVERIFY(frames.FramesReceived() <= int(kCameraFramesWaiting) + 1);

    // The GUI thread shows what waited, and the sink takes frames again.
    const int received = frames.FramesReceived();
    QTRY_VERIFY_WITH_TIMEOUT(frames.FramesReceived() > received + 5, 20000);
    QVERIFY(frames.FramesMade() <= int(kCameraFramesHeld));

    QVERIFY(frames.WaitForCameraFrames(15));
    pipeline->setState(QGst::StateNull);
    QCOMPARE(SettledState(pipeline), QGst::StateNull);
}

TARVELL_GST_GUI_TEST_MAIN(TestCameraPreview)
#include "tst_camerapreview.moc"
