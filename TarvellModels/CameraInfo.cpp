/*
 * Picks an MJPEG capture mode for a Video4Linux2 camera. The device is opened and checked to be a
 * character device. Its formats, discrete frame sizes and discrete frame intervals are listed into
 * CameraMode_t entries, then the descriptor is closed. The chosen mode is the one whose size is
 * nearest the wanted one, by a squared distance that counts ten times when the candidate is
 * smaller in either dimension; among equal distances the lower frame rate wins. Within each mode,
 * the interval used is the slowest one at or above 10 fps.
 */
#include "CameraInfo.h"

#include "DevicePath.h"
#include "ExceptionCodes.h"

#include <QByteArray>
#include <QDebug>
#include <QtGlobal>

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A video query, repeated when a signal interrupts it.
int VideoQuery(int fd, unsigned long request, void* argument)
{
    int result;
    do {
        result = ::ioctl(fd, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
}

QVector<CameraFrameInterval_t> DiscreteIntervals(int fd, uint32_t pixelFormat, uint32_t width, uint32_t height)
{
    QVector<CameraFrameInterval_t> intervals;
    // Indices are requested one by one until the driver rejects one, which ends the list; entries
    // of another type are skipped but do not stop the walk.
    for (uint32_t index = 0;; ++index) {
        v4l2_frmivalenum interval = {};
        interval.index = index;
        interval.pixel_format = pixelFormat;
        interval.width = width;
        interval.height = height;
        if (VideoQuery(fd, VIDIOC_ENUM_FRAMEINTERVALS, &interval) != 0)
            break;
        if (interval.type != V4L2_FRMIVAL_TYPE_DISCRETE)
            continue;
        CameraFrameInterval_t discrete;
        discrete.numerator = interval.discrete.numerator;
        discrete.denominator = interval.discrete.denominator;
        intervals.append(discrete);
    }
    return intervals;
}

QVector<CameraMode_t> DiscreteSizes(int fd, uint32_t pixelFormat)
{
    QVector<CameraMode_t> modes;
    for (uint32_t index = 0;; ++index) {
        v4l2_frmsizeenum size = {};
        size.index = index;
        size.pixel_format = pixelFormat;
        // Stepwise and continuous size ranges are skipped, so a camera that offers only those
        // contributes no MJPEG modes.
        if (VideoQuery(fd, VIDIOC_ENUM_FRAMESIZES, &size) != 0)
            break;
        if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE)
            continue;
        CameraMode_t mode;
        mode.resolution.width = size.discrete.width;
        mode.resolution.height = size.discrete.height;
        mode.intervals = DiscreteIntervals(fd, pixelFormat, mode.resolution.width, mode.resolution.height);
        modes.append(mode);
    }
    return modes;
}
}

bool CameraInfo::OpenVideoDevice(const char* path, int* fd)
{
    if (!path || !fd) {
        qDebug() << "Cannot open a video device without a path or a descriptor";
        return false;
    }
    // The file is checked and opened under the mapped path, while every message names the path as
    // it was given.
    const QByteArray hostPath = DevicePath::Map(path);

    struct stat status = {};
    if (::stat(hostPath.constData(), &status) == -1) {
        const int error = errno;
        qDebug() << "Cannot identify " << path << ": " << error << ", " << qPrintable(qt_error_string(error));
        return false;
    }
    // Only a character device is opened; a regular file or a folder at the path fails here.
    if (!S_ISCHR(status.st_mode)) {
        qDebug() << path << " is no device";
        return false;
    }
    // Non-blocking, so that opening does not wait on the device, and closed on exec; *fd is
    // written only on success.
    const int descriptor = ::open(hostPath.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor == -1) {
        const int error = errno;
        qDebug() << "Cannot open " << path << ": " << error << ", " << qPrintable(qt_error_string(error));
        return false;
    }
    *fd = descriptor;
    return true;
}

uint32_t CameraInfo::CalculateFrameSizeErrorFactor(const CameraResolution_t* wanted,
                                                   const CameraResolution_t* candidate)
{
    constexpr uint32_t worst = std::numeric_limits<uint32_t>::max();
    if (!wanted || !candidate)
        return worst;

    // The differences may be negative and their squares exceed 32 bits: work in 64 bits
    // and saturate, so that an extreme size never wraps round to a small error.
    const int64_t dw = int64_t(candidate->width) - int64_t(wanted->width);
    const int64_t dh = int64_t(candidate->height) - int64_t(wanted->height);
    const uint64_t distanceW = uint64_t(dw < 0 ? -dw : dw);
    const uint64_t distanceH = uint64_t(dh < 0 ? -dh : dh);
    const uint64_t squareW = distanceW * distanceW;
    const uint64_t squareH = distanceH * distanceH;
    if (squareW > worst || squareH > worst)
        return worst;
    uint64_t error = squareW + squareH;
    // Example: wanting 1280 x 720, a 1920 x 1080 candidate scores 640² + 360² = 539200, while 640
    // x 480 scores (409600 + 57600) × 10 = 4672000, so the larger size wins.
    if (candidate->width < wanted->width || candidate->height < wanted->height)
        error *= 10;
    return error > worst ? worst : uint32_t(error);
}

