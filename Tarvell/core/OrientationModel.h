#pragma once

#include "IApplicationSubModel.h"
#include "IOrientationModel.h"
#include "MutableOrientation.h"

// Owns the measured orientation of the instrument (all angles invalid until a driver
// writes them). The GNSS and accelerometer models receive the orientation itself at
// start-up and update it in place.
class OrientationModel : public IOrientationModel, public IApplicationSubModel
{
public:
    OrientationModel() = default;
    OrientationModel(const OrientationModel&) = delete;
    OrientationModel& operator=(const OrientationModel&) = delete;

    MutableOrientation* GetOrientation() override;

    // Writes all three angles at once; the demonstration orientation driver uses it.
    void UpdateOrientation(float azimuth, float tilt, float roll);

    void Shutdown() override;

private:
    MutableOrientation m_orientation;
};
