#include "SinglePoleIIRLowPassFilter.h"

#include <QException>

SinglePoleIIRLowPassFilter::SinglePoleIIRLowPassFilter(double alpha)
    : m_firstSample(true), m_output(0.0), m_alpha(alpha), m_oneMinusAlpha(1.0 - alpha)
{
    // Written so that NaN fails the test too: a NaN alpha would turn every output
    // into NaN for good.
    if (!(alpha >= 0.0 && alpha < 1.0))
        throw QException();
}

double SinglePoleIIRLowPassFilter::Filter(double sample)
{
    if (m_firstSample) {
        m_output = sample;
        m_firstSample = false;
    } else {
        m_output = m_output * m_alpha + sample * m_oneMinusAlpha;
    }
    return m_output;
}

double SinglePoleIIRLowPassFilter::FilteredOutput()
{
    return m_output;
}

void SinglePoleIIRLowPassFilter::Reset()
{
    m_firstSample = true;
}
