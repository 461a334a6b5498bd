#pragma once

#include "IPathPreloaderModel.h"
#include "IApplicationSubModel.h"

// The sub-model of the preloaded path targets. So far it takes its place in the start-up
// and the shutdown of the application and holds nothing else.
class PathPreloaderModel : public IPathPreloaderModel, public IApplicationSubModel
{
public:
    PathPreloaderModel() = default;
    PathPreloaderModel(const PathPreloaderModel&) = delete;
    PathPreloaderModel& operator=(const PathPreloaderModel&) = delete;

    void Shutdown() override;
};
