#pragma once

class IPathInformation;

// Builds the microwave path target that the technician has typed in.
class IPathInfoParser
{
public:
    virtual ~IPathInfoParser() = default;
    // A new target in WGS84 and metres, owned by the caller; null while an entry is
    // missing or invalid, or when the position cannot be converted.
    virtual IPathInformation* CreateParsedPathInformation() = 0;
};
