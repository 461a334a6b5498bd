#pragma once

// Whoever holds the three typed alignment thresholds and can store them in the
// preferences: the threshold entry screen calls it when the technician accepts.
class IAlignerThresholdParser
{
public:
    virtual ~IAlignerThresholdParser() = default;

    // Stores the three entries, all or nothing.
    virtual void UpdateThresholdSettings() = 0;
};
