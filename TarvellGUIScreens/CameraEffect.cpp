#include "CameraEffect.h"

#include "TestPatternCameraSource.h"
#include "V4l2CameraSource.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gst/gst.h>

#include <atomic>

namespace
{
// Lets a frame on to the video sink only while fewer than the bound wait for the GUI
// thread. The sink hands every frame to the GUI thread in an event of its own; each frame
// let through is followed by a marker event of the gate's, so that the gate sees the GUI
// thread reach it. Lives in the GUI thread; asked from the streaming thread.
class FrameGate final : public QObject
{
public:
    explicit FrameGate(int most)
        : m_most(most)
    {
    }

    bool Admit()
    {
        if (m_waiting.load() >= m_most)
            return false;
        ++m_waiting;
        QCoreApplication::postEvent(this, new QEvent(MarkerType()));
        return true;
    }

    static GstPadProbeReturn Probe(GstPad*, GstPadProbeInfo*, gpointer gate)
    {
        return static_cast<FrameGate*>(gate)->Admit() ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
    }
    // When the pipeline lets go of the probe, from whichever thread.
    static void Release(gpointer gate) { static_cast<FrameGate*>(gate)->deleteLater(); }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != MarkerType())
            return QObject::event(event);
        --m_waiting;
        return true;
    }

private:
    static QEvent::Type MarkerType()
    {
        static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    const int m_most;
    std::atomic<int> m_waiting{0};
};
}

namespace DeviceEffects
{
EffectSlot<ICameraSource>& Camera()
{
    static EffectSlot<ICameraSource> slot([] { return std::make_unique<V4l2CameraSource>(); },
                                          [] { return std::make_unique<TestPatternCameraSource>(); });
    return slot;
}
}

int restartVideo(std::string* node)
{
    if (!node)
        return -1;
    *node = DeviceEffects::Camera().Get().RestartVideo();
    return 0;
}

std::string CameraPipelineDescription(const ICameraSource& source, const std::string& device,
                                      const CameraResolution_t& size, const CameraFrameInterval_t& interval)
{
    // The colour converter drops no frame for quality of service: the picture is for
    // aiming, and a late frame is better than none.
    return source.SourceDescription(device, size, interval) + " ! " + " jpegdec !  " + "videoconvert qos=false ";
}

QStringList CameraPipelineElements(const ICameraSource& source)
{
    return source.SourceElements() + QStringList{QStringLiteral("jpegdec"), QStringLiteral("videoconvert"),
                                                 QStringLiteral("qt5videosink")};
}

void BoundCameraFramesWaiting(GstElement* sink, unsigned frames)
{
    GstPad* pad = sink ? gst_element_get_static_pad(sink, "sink") : nullptr;
    if (!pad)
        return;
    // The sink keeps no copy of the last frame for anyone to ask for.
    g_object_set(sink, "enable-last-sample", FALSE, nullptr);
    auto* gate = new FrameGate(int(frames));
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &FrameGate::Probe, gate, &FrameGate::Release);
    gst_object_unref(pad);
}

void DropCameraBusMessages(GstElement* pipeline)
{
    GstBus* bus = pipeline ? gst_element_get_bus(pipeline) : nullptr;
    if (!bus)
        return;
    // A handler that drops a message releases it itself.
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* message, gpointer) {
            gst_message_unref(message);
            return GST_BUS_DROP;
        },
        nullptr, nullptr);
    gst_object_unref(bus);
}
