#pragma once

#include "CameraMode_t.h"
#include "ICameraSource.h"

#include <QByteArray>
#include <QVector>

#include <atomic>

// The camera of a development host or a test: GStreamer's moving test pattern, encoded to
// motion JPEG so that the preview decodes it as it decodes the instrument's camera. It
// offers a fixed list of modes (640 x 480, 800 x 600 and 1280 x 720), chosen among as
// the instrument's camera is, and its reset touches nothing.
class TestPatternCameraSource : public ICameraSource
{
public:
    TestPatternCameraSource();

    // A camera that is plugged in (the default) or not.
    void SetConnected(bool connected) { m_connected = connected; }
    // The modes the camera offers; an empty list is a camera without motion JPEG.
    void SetModes(const QVector<CameraMode_t>& modes) { m_modes = modes; }
    // The test pattern by its GStreamer nickname ("smpte", "ball", ...); empty is the
    // default colour bars.
    void SetPattern(const QByteArray& pattern) { m_pattern = pattern; }
    // How many resets were asked for.
    int Resets() const { return m_resets; }

    bool ChooseMode(const std::string& device, const CameraResolution_t& wanted, CameraResolution_t* size,
                    CameraFrameInterval_t* interval) override;
    // "videotestsrc is-live=true ! video/x-raw,width=<w>,height=<h>,framerate=<fps>/1 ! jpegenc"
    std::string SourceDescription(const std::string& device, const CameraResolution_t& size,
                                  const CameraFrameInterval_t& interval) const override;
    QStringList SourceElements() const override;
    // "/dev/video0".
    std::string RestartVideo() override;

private:
    bool m_connected = true;
    QVector<CameraMode_t> m_modes;
    QByteArray m_pattern;
    std::atomic<int> m_resets{0};
};
