#pragma once

#include "IMetadataManager.h"
#include "IApplicationSubModel.h"

// The sub-model of the metadata side files. So far it takes its place in the start-up
// and the shutdown of the application and holds nothing else.
class MetadataManager : public IMetadataManager, public IApplicationSubModel
{
public:
    MetadataManager() = default;
    MetadataManager(const MetadataManager&) = delete;
    MetadataManager& operator=(const MetadataManager&) = delete;

    void Shutdown() override;
};
