#pragma once

#include "IRestServerModel.h"
#include "IApplicationSubModel.h"

// The sub-model of the REST server. So far it takes its place in the start-up and the
// shutdown of the application and holds nothing else.
class RestServerModel : public IRestServerModel, public IApplicationSubModel
{
public:
    RestServerModel() = default;
    RestServerModel(const RestServerModel&) = delete;
    RestServerModel& operator=(const RestServerModel&) = delete;

    void Shutdown() override;
};
