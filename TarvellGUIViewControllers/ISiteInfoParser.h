#pragma once

class ISiteInformation;

// Builds the antenna target that the technician has typed in.
class ISiteInfoParser
{
public:
    virtual ~ISiteInfoParser() = default;
    // A new target, owned by the caller; null while an entry is missing or invalid.
    virtual ISiteInformation* CreateParsedSiteInformation() = 0;
};
