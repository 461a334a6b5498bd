#pragma once

// The synchronisation markers beside the user files that a client has fetched.
class ISyncfileModel
{
public:
    virtual ~ISyncfileModel() = default;
};
