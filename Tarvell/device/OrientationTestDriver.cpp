/*
 * Drives the orientation model for testing: each timer tick adds one degree to the azimuth, tilt
 * and roll of the model's current orientation. It does nothing while the model or its orientation
 * is absent.
 */
#include "OrientationTestDriver.h"

#include "IOrientationModel.h"

OrientationTestDriver::OrientationTestDriver(IAnimationTimerProvider* provider,
                                             IOrientationModel* orientationModel)
    : TestDriver(provider), m_orientationModel(orientationModel)
{
}

void OrientationTestDriver::Tick()
{
    MutableOrientation* orientation = m_orientationModel ? m_orientationModel->GetOrientation() : nullptr;
    if (!orientation)
        return;
    // The orientation folds the angles back into their ranges.
    orientation->UpdateOrientation(orientation->AzimuthInDegrees() + 1.0f, orientation->TiltInDegrees() + 1.0f,
                                   orientation->RollInDegrees() + 1.0f);
}
