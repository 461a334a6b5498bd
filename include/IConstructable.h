#pragma once

class IApplicationModel;

// The two-phase life of every sub-model, screen, view controller and command: it is
// created with no collaborators, receives Construct with the application model once
// every object of the application exists, and Shutdown before it is deleted.
class IConstructable
{
public:
    virtual void Construct(IApplicationModel* applicationModel) = 0;
    virtual void Shutdown() = 0;
};
