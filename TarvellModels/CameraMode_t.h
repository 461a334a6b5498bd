#pragma once

#include "CameraFrameInterval_t.h"
#include "CameraResolution_t.h"

#include <QVector>

// One discrete motion-JPEG frame size offered by the camera, with its discrete frame
// intervals in the order the camera lists them.
struct CameraMode_t
{
    CameraResolution_t resolution;
    QVector<CameraFrameInterval_t> intervals;
};
