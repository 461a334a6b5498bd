#pragma once

// Smooths a stream of samples: sensor angles, the battery voltage.
class IFilter
{
public:
    virtual ~IFilter() = default;
    virtual double Filter(double sample) = 0;
    virtual double FilteredOutput() = 0;
    virtual void Reset() = 0;
};
