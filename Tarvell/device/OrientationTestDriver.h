#pragma once

#include "TestDriver.h"

class IOrientationModel;

// Turns the measured orientation by one degree in azimuth, tilt and roll on every tick.
class OrientationTestDriver : public TestDriver
{
public:
    // The model is not owned.
    OrientationTestDriver(IAnimationTimerProvider* provider, IOrientationModel* orientationModel);

protected:
    void Tick() override;

private:
    IOrientationModel* m_orientationModel;
};
