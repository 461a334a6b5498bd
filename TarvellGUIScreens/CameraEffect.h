#pragma once

#include "EffectSlot.h"
#include "ICameraSource.h"

#include <QStringList>

#include <string>

namespace DeviceEffects
{
// The camera of the alignment screen's preview: the USB camera through Video4Linux2 on
// the instrument, a moving test pattern on every other host.
EffectSlot<ICameraSource>& Camera();
}

// Resets the camera and writes the video node it comes back as into *node ("/dev/video0"
// when it cannot be found). Gives 0, or -1 for a null node.
int restartVideo(std::string* node);

// The preview pipeline of a source in the chosen mode: the source's part, then the JPEG
// decoder and the colour converter, whose unlinked output the video sink takes.
std::string CameraPipelineDescription(const ICameraSource& source, const std::string& device,
                                      const CameraResolution_t& size, const CameraFrameInterval_t& interval);

// Every GStreamer element the preview of that source needs, the video sink included.
QStringList CameraPipelineElements(const ICameraSource& source);
