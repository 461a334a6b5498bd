#pragma once

#include "IFilterManager.h"
#include "IApplicationSubModel.h"

// The sub-model of the filter of the report list. So far it takes its place in the
// start-up and the shutdown of the application and holds nothing else.
class FilterManager : public IFilterManager, public IApplicationSubModel
{
public:
    FilterManager() = default;
    FilterManager(const FilterManager&) = delete;
    FilterManager& operator=(const FilterManager&) = delete;

    void Shutdown() override;
};
