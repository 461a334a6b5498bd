#include "HeadingRing.h"

#include <cmath>

namespace
{
constexpr double Pi = 3.141592653589793;
}

double HeadingRing::add(double heading)
{
    m_headings[m_next] = heading;
    m_next = (m_next + 1) % Size;
    if (m_count < Size)
        ++m_count;

    // Slots fill from 0 upward, so the first m_count slots hold received headings.
    double sinSum = 0.0;
    double cosSum = 0.0;
    for (int slot = 0; slot < m_count; ++slot) {
        const double radians = m_headings[slot] * Pi / 180.0;
        sinSum += std::sin(radians);
        cosSum += std::cos(radians);
    }
    double mean = std::atan2(sinSum, cosSum) * 180.0 / Pi;
    if (mean < 0.0)
        mean += 360.0;
    // A mean a hair below zero rounds to exactly 360 once 360 is added: that is north.
    if (mean >= 360.0)
        mean -= 360.0;
    return mean;
}

void HeadingRing::reset()
{
    for (double& heading : m_headings)
        heading = 0.0;
    m_next = 0;
    m_count = 0;
}
