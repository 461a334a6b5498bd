#pragma once

#include "EffectSlot.h"
#include "ICameraSource.h"

#include <QStringList>

#include <string>

typedef struct _GstElement GstElement;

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

// How many decoded frames may wait for the GUI thread to show them.
constexpr unsigned kCameraFramesWaiting = 2;
// The most frames the preview holds then: those waiting, one whose turn has just come, the
// one on screen and the one being converted (each 1.92 MB at 800 x 600).
constexpr unsigned kCameraFramesHeld = kCameraFramesWaiting + 3;

// Bounds the frames that wait for the GUI thread before this video sink. The sink hands
// each frame to the GUI thread in an event; while the thread is busy (a save, a report),
// the events pile up, and the colour converter's pool, which the sink leaves unsized,
// makes a new frame for every one of them and keeps it until the pipeline stops. With the
// bound, frames beyond it are dropped before the sink, and the pool stays at a few frames.
// The converter is never made to wait for a free frame: the GUI thread, which would free
// it, may itself be stopping the pipeline.
void BoundCameraFramesWaiting(GstElement* sink, unsigned frames);

// Drops every message posted on the pipeline's bus as it is posted. Nothing here reads
// that bus, and a bus keeps what it is given until it is read: each time the screen left
// and came back, the pause and the resume left some twenty messages behind, 7 KB in all,
// each holding the element that posted it, for as long as the program ran. The pipeline empties its bus only when it
// stops, which the preview does only when the camera is switched off.
void DropCameraBusMessages(GstElement* pipeline);
