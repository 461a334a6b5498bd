#pragma once

// A controller that keeps a view in step with a model, as its owner sees it.
class IViewController
{
public:
    virtual ~IViewController() = default;
    // Stops listening to the model.
    virtual void Disconnect() = 0;
};
