#pragma once

// Hands back the antenna height that the technician has typed in.
class IHeightParser
{
public:
    virtual ~IHeightParser() = default;
    // True when the field holds a usable height; then *metres (when not null) receives it
    // in metres. False leaves *metres untouched.
    virtual bool GetParsedHeightInformation(float* metres) = 0;
};
