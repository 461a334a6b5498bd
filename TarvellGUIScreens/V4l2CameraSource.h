#pragma once

#include "ICameraSource.h"

#include <QByteArray>
#include <QString>

// The instrument's USB camera through Video4Linux2: its motion-JPEG modes, "v4l2src"
// for the picture, and the USB device reset with "v4l2-ctl --list-devices" to find the
// camera's node before and after it.
class V4l2CameraSource : public ICameraSource
{
public:
    // How long each listing of "v4l2-ctl" may take before the camera counts as not found.
    static constexpr int kListingWaitMs = 200;

    explicit V4l2CameraSource(int listingWaitMs = kListingWaitMs);

    bool ChooseMode(const std::string& device, const CameraResolution_t& wanted, CameraResolution_t* size,
                    CameraFrameInterval_t* interval) override;
    // "v4l2src  device=<node> blocksize=16384 !  image/jpeg,width=<w>,height=<h>,framerate=<fps>/1"
    // (the rate as the interval's denominator / numerator; the node under the stand-in
    // root off the instrument).
    std::string SourceDescription(const std::string& device, const CameraResolution_t& size,
                                  const CameraFrameInterval_t& interval) const override;
    QStringList SourceElements() const override;
    // Resets the camera only when the listing names a video node that is a character
    // device; the node listed afterwards, or "/dev/video0" whenever the listing is
    // missing, failing, late or names no video node.
    std::string RestartVideo() override;

protected:
    // Issues the USB device reset on the node (a path on this host) and gives the camera
    // time to come back. False when the node cannot be opened for writing.
    virtual bool ResetUsbDevice(const QByteArray& hostPath);

private:
    // The video node of "v4l2-ctl --list-devices", or empty when the program cannot be
    // run, fails, does not end in time or lists no video node.
    QString ListedVideoNode() const;

    const int m_listingWaitMs;
};
