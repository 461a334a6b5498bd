#pragma once

#include "ObservableModel.h"

// The microwave path targets preloaded from CSV files on the data partition.
class IPathPreloaderModel : public ObservableModel
{
public:
    virtual ~IPathPreloaderModel() = default;
};
