#pragma once

#include "IFilter.h"

// output = output * alpha + sample * (1 - alpha); the first sample after construction
// or Reset becomes the output as it is. Alpha 0 passes samples unchanged; the closer
// alpha is to 1, the slower the output follows.
class SinglePoleIIRLowPassFilter : public IFilter
{
public:
    // Alpha outside [0, 1), NaN included, throws a QException by value.
    explicit SinglePoleIIRLowPassFilter(double alpha);

    double Filter(double sample) override;
    double FilteredOutput() override;
    // The next sample restarts the filter; until then the output keeps its value.
    void Reset() override;

private:
    bool m_firstSample;
    double m_output;
    double m_alpha;
    double m_oneMinusAlpha;
};
