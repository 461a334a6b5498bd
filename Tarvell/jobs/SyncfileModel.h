#pragma once

#include "ISyncfileModel.h"
#include "IApplicationSubModel.h"

// The sub-model of the synchronisation markers. So far it takes its place in the start-
// up and the shutdown of the application and holds nothing else.
class SyncfileModel : public ISyncfileModel, public IApplicationSubModel
{
public:
    SyncfileModel() = default;
    SyncfileModel(const SyncfileModel&) = delete;
    SyncfileModel& operator=(const SyncfileModel&) = delete;

    void Shutdown() override;
};
