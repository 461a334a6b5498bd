#pragma once

#include "IOrientationModel.h"
#include "MutableOrientation.h"

// The measured orientation for tests: the test writes the angles (or invalidates them)
// through the orientation itself, as the GNSS and accelerometer models do.
class FakeOrientationModel : public IOrientationModel
{
public:
    MutableOrientation* GetOrientation() override { return &orientation; }

    MutableOrientation orientation;
};
