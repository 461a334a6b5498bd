#pragma once

#include "IRestServerModel.h"
#include "IApplicationSubModel.h"

// The sub-model of the REST server. So far it takes its place in the start-up and the
// shutdown of the application, and follows the hotspot's start and stop without serving.
class RestServerModel : public IRestServerModel, public IApplicationSubModel
{
public:
    RestServerModel() = default;
    RestServerModel(const RestServerModel&) = delete;
    RestServerModel& operator=(const RestServerModel&) = delete;

    void Start() override;
    void Stop() override;
    void Shutdown() override;

private:
    bool m_running = false;
};
