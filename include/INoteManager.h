#pragma once

#include "ObservableModel.h"

// The technician's note that goes with the next measurement.
class INoteManager : public ObservableModel
{
public:
    virtual ~INoteManager() = default;
};
