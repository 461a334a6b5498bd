#pragma once

// The tree of user files on the data partition.
class IFileManagerModel
{
public:
    virtual ~IFileManagerModel() = default;
};
