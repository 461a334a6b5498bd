#include "V4l2CameraSource.h"

#include "CameraDeviceListing.h"
#include "CameraInfo.h"
#include "DevicePath.h"

#include <QDebug>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char kDefaultNode[] = "/dev/video0";

// The camera needs this long after a reset before it is listed again.
constexpr unsigned long kResetSettleMs = 200;

bool IsCharacterDevice(const QByteArray& hostPath)
{
    struct stat status = {};
    return ::stat(hostPath.constData(), &status) == 0 && S_ISCHR(status.st_mode);
}
}

V4l2CameraSource::V4l2CameraSource(int listingWaitMs)
    : m_listingWaitMs(listingWaitMs)
{
}

bool V4l2CameraSource::ChooseMode(const std::string& device, const CameraResolution_t& wanted,
                                  CameraResolution_t* size, CameraFrameInterval_t* interval)
{
    return CameraInfo::SelectBestMjpegCameraSettings(device.c_str(), &wanted, size, interval);
}

std::string V4l2CameraSource::SourceDescription(const std::string& device, const CameraResolution_t& size,
                                                const CameraFrameInterval_t& interval) const
{
    // The camera's motion-JPEG frames as they come, read in 16 KiB blocks.
    const std::string node = DevicePath::Map(QString::fromStdString(device)).toStdString();
    return "v4l2src  device=" + node + " blocksize=16384 ! " + " image/jpeg,width=" + std::to_string(size.width) +
           ",height=" + std::to_string(size.height) + ",framerate=" + std::to_string(interval.denominator) + "/" +
           std::to_string(interval.numerator);
}

QStringList V4l2CameraSource::SourceElements() const
{
    return {QStringLiteral("v4l2src")};
}

QString V4l2CameraSource::ListedVideoNode() const
{
    QProcess listing;
    listing.start(QStringLiteral("v4l2-ctl"), {QStringLiteral("--list-devices")});
    // A program that is missing, hangs or fails tells nothing about the camera; the
    // destructor ends one still running.
    if (!listing.waitForFinished(m_listingWaitMs)) {
        qDebug() << "Camera listing not available:" << listing.errorString();
        return QString();
    }
    if (listing.exitStatus() != QProcess::NormalExit || listing.exitCode() != 0) {
        qDebug() << "Camera listing failed with status" << listing.exitCode();
        return QString();
    }
    return VideoNodeFromListing(listing.readAllStandardOutput());
}

std::string V4l2CameraSource::RestartVideo()
{
    const QString node = ListedVideoNode();
    // Only a video node is reset, never whatever else the listing ends with.
    if (node.isEmpty())
        return kDefaultNode;
    const QByteArray hostPath = DevicePath::Map(node).toLocal8Bit();
    if (!IsCharacterDevice(hostPath)) {
        qDebug() << "Listed camera node" << node << "is no device";
        return kDefaultNode;
    }
    if (!ResetUsbDevice(hostPath))
        return kDefaultNode;

    const QString after = ListedVideoNode();
    return after.isEmpty() ? std::string(kDefaultNode) : after.toStdString();
}

bool V4l2CameraSource::ResetUsbDevice(const QByteArray& hostPath)
{
    const int fd = ::open(hostPath.constData(), O_WRONLY | O_CLOEXEC);
    if (fd == -1) {
        qDebug() << "Cannot open camera node" << hostPath << "to reset it";
        return false;
    }
    // The camera re-enumerates; whether the request was taken shows in the next listing.
    (void)::ioctl(fd, USBDEVFS_RESET, 0);
    ::close(fd);
    QThread::msleep(kResetSettleMs);
    return true;
}
