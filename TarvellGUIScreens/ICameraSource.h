#pragma once

#include "CameraFrameInterval_t.h"
#include "CameraResolution_t.h"

#include <QStringList>

#include <string>

// Where the alignment screen's camera preview gets its picture: the USB camera of the
// instrument, or a test pattern elsewhere. The source chooses the camera's mode, gives
// the first part of the preview pipeline (everything up to the camera's motion-JPEG
// stream) and resets the camera when the technician switches the preview off.
class ICameraSource
{
public:
    virtual ~ICameraSource() = default;

    // The motion-JPEG mode of the camera at that video node that comes nearest to the
    // wanted size (CameraInfo's choice). False when there is no camera there; true with
    // 0 x 0 when the camera offers no motion-JPEG size.
    virtual bool ChooseMode(const std::string& device, const CameraResolution_t& wanted, CameraResolution_t* size,
                            CameraFrameInterval_t* interval) = 0;

    // The pipeline's first part in GStreamer's launch syntax: the elements that deliver
    // the camera's motion-JPEG frames in that mode, ending with their caps or encoder and
    // without a closing "!".
    virtual std::string SourceDescription(const std::string& device, const CameraResolution_t& size,
                                          const CameraFrameInterval_t& interval) const = 0;

    // The GStreamer elements that first part is made of.
    virtual QStringList SourceElements() const = 0;

    // Resets the camera and finds its video node again: the node, or "/dev/video0" when
    // the camera cannot be found.
    virtual std::string RestartVideo() = 0;
};
