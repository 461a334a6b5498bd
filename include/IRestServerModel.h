#pragma once

// The REST server that a client reaches over the instrument's Wi-Fi.
class IRestServerModel
{
public:
    virtual ~IRestServerModel() = default;

    virtual void Start() = 0;
    virtual void Stop() = 0;
};
