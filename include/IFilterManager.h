#pragma once

#include "ObservableModel.h"

// The filter of the report list.
class IFilterManager : public ObservableModel
{
public:
    virtual ~IFilterManager() = default;
};
