#include "CameraEffect.h"

#include "TestPatternCameraSource.h"
#include "V4l2CameraSource.h"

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
