/*
 * Feeds the camera pipeline a GStreamer test pattern. ChooseMode picks from the mode list with
 * CameraInfo's MJPEG chooser, SourceDescription turns the chosen size and interval into a launch
 * string, and RestartVideo only counts the call.
 */
#include "TestPatternCameraSource.h"

#include "CameraInfo.h"

#include <QDebug>

namespace
{
CameraMode_t Mode(uint32_t width, uint32_t height, const QVector<uint32_t>& framesPerSecond)
{
    CameraMode_t mode;
    mode.resolution.width = width;
    mode.resolution.height = height;
    // Each rate becomes a frame interval of 1/rate seconds, so {30, 15} gives the intervals 1/30
    // and 1/15.
    for (uint32_t rate : framesPerSecond) {
        CameraFrameInterval_t interval;
        interval.numerator = 1;
        interval.denominator = rate;
        mode.intervals.append(interval);
    }
    return mode;
}
}

TestPatternCameraSource::TestPatternCameraSource()
    // As a common USB camera lists them; 15 fps is the slowest rate of at least 10 fps.
    : m_modes{Mode(640, 480, {30, 15}), Mode(800, 600, {30, 15}), Mode(1280, 720, {30, 15, 5})}
{
}

bool TestPatternCameraSource::ChooseMode(const std::string& device, const CameraResolution_t& wanted,
                                         CameraResolution_t* size, CameraFrameInterval_t* interval)
{
    if (!size || !interval)
        return false;
    if (!m_connected) {
        qDebug() << "Cannot identify" << device.c_str() << ": no camera";
        return false;
    }
    // Once both outputs are present and the camera is connected, the method returns true whatever
    // the chooser picks.
    CameraInfo::ChooseBestMjpegMode(m_modes, wanted, size, interval);
    return true;
}

std::string TestPatternCameraSource::SourceDescription(const std::string& /*device*/, const CameraResolution_t& size,
                                                       const CameraFrameInterval_t& interval) const
{
    std::string source = "videotestsrc is-live=true";
    if (!m_pattern.isEmpty())
        source += " pattern=" + m_pattern.toStdString();
    // The framerate is written as denominator/numerator, so an interval of 1/15 s becomes
    // "framerate=15/1".
    return source + " ! video/x-raw,width=" + std::to_string(size.width) + ",height=" + std::to_string(size.height) +
           ",framerate=" + std::to_string(interval.denominator) + "/" + std::to_string(interval.numerator) +
           " ! jpegenc";
}

QStringList TestPatternCameraSource::SourceElements() const
{
    return {QStringLiteral("videotestsrc"), QStringLiteral("jpegenc")};
}

std::string TestPatternCameraSource::RestartVideo()
{
    // The counter is atomic, so Resets can read it from another thread without a data race.
    ++m_resets;
    return "/dev/video0";
}
