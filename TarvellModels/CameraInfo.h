#pragma once

#include "CameraFrameInterval_t.h"
#include "CameraMode_t.h"
#include "CameraResolution_t.h"

#include <QVector>

#include <cstdint>

// Chooses the camera mode for the live preview of the alignment screen: the
// motion-JPEG frame size closest to the wanted one, preferring sizes at least as large
// as wanted, at a moderate frame rate.
class CameraInfo
{
public:
    CameraInfo() = delete;

    // Opens the Video4Linux2 device read-write and non-blocking and stores its descriptor.
    // False, with a debug line, when the path is missing, not a character device or
    // cannot be opened.
    static bool OpenVideoDevice(const char* path, int* fd);

    // How far the candidate size is from the wanted one: the sum of the squared
    // differences of width and height, ten times that when the candidate is narrower or
    // lower than wanted. Saturates at the largest unsigned 32-bit value.
    static uint32_t CalculateFrameSizeErrorFactor(const CameraResolution_t* wanted,
                                                  const CameraResolution_t* candidate);

    // Opens the device, lists its motion-JPEG modes, chooses the best one and closes the
    // device. False for a null argument or a device that cannot be opened. A device
    // without a discrete motion-JPEG size gives true with 0 x 0 and the interval 0 / 0.
    static bool SelectBestMjpegCameraSettings(const char* path, const CameraResolution_t* wanted,
                                              CameraResolution_t* chosenSize,
                                              CameraFrameInterval_t* chosenInterval);

    // The discrete frame sizes of every motion-JPEG capture format of an open device,
    // each with its discrete frame intervals, in the device's order. A descriptor that
    // answers no query gives an empty list.
    static QVector<CameraMode_t> EnumerateMjpegModes(int fd);

    // Chooses among the listed modes. Per size, the first interval is kept unless a later
    // one has a rate of at least 10 fps and lower than the kept rate; intervals with a
    // zero part are no rate at all and are passed over. The size with the lowest error
    // wins; an equal error wins only with a lower rate. No mode gives 0 x 0 and 0 / 0.
    // A null place for the choice throws ExceptionCodeBadArgument.
    static void ChooseBestMjpegMode(const QVector<CameraMode_t>& modes, const CameraResolution_t& wanted,
                                    CameraResolution_t* chosenSize, CameraFrameInterval_t* chosenInterval);
};
