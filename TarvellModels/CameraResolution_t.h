#pragma once

#include <cstdint>

// A camera frame size in pixels.
struct CameraResolution_t
{
    uint32_t width = 0;
    uint32_t height = 0;
};
