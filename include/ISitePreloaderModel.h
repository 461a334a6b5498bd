#pragma once

#include "ObservableModel.h"

// The antenna targets preloaded from CSV files on the data partition.
class ISitePreloaderModel : public ObservableModel
{
public:
    virtual ~ISitePreloaderModel() = default;
};