bool CameraInfo::SelectBestMjpegCameraSettings(const char* path, const CameraResolution_t* wanted,
                                               CameraResolution_t* chosenSize,
                                               CameraFrameInterval_t* chosenInterval)
{
    if (!path || !wanted || !chosenSize || !chosenInterval) {
        qDebug() << "Cannot select camera settings without a device, a wanted size and room for the choice";
        return false;
    }
    int fd = -1;
    if (!OpenVideoDevice(path, &fd))
        return false;
    // The descriptor is closed right after listing, before the choice is made. The call returns
    // true even when no MJPEG size was found.
    const QVector<CameraMode_t> modes = EnumerateMjpegModes(fd);
    ::close(fd);
    ChooseBestMjpegMode(modes, *wanted, chosenSize, chosenInterval);
    return true;
}

QVector<CameraMode_t> CameraInfo::EnumerateMjpegModes(int fd)
{
    QVector<CameraMode_t> modes;
    for (uint32_t index = 0;; ++index) {
        v4l2_fmtdesc format = {};
        format.index = index;
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (VideoQuery(fd, VIDIOC_ENUM_FMT, &format) != 0)
            break;
        // Only MJPEG formats contribute sizes; the sizes of every MJPEG entry are joined in the
        // order the driver lists them.
        if (format.pixelformat != V4L2_PIX_FMT_MJPEG)
            continue;
        modes += DiscreteSizes(fd, format.pixelformat);
    }
    return modes;
}

void CameraInfo::ChooseBestMjpegMode(const QVector<CameraMode_t>& modes, const CameraResolution_t& wanted,
                                     CameraResolution_t* chosenSize, CameraFrameInterval_t* chosenInterval)
{
    if (!chosenSize || !chosenInterval)
        throw ExceptionCodeBadArgument;

    CameraResolution_t bestSize;
    CameraFrameInterval_t bestInterval;
    uint32_t bestError = 0;
    float bestRate = 0.0f;

    for (const CameraMode_t& mode : modes) {
        // The slowest rate of at least 10 fps, unless the first one listed is already slower.
        CameraFrameInterval_t interval;
        float rate = 0.0f;
        bool haveInterval = false;
        for (const CameraFrameInterval_t& offered : mode.intervals) {
            // A zero part would make the rate undefined or infinite, so such an interval is
            // skipped. A mode with no usable interval keeps a 0 / 0 interval and a rate of 0.
            if (offered.numerator == 0 || offered.denominator == 0) {
                qDebug() << "Ignoring frame interval " << offered.numerator << " / " << offered.denominator;
                continue;
            }
            const float offeredRate = float(offered.denominator) / float(offered.numerator);
            qDebug() << "Detected frame rate " << offeredRate << " fps";
            // Example: offered rates of 30, 15 and 60 fps give 15. Offered rates of 5 then 30 stay
            // at 5, since only rates of at least 10 can replace the first.
            if (!haveInterval || (offeredRate >= 10.0f && offeredRate < rate)) {
                interval = offered;
                rate = offeredRate;
                haveInterval = true;
            }
        }

        const CameraResolution_t& size = mode.resolution;
        const uint32_t error = CalculateFrameSizeErrorFactor(&wanted, &size);
        qDebug() << "Found camera resolution " << size.width << " x " << size.height << " @ " << rate
                 << " fps with error factor " << error;

        const char* reason = nullptr;
        // While the best size still has a zero part, each mode is taken whatever its error. The
        // empty reason leaves the suffix out of the log.
        if (bestSize.width == 0 || bestSize.height == 0)
            reason = "";
        else if (error < bestError)
            reason = "as better candidate";
        else if (error == bestError && rate < bestRate)
            reason = "as better candidate with lower frame rate";
        if (!reason)
            continue;

        // All four best values change together, so the chosen interval always belongs to the
        // chosen size.
        bestSize = size;
        bestInterval = interval;
        bestRate = rate;
        bestError = error;
        if (*reason)
            qDebug() << "Selected resolution " << size.width << " x " << size.height << " @ " << rate << " fps"
                     << reason;
        else
            qDebug() << "Selected resolution " << size.width << " x " << size.height << " @ " << rate << " fps";
    }

    *chosenSize = bestSize;
    *chosenInterval = bestInterval;
}
