#pragma once

#include "IConstructable.h"

// A sub-model owned by the application object, which keeps this view of it for its
// Construct and Shutdown loops. A sub-model that needs nothing from the application
// model keeps the empty Construct; every sub-model says how it shuts down.
class IApplicationSubModel : public IConstructable
{
public:
    void Construct(IApplicationModel* /*applicationModel*/) override {}
    void Shutdown() override = 0;
};
