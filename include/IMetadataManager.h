#pragma once

// The metadata side files written beside user files.
class IMetadataManager
{
public:
    virtual ~IMetadataManager() = default;
};
