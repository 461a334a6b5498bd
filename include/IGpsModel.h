#pragma once

#include "IMutableGeolocation.h"
#include "ObservableModel.h"

// The position model of the instrument: the GNSS receivers' fix, published as the live
// geolocation. The model itself never notifies; its geolocation does.
class IGpsModel : public ObservableModel
{
public:
    // The one live position for the whole run.
    virtual IMutableGeolocation* GetGeolocation() = 0;

    virtual ~IGpsModel() = default;
};
