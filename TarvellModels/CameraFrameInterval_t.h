#pragma once

#include <cstdint>

// The time between two camera frames, numerator / denominator seconds as Video4Linux2
// gives it: the frame rate is denominator / numerator frames per second.
struct CameraFrameInterval_t
{
    uint32_t numerator = 0;
    uint32_t denominator = 0;
};
